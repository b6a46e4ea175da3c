// SPDX-License-Identifier: MIT
// The core needs no windows and no Qt; Qt's headers are not in its include path.
#include "Interest.h"

#ifdef CORVEL_MISTAKE
#include <QString>
#endif

auto ProductText() {
    return FormatInterest(1.5);
}
