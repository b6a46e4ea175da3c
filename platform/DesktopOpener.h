// SPDX-License-Identifier: MIT
#pragma once
// The desktop's opener (xdg-open), started for a document and watched: it answers only once
// it is done, and the program tells the user when nothing could open the document.
#include <filesystem>

class CDialog;
class QProcess;

// Starts `opener` on `path` and returns at once. When the opener ends saying that no program
// can open the document, or cannot be started at all, a box over `owner` (while its window is
// still there) says so. A viewer that the opener starts may keep it waiting until the viewer
// closes; what that viewer answers is its own affair. The process is returned for a caller
// that waits for it; it deletes itself once it has ended.
QProcess* OpenWithDesktop(CDialog* owner, const std::filesystem::path& path,
                          const char* opener = "xdg-open");
