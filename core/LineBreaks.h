#pragma once
// The record manager's edit holds every line break as CR LF and gives the text back that way.
// Loaded text is brought to that form first, so that a file whose lines end in LF or CR alone
// does not count as changed when the user did not edit it.
#include <string>
#include <string_view>

// CR LF stays; a lone LF or a lone CR becomes CR LF. GBK trail bytes are never CR or LF.
std::string ToEditLineBreaks(std::string_view text);

// The multi-line edit's two directions. The edit's text holds each break as CR LF, as the
// program's text files do, while Qt holds LF. Both work on GBK bytes in one pass (QString's
// replace moves the rest of the text once for every thousand matches, so its time grows with
// the square of a large record file's size).
// CR LF becomes LF; anything else stays.
std::string ToShownLineBreaks(std::string_view text);
// LF becomes CR LF.
std::string ToTextLineBreaks(std::string_view shown);
