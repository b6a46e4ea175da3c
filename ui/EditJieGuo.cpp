#include "EditJieGuo.h"

#include "Dialog.h"

namespace {

constexpr int kInterestHint = 1016;

} // namespace

void CEditJieGuo::OnLButtonDown() {
    GetParent().ShowDlgItem(kInterestHint, false);
}
