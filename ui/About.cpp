#include "About.h"

#include "Resource.h"

CAbout::CAbout(CDialog* parent) : CDialog(kAboutDialog, parent) {}
