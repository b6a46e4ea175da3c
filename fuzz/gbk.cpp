// SPDX-License-Identifier: MIT
// Any bytes through the code page conversions: nothing is lost either way, and a cut never
// passes its limit or splits a character.
#include "Gbk.h"
#include "FuzzInput.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

void CheckCut(std::string_view gbk, std::size_t limit) {
    const std::size_t cut = GbkCutLength(gbk, limit);
    Require(cut <= limit && cut <= gbk.size());
    // Walk the characters: the cut must fall between two of them, and the next one must not
    // fit, unless the text ends there.
    std::size_t at = 0;
    while (at < cut)
        at += GbkCharacterLength(gbk, at);
    Require(at == cut);
    if (cut < gbk.size())
        Require(cut + GbkCharacterLength(gbk, cut) > limit);
}

// U+F700..U+F7FF in UTF-8: EF 9C 80 .. EF 9F BF.
bool HoldsByteEscape(std::string_view utf8) {
    for (std::size_t at = utf8.find('\xEF'); at != std::string_view::npos;
         at = utf8.find('\xEF', at + 1)) {
        const unsigned char next =
            at + 1 < utf8.size() ? static_cast<unsigned char>(utf8[at + 1]) : 0;
        if (next >= 0x9C && next <= 0x9F)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const auto limit = input.Take<std::uint16_t>();
    const std::string_view bytes = input.Rest();

    // Bytes as text: every byte comes back through Unicode unchanged.
    Require(Utf8ToGbk(GbkToUtf8(bytes)) == bytes);

    // Bytes as UTF-8: well-formed UTF-8 (no "?" was needed) comes back unchanged, but for a
    // zero, which the text keeps as a byte that reads back escaped, and for the escapes
    // themselves, which stand for bytes.
    const std::string gbk = Utf8ToGbk(bytes);
    if (gbk.find('?') == std::string::npos && bytes.find('\0') == std::string_view::npos &&
        !HoldsByteEscape(bytes))
        Require(GbkToUtf8(gbk) == bytes);

    // A long text goes through the code page's table, eight bytes at a time, a short one through
    // iconv: the same bytes behind enough ASCII to make them long convert as they do alone.
    static const std::string longEnough(std::size_t{64} << 10, 'x');
    Require(Utf8ToGbk(longEnough + std::string(bytes)).substr(longEnough.size()) == gbk);

    // Bytes as UTF-8, cut before bytes that begin a character as a save cuts the editor's text,
    // into pieces of a few bytes: they convert as the whole.
    std::string pieces;
    for (std::size_t at = 0, end = 0; at < bytes.size(); at = end) {
        end = std::min<std::size_t>(at + 1 + limit % 8, bytes.size());
        while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
            ++end;
        pieces += Utf8ToGbk(bytes.substr(at, end - at));
    }
    Require(pieces == gbk);

    // Wide text: a character the code page lacks becomes "?", never a byte that is no text.
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    const std::string wide = Utf16ToGbk(units);
    Require(Utf8ToGbk(GbkToUtf8(wide)) == wide);

    CheckCut(bytes, limit);
    CheckCut(bytes, bytes.size() > 0 ? limit % bytes.size() : 0);
    return 0;
}
