#pragma once
#include <filesystem>

class CDialog;

// Asks the desktop's default opener to open a document, owned by `owner`; false when it could
// not be asked. `showCommand` is SW_SHOW or SW_HIDE.
bool ShellOpen(CDialog* owner, const std::filesystem::path& path, int showCommand);
