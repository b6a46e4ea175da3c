// SPDX-License-Identifier: MIT
#pragma once
// The About box: version, the maker's copyright line and the developer's name.
#include "Dialog.h"
#include "ResourceIds.h"

class CAbout : public CDialogOf<AboutId> {
public:
    explicit CAbout(CDialog* parent);
};
