// SPDX-License-Identifier: MIT
#pragma once
// The program's text in tests: written as UTF-8, compared as GBK, shown as UTF-8 when a check
// fails.
#include "GbkText.h"

#include <ostream>
#include <string_view>

// The program's text of UTF-8 `utf8`.
inline GbkText Gbk(std::string_view utf8) {
    return GbkText::FromUtf8(utf8);
}

inline void PrintTo(const GbkText& text, std::ostream* out) {
    *out << '"' << GbkToUtf8(text) << '"';
}
