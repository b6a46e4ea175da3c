// SPDX-License-Identifier: MIT
// A list box gives no command: it sends its window a double click, which its command-table entry
// answers. A menu item that gives the preset list's ID as its command must not compile.
#include "DialogTemplate.h"
#include "ResourceIds.h"

const MenuTemplateOf<MainWindowId> kRatesMenu = {
    "利率(&L)",
    {
#ifdef CORVEL_MISTAKE
        {MainWindowId::RateList, "使用利率(&U)"},
#else
        {MainWindowId::OpenRateTable, "打开利率表(&L)"},
#endif
    },
};
