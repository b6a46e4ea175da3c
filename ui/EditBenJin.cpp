/*
 * The hint is the parent's control, so this edit needs the save-record dialog as its parent.
 */
#include "EditBenJin.h"

#include "Dialog.h"
#include "ResourceIds.h"

namespace {} // namespace

void CEditBenJin::OnLButtonDown() {
    GetParent().ShowDlgItem(SaveRecordId::PrincipalHint, false);
}
