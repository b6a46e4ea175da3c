// SPDX-License-Identifier: MIT
// A window's code is written against the toolkit, the resources and the core; Qt's headers are
// not in its include path.
#include "About.h"
#include "Interest.h"
#include "Resource.h"

#ifdef CORVEL_MISTAKE
#include <QWidget>
#endif

#include <memory>

std::unique_ptr<CDialog> AboutBox(CDialog* parent) {
    return std::make_unique<CAbout>(parent);
}

auto ProductText() {
    return FormatInterest(1.5);
}

const auto& MainTemplate() {
    return kMainDialog;
}
