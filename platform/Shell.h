#pragma once
#include <string>

class CDialog;

// Asks the desktop's default opener to open a document, owned by `owner`; false when it could
// not be asked. `showCommand` is SW_SHOW or SW_HIDE.
bool ShellOpen(CDialog* owner, const std::string& path, int showCommand);

// The working directory, in the program's text.
std::string GetCurrentDirectory();

// The separator between a folder and a name in the program's paths.
constexpr char kPathSeparator = '/';
