// SPDX-License-Identifier: MIT
#include "Gbk.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert between these code pages");
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the characters of `in` that begin before `stop`, appending them to `out`, and
    // returns the bytes they take: the converter sees past `stop` only to finish the last one,
    // and a fallback sees all of `in`, so each character is read as it would be in the whole.
    // `fallback(at, left, out)` takes over at an input sequence the conversion cannot convert:
    // it appends what stands for it to `out` and returns how many input bytes it stood for (at
    // least one).
    template <typename Fallback>
    std::size_t Run(std::string_view in, std::size_t stop, std::string& out, Fallback fallback) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        stop = std::min(stop, in.size());
        std::size_t used = out.size();
        out.resize(used + stop + stop / 2 + 16);
        std::size_t at = 0;
        std::size_t past = 0;
        while (at < stop) {
            char* src = const_cast<char*>(in.data()) + at;
            const std::size_t seen = std::min(stop + past, in.size());
            std::size_t srcLeft = seen - at;
            char* dst = out.data() + used;
            std::size_t dstLeft = out.size() - used;
            const std::size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            used = out.size() - dstLeft;
            at = seen - srcLeft;
            if (rc != static_cast<std::size_t>(-1))
                continue;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            if (errno == EINVAL && seen < in.size()) {
                ++past;
                continue;
            }
            out.resize(used);
            at += std::min(fallback(in.data() + at, in.size() - at, out), in.size() - at);
            past = 0;
            used = out.size();
            out.resize(used + (stop > at ? stop - at : 0) + 16);
        }
        out.resize(used);
        return at;
    }

    template <typename Fallback> std::string Run(std::string_view in, Fallback fallback) {
        std::string out;
        Run(in, in.size(), out, fallback);
        return out;
    }

private:
    friend class Converters;
    iconv_t m_cd;
    std::unique_ptr<Converter> m_nextIdle; // the next in its direction's list of idle ones
};

// The open converters of one direction. A converter serves one conversion at a time and is
// costly to open, so a conversion borrows an idle one, or opens one when none is idle, and gives
// it back when it ends; a conversion inside another borrows one of its own. They are not kept
// one per thread: the editor plugin, loaded with dlopen, would then keep them in the thread
// storage the loader makes for it, which the leak checker of the sanitized build misreads.
class Converters {
public:
    Converters(const char* to, const char* from) : m_to(to), m_from(from) {}

    class Borrowed {
    public:
        Borrowed(Converters& owner, std::unique_ptr<Converter> converter)
            : m_owner(owner), m_converter(std::move(converter)) {}
        ~Borrowed() { m_owner.GiveBack(std::move(m_converter)); }
        Borrowed(const Borrowed&) = delete;
        Borrowed& operator=(const Borrowed&) = delete;
        Converter* operator->() const { return m_converter.get(); }

    private:
        Converters& m_owner;
        std::unique_ptr<Converter> m_converter;
    };

    Borrowed Borrow() {
        {
            const std::lock_guard lock(m_mutex);
            if (m_idle)
                return {*this, std::exchange(m_idle, std::move(m_idle->m_nextIdle))};
        }
        return {*this, std::make_unique<Converter>(m_to, m_from)};
    }

private:
    void GiveBack(std::unique_ptr<Converter> converter) noexcept {
        const std::lock_guard lock(m_mutex);
        converter->m_nextIdle = std::move(m_idle);
        m_idle = std::move(converter);
    }

    const char* m_to;
    const char* m_from;
    std::mutex m_mutex;
    std::unique_ptr<Converter> m_idle;
};

// Bytes that are no character of the text travel through Unicode as U+F700 plus the byte,
// code points that neither code page 936 nor anything the program writes uses.
constexpr char32_t kByteEscape = 0xF700;

void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

unsigned char Byte(const char* at, std::size_t i) {
    return static_cast<unsigned char>(at[i]);
}

