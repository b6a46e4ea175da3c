#pragma once
// The program's resources: dialog templates with their menus, by the IDs the windows use.
#include "DialogTemplate.h"
#include "ResourceIds.h"

extern const DialogTemplate kMainDialog;
extern const DialogTemplate kAboutDialog;
extern const DialogTemplate kSaveRecordDialog;
extern const DialogTemplate kRecordManagerDialog;
extern const DialogTemplate kFindDialog;

// The icon of the program's windows (resource 127).
extern const char* const kProgramIconPath;
