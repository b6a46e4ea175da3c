#pragma once
#include "Dialog.h"
#include "ResourceIds.h"

// The About box: version, the maker's copyright line and the developer's name.
class CAbout : public CDialogOf<AboutId> {
public:
    explicit CAbout(CDialog* parent);
};
