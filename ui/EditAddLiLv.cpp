#include "EditAddLiLv.h"

#include "Dialog.h"
#include "Gbk.h"

const std::string& RatePlaceholder() {
    return "请按 0.1 格式输入利率"_gbk;
}

void CEditAddLiLv::OnLButtonDown() {
    GetParent().UpdateData(true);
    if (GetWindowText() == RatePlaceholder())
        SetWindowText("");
}
