/*
 * Ties the box to its dialog resource and adds no handling of its own.
 */
#include "About.h"

#include "Resource.h"

CAbout::CAbout(CDialog* parent) : CDialogOf(kAboutDialog, parent) {}
