// SPDX-License-Identifier: MIT
// The model holds what the windows show and its rules, without a window and without Qt; Qt's
// headers are not in its include path.
#include "RateListEditor.h"

#ifdef CORVEL_MISTAKE
#include <QStringList>
#endif

auto EditedEntry(const CRateListEditor& editor) {
    return editor.Edited();
}
