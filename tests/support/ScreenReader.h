#pragma once
// What a screen reader reads for a window's controls, through Qt's accessibility interfaces,
// in UTF-8. Read at the moment of asking, as a screen reader reads a control it comes to.
#include <string>

class CDialog;

std::string AccessibleName(const CDialog& dialog, int id);
std::string AccessibleDescription(const CDialog& dialog, int id);
