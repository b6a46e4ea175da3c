#pragma once
#include "Dialog.h"

// The About box: version, the maker's copyright line and the developer's name.
class CAbout : public CDialog {
public:
    explicit CAbout(CDialog* parent);
};
