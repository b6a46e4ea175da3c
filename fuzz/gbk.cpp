// Any bytes through the code page conversions: every conversion gives text that converts on
// without loss, and a cut never passes its limit or splits a two-byte character.
#include "Gbk.h"
#include "FuzzInput.h"

#include <cstdlib>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

const std::string kReplacement = "\xEF\xBF\xBD";

bool IsLead(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

// GBK that the code page maps whole: it reads as UTF-8 without a replacement character.
void RequireWholeGbk(const std::string& gbk) {
    Require(GbkToUtf8(gbk).find(kReplacement) == std::string::npos);
}

void CheckCut(std::string_view gbk, std::size_t limit) {
    const std::size_t cut = GbkCutLength(gbk, limit);
    Require(cut <= limit && cut <= gbk.size());
    // Walk the characters: the cut must fall between two of them, and the next one must not
    // fit, unless the text ends there.
    std::size_t at = 0;
    while (at < cut)
        at += IsLead(gbk[at]) && at + 1 < gbk.size() ? 2 : 1;
    Require(at == cut);
    if (cut < gbk.size()) {
        const std::size_t next = IsLead(gbk[cut]) && cut + 1 < gbk.size() ? 2 : 1;
        Require(cut + next > limit);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const auto limit = input.Take<std::uint16_t>();
    const std::string_view bytes = input.Rest();

    // Bytes as GBK: what decodes whole comes back through GBK unchanged.
    const std::string utf8 = GbkToUtf8(bytes);
    const std::string gbk = Utf8ToGbk(utf8);
    if (utf8.find(kReplacement) == std::string::npos)
        Require(GbkToUtf8(gbk) == utf8);

    // Bytes as UTF-8 and as UTF-16LE: what cannot be expressed becomes "?", never broken GBK.
    RequireWholeGbk(Utf8ToGbk(bytes));
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    RequireWholeGbk(Utf16ToGbk(units));

    CheckCut(bytes, limit);
    CheckCut(bytes, bytes.size() > 0 ? limit % bytes.size() : 0);
    return 0;
}
