#include "EditJieGuo.h"

#include "Dialog.h"
#include "ResourceIds.h"

namespace {} // namespace

void CEditJieGuo::OnLButtonDown() {
    GetParent().ShowDlgItem(IDC_INTEREST_HINT, false);
}
