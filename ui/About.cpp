// SPDX-License-Identifier: MIT
#include "About.h"

#include "Resource.h"

// Gives the dialog base its resource and parent, and adds nothing else.
CAbout::CAbout(CDialog* parent) : CDialogOf(kAboutDialog, parent) {}
