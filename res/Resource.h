// SPDX-License-Identifier: MIT
#pragma once
// The program's resources: dialog templates with their menus, by the IDs the windows use; each
// window's is in its own file with its words (Texts.h).
#include "DialogTemplate.h"
#include "ResourceIds.h"

extern const DialogTemplateOf<MainWindowId> kMainDialog;
extern const DialogTemplateOf<AboutId> kAboutDialog;
extern const DialogTemplateOf<SaveRecordId> kSaveRecordDialog;
extern const DialogTemplateOf<RecordManagerId> kRecordManagerDialog;
extern const DialogTemplateOf<FindId> kFindDialog;

// The icon of the program's windows (resource 127).
extern const char* const kProgramIconPath;
