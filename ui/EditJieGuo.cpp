/*
 * Reaches the hint through the parent, which must be the save-record dialog.
 */
#include "EditJieGuo.h"

#include "Dialog.h"
#include "ResourceIds.h"

namespace {} // namespace

void CEditJieGuo::OnLButtonDown() {
    GetParent().ShowDlgItem(SaveRecordId::InterestHint, false);
}
