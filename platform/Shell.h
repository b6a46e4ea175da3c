// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>

class CDialog;

// Asks the desktop's default opener to open a document, owned by `owner`; false when it could
// not be asked, or when the document is not one the program may hand over (TrustedName).
// `showCommand` is SW_SHOW or SW_HIDE.
bool ShellOpen(CDialog* owner, const std::filesystem::path& path, int showCommand);
