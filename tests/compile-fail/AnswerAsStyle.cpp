// SPDX-License-Identifier: MIT
// A message box's answer is the button pressed, never what the box shows: comparing it with a
// style (MB_YESNO is 4, no answer's number) must not compile.
#include "Dialog.h"
#include "GbkText.h"

bool AgreesToReplace(CDialog& dialog) {
    const MessageAnswer answer =
        dialog.MessageBox("是否替换？"_gbk, "提示"_gbk, MB_ICONQUESTION | MB_YESNO);
#ifdef CORVEL_MISTAKE
    return answer != MB_YESNO;
#else
    return answer == IDYES;
#endif
}
