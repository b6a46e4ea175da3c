#pragma once
// The record manager's edit holds every line break as CR LF and gives the text back that way.
// Loaded text is brought to that form first, so that a file whose lines end in LF or CR alone
// does not count as changed when the user did not edit it.
#include <string>
#include <string_view>

// CR LF stays; a lone LF or a lone CR becomes CR LF. GBK trail bytes are never CR or LF.
std::string ToEditLineBreaks(std::string_view text);
