// SPDX-License-Identifier: MIT
// A window's words are the program's text (GBK), made by "..."_gbk or a conversion; a plain
// literal is UTF-8 and would show as mojibake, so no call that shows text takes one.
#include "Dialog.h"
#include "GbkText.h"

int TellModified(CDialog& dialog) {
#ifdef CORVEL_MISTAKE
    return dialog.MessageBox("修改成功！", "提示"_gbk, MB_ICONINFORMATION);
#else
    return dialog.MessageBox("修改成功！"_gbk, "提示"_gbk, MB_ICONINFORMATION);
#endif
}