// The length of the well-formed UTF-8 sequence at `at`, with its code point; 0 when there is
// none.
std::size_t DecodeUtf8(const char* at, std::size_t left, char32_t& c) {
    const unsigned char lead = Byte(at, 0);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC2 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    if (length == 0 || length > left)
        return 0;
    c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((Byte(at, i) & 0xC0) != 0x80)
            return 0;
        c = c << 6 | (Byte(at, i) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

// A character code page 936 lacks keeps its four-byte GB18030 form; an escaped byte becomes
// that byte again; what is no UTF-8 at all becomes "?".
std::size_t EncodeWhatGbkLacks(const char* at, std::size_t left, std::string& out) {
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(at, left, c);
    if (length == 0) {
        out += '?';
        std::size_t skip = 1;
        while (skip < left && skip < 4 && (Byte(at, skip) & 0xC0) == 0x80)
            ++skip;
        return skip;
    }
    if (c >= kByteEscape && c <= kByteEscape + 0xFF) {
        out += static_cast<char>(c - kByteEscape);
        return length;
    }
    static Converters gb18030("GB18030", "UTF-8");
    gb18030.Borrow()->Run(std::string_view(at, length), length, out,
                          [](const char*, std::size_t, std::string& rest) -> std::size_t {
                              rest += '?';
                              return 4;
                          });
    return length;
}

bool IsFourByteForm(const char* at, std::size_t left) {
    const auto lead = [&](std::size_t i) { return Byte(at, i) >= 0x81 && Byte(at, i) <= 0xFE; };
    const auto digit = [&](std::size_t i) { return Byte(at, i) >= 0x30 && Byte(at, i) <= 0x39; };
    return left >= 4 && lead(0) && digit(1) && lead(2) && digit(3);
}

bool IsTwoByteForm(const char* at, std::size_t left) {
    const auto trail = left >= 2 ? Byte(at, 1) : 0;
    return left >= 2 && Byte(at, 0) >= 0x81 && Byte(at, 0) <= 0xFE && trail >= 0x40 &&
           trail <= 0xFE && trail != 0x7F;
}

// What the code page cannot read is read as GB18030 (its four-byte forms, and a few two-byte
// characters the C library writes in code page 936 but does not read back), as long as the
// character writes back as the same bytes. Any other byte is escaped, so it comes back
// unchanged.
std::size_t DecodeWhatGbkLacks(const char* at, std::size_t left, std::string& out) {
    const std::size_t length = IsFourByteForm(at, left) ? 4 : IsTwoByteForm(at, left) ? 2 : 0;
    if (length > 0) {
        static Converters gb18030("UTF-8", "GB18030");
        std::string character;
        gb18030.Borrow()->Run(
            std::string_view(at, length), length, character,
            [](const char*, std::size_t rest, std::string&) -> std::size_t { return rest; });
        if (!character.empty() && Utf8ToGbk(character) == std::string_view(at, length)) {
            out += character;
            return length;
        }
    }
    AppendUtf8(kByteEscape + Byte(at, 0), out);
    return 1;
}

std::size_t Utf16QuestionMark(const char* at, std::size_t left, std::string& out) {
    const auto unit = [&](std::size_t i) {
        return static_cast<unsigned>(Byte(at, i) | Byte(at, i + 1) << 8);
    };
    const bool pair = left >= 4 && unit(0) >= 0xD800 && unit(0) <= 0xDBFF && unit(2) >= 0xDC00 &&
                      unit(2) <= 0xDFFF;
    out += '?';
    return pair ? 4 : 2;
}

// Code page 936's bytes for each character of the Basic Multilingual Plane that it writes in one
// or two bytes, as iconv writes it: a byte below 0x100, two bytes as one number, the first byte
// high; kNotInTable for the rest, which go through iconv one at a time (no character of two
// bytes begins with 0xFF). Made once, at the first large text (in about ten milliseconds): it is
// then converted a character at a time without a call into iconv for each run.
constexpr std::uint16_t kNotInTable = 0xFFFF;

const std::vector<std::uint16_t>& GbkTable() {
    static const std::vector<std::uint16_t> table = [] {
        std::vector<std::uint16_t> made(0x10000, kNotInTable);
        const iconv_t cd = iconv_open("CP936", "UTF-8");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return made;
        for (char32_t c = 0x80; c < 0x10000; ++c) {
            if ((c >= 0xD800 && c <= 0xDFFF) || (c >= kByteEscape && c <= kByteEscape + 0xFF))
                continue;
            std::string utf8;
            AppendUtf8(c, utf8);
            char gbk[8];
            char* src = utf8.data();
            char* dst = gbk;
            std::size_t srcLeft = utf8.size();
            std::size_t dstLeft = sizeof gbk;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != 0 || srcLeft != 0)
                continue;
            const std::size_t length = sizeof gbk - dstLeft;
            if (length == 1)
                made[c] = static_cast<unsigned char>(gbk[0]);
            else if (length == 2)
                made[c] = static_cast<std::uint16_t>(static_cast<unsigned char>(gbk[0]) << 8 |
                                                     static_cast<unsigned char>(gbk[1]));
        }
        iconv_close(cd);
        return made;
    }();
    return table;
}

// A text shorter than this goes through iconv in one call: the table costs more to make (a call
// into iconv for each of the 65,536 characters) than a few hundred kilobytes of text cost to
// convert without it, and the program's own words, converted as its windows first show them,
// would otherwise hold up the first window for it.
constexpr std::size_t kTableWorthBytes = std::size_t{64} << 10;

// Opened at the first text below that size or the first character the table lacks: a run that
// meets neither never opens one.
Converters& ToGbkConverters() {
    static Converters converters("CP936", "UTF-8");
    return converters;
}

// Writes a code of the table at `to`, its one byte or its two, and returns where it ends.
char* PutTableCode(std::uint16_t gbk, char* to) {
    if (gbk <= 0xFF) {
        *to = static_cast<char>(gbk);
        return to + 1;
    }
    to[0] = static_cast<char>(gbk >> 8);
    to[1] = static_cast<char>(gbk & 0xFF);
    return to + 2;
}

} // namespace

