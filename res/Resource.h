#pragma once
// The program's resources: dialog templates with their menus, by the IDs the windows use.
#include "DialogTemplate.h"

extern const DialogTemplate kMainDialog;          // 102
extern const DialogTemplate kAboutDialog;         // 130
extern const DialogTemplate kSaveRecordDialog;    // 137
extern const DialogTemplate kRecordManagerDialog; // 139

// The icon of the program's windows (resource 127).
extern const char* const kProgramIconPath;
