// SPDX-License-Identifier: MIT
// A template holds its own window's IDs: the save-record dialog's principal (1010) in the main
// window's template would be "删除条目"'s number there, and must not compile.
#include "DialogTemplate.h"
#include "ResourceIds.h"

const DialogTemplateOf<MainWindowId> kPrincipalOnly = {
    IDD_MAIN,
    "Corvel V1.0",
    "宋体",
    11,
    366,
    197,
    nullptr,
    true,
    {
#ifdef CORVEL_MISTAKE
        {SaveRecordId::Principal, "", 38, 110, 83, 17, kCentered, "本金"},
#else
        {MainWindowId::Principal, "", 38, 110, 83, 17, kCentered, "本金"},
#endif
    },
};
