#pragma once
// The words the toolkit's own windows show: the choosers' labels and buttons, the message
// boxes' buttons, and its failures.
#include "GbkText.h"

namespace ToolkitTexts {

// The chooser's labels and buttons.
const GbkText& LookInLabel();
const GbkText& FileNameLabel();
const GbkText& FileTypeLabel();
const GbkText& OpenButton();
const GbkText& SaveButton();

// The buttons of message boxes and progress dialogs.
const GbkText& YesButton();
const GbkText& NoButton();
const GbkText& OkButton();
const GbkText& CancelButton();

// The text editor's engine could not be loaded, for `reason`.
GbkText EditorPluginFailure(const GbkText& reason);

} // namespace ToolkitTexts