std::size_t& LackedCharacters::CountOf(char32_t c) {
    const auto [where, added] = m_index.try_emplace(c, m_counts.size());
    if (added)
        m_counts.emplace_back(c, 0);
    return m_counts[where->second].second;
}

void LackedCharacters::Add(char32_t c) {
    ++CountOf(c);
}

void LackedCharacters::Append(const LackedCharacters& after) {
    for (const auto& [c, count] : after.m_counts)
        CountOf(c) += count;
}

void LackedCharacters::Clear() {
    m_index.clear();
    m_counts.clear();
}

LackedCharacters::Excess LackedCharacters::Beyond(const LackedCharacters& before) const {
    Excess excess;
    for (const auto& [c, count] : m_counts) {
        const auto there = before.m_index.find(c);
        const std::size_t held =
            there == before.m_index.end() ? 0 : before.m_counts[there->second].second;
        if (count <= held)
            continue;
        excess.count += count - held;
        if (excess.first.empty())
            AppendUtf8(c, excess.first);
    }
    return excess;
}

bool IsUtf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(bytes.data() + at, bytes.size() - at, c);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string Utf8ToGbk(std::string_view utf8) {
    std::string gbk;
    Utf8ToGbk(utf8, gbk);
    return gbk;
}

void Utf8ToGbk(std::string_view utf8, std::string& out, LackedCharacters* lacked) {
    // A count of what GBK lacks is taken from the table's answers, so only a text that is not
    // counted goes the short way.
    if (!lacked && utf8.size() < kTableWorthBytes) {
        ToGbkConverters().Borrow()->Run(utf8, utf8.size(), out, EncodeWhatGbkLacks);
        return;
    }
    const std::uint16_t* const table = GbkTable().data();
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    // Written through a pointer into room made ahead, kept in a local: a store through the
    // string itself could, for the compiler, change the string, which it would then read again
    // at every byte. The common characters (ASCII, and those of three bytes the table holds)
    // never take more bytes than they came in, so the room left for the rest of the input, and
    // eight bytes more, is enough for them; only the rare ones make more.
    const std::size_t before = out.size();
    out.resize(before + size + 8);
    char* to = out.data() + before;
    std::size_t at = 0;
    while (at < size) {
        // The two kinds of character a record is made of, read eight bytes at a time: a run of
        // ASCII (digits, punctuation, line breaks) is copied up to its end whatever its length,
        // without a branch for each byte, and a Chinese character is read whole in one look.
        if (std::endian::native == std::endian::little && at + 8 <= size) {
            std::uint64_t eight;
            std::memcpy(&eight, in + at, 8);
            if ((eight & 0x80) == 0) {
                const std::uint64_t high = eight & 0x8080808080808080u;
                std::memcpy(to, &eight, 8);
                const std::size_t count =
                    high == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(high)) / 8;
                to += count;
                at += count;
                continue;
            }
            if ((eight & 0xC0C0F0) == 0x8080E0) {
                const auto c = static_cast<char32_t>((eight & 0x0F) << 12 | (eight >> 2 & 0xFC0) |
                                                     (eight >> 16 & 0x3F));
                // Only those of two bytes here, so that the store takes no branch.
                const std::uint16_t gbk = table[c];
                if (c >= 0x800 && gbk > 0xFF && gbk != kNotInTable) {
                    to = PutTableCode(gbk, to);
                    at += 3;
                    continue;
                }
            }
        }
        const unsigned char lead = in[at];
        if (lead < 0x80) {
            *to++ = static_cast<char>(lead);
            ++at;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(utf8.data() + at, size - at, c);
        const std::uint16_t gbk = length > 0 && c < 0x10000 ? table[c] : kNotInTable;
        if (gbk != kNotInTable) {
            to = PutTableCode(gbk, to);
            at += length;
            continue;
        }
        std::string rare;
        if (length == 0)
            at += EncodeWhatGbkLacks(utf8.data() + at, size - at, rare);
        else {
            ToGbkConverters().Borrow()->Run(utf8.substr(at, length), length, rare,
                                            EncodeWhatGbkLacks);
            at += length;
            if (lacked && IsFourByteForm(rare.data(), rare.size()))
                lacked->Add(c);
        }
        // Room for these bytes and, at most byte for byte, for the rest of the input.
        const std::size_t used = static_cast<std::size_t>(to - out.data());
        const std::size_t needed = used + rare.size() + (size - std::min(at, size)) + 8;
        if (needed > out.size())
            out.resize(std::max(out.size() * 2, needed));
        to = std::copy(rare.begin(), rare.end(), out.data() + used);
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

void CountWhatGbkLacks(std::string_view utf8, LackedCharacters& lacked) {
    // Converted a slice at a time into the same room: only the count is wanted.
    constexpr std::size_t kSlice = 64 * 1024;
    std::string gbk;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t limit = std::min(at + kSlice, utf8.size());
        std::size_t end = limit;
        while (end > at && end < utf8.size() && (Byte(utf8.data(), end) & 0xC0) == 0x80)
            --end;
        if (end == at)
            end = limit;
        gbk.clear();
        Utf8ToGbk(utf8.substr(at, end - at), gbk, &lacked);
        at = end;
    }
}

std::size_t GbkPieceToUtf8(std::string_view gbk, std::size_t limit, std::string& utf8,
                           LackedCharacters* lacked) {
    static Converters converters("UTF-8", "CP936");
    const Converters::Borrowed converter = converters.Borrow();
    limit = std::min(limit, gbk.size());
    // No character is longer than four bytes: one that begins before the limit ends before this.
    const std::string_view seen = gbk.substr(0, limit + 3);
    std::size_t at = 0;
    while (at < limit) {
        // A zero byte ends no text here: it is escaped like any byte that is no character.
        const std::size_t zero = std::min(seen.find('\0', at), seen.size());
        if (zero == at) {
            AppendUtf8(kByteEscape, utf8);
            ++at;
            continue;
        }
        at += converter->Run(seen.substr(at, zero - at), limit - at, utf8,
                             [lacked](const char* from, std::size_t left, std::string& out) {
                                 const std::size_t before = out.size();
                                 const std::size_t used = DecodeWhatGbkLacks(from, left, out);
                                 char32_t c = 0;
                                 if (lacked && IsFourByteForm(from, left) && used == 4 &&
                                     DecodeUtf8(out.data() + before, out.size() - before, c) > 0)
                                     lacked->Add(c);
                                 return used;
                             });
    }
    return at;
}

std::string GbkToUtf8(std::string_view gbk) {
    std::string utf8;
    GbkPieceToUtf8(gbk, gbk.size(), utf8);
    return utf8;
}

std::string GbkToReadableUtf8(std::string_view gbk) {
    const std::string utf8 = GbkToUtf8(gbk);
    std::string readable;
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(utf8.data() + at, utf8.size() - at, c);
        if (length == 0 || (c >= kByteEscape && c <= kByteEscape + 0xFF))
            AppendUtf8(U'\uFFFD', readable);
        else
            readable.append(utf8, at, length);
        at += std::max<std::size_t>(length, 1);
    }
    return readable;
}

std::string Utf16ToGbk(std::u16string_view utf16) {
    static Converters converters("CP936", "UTF-16LE");
    std::string bytes(utf16.size() * 2, '\0');
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        bytes[2 * i] = static_cast<char>(utf16[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(utf16[i] >> 8);
    }
    return converters.Borrow()->Run(bytes, Utf16QuestionMark);
}

std::size_t GbkCharacterLength(std::string_view gbk, std::size_t at) {
    const char* p = gbk.data() + at;
    const std::size_t left = gbk.size() - at;
    if (IsFourByteForm(p, left))
        return 4;
    return Byte(p, 0) >= 0x81 && Byte(p, 0) <= 0xFE && left >= 2 ? 2 : 1;
}

std::size_t GbkCutLength(std::string_view gbk, std::size_t limit) {
    std::size_t i = 0;
    while (i < gbk.size()) {
        const std::size_t width = GbkCharacterLength(gbk, i);
        if (i + width > limit)
            break;
        i += width;
    }
    return i;
}
