// SPDX-License-Identifier: MIT
// The About box's template and words; the maker's copyright line and developer's name are build
// settings.
#include "Resource.h"

#include "Constants.h"

namespace {

using K = ControlKind;

} // namespace

const DialogTemplateOf<AboutId> kAboutDialog = {
    IDD_ABOUT,
    "关于 Corvel",
    "宋体",
    9,
    187,
    98,
    nullptr,
    false,
    {
        {AboutId::Ok, "确定", 130, 7, 50, 14},
        {K::Label, "版本：1.0\n\n" CORVEL_COPYRIGHT "\n\n开发者：" CORVEL_DEVELOPER, 17, 29, 165,
         52},
    },
};
