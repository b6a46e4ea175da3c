#include "EditBenJin.h"

#include "Dialog.h"

namespace {

constexpr int kPrincipalHint = 1020;

} // namespace

void CEditBenJin::OnLButtonDown() {
    GetParent().ShowDlgItem(kPrincipalHint, false);
}
