#include "Gbk.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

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

    // Converts all of `in`; an input sequence that cannot be converted becomes `replacement`
    // and the conversion goes on after it.
    using SkipLength = std::size_t (*)(const char* at, std::size_t left);

    std::string Run(const char* in, std::size_t inBytes, SkipLength skipLength,
                    std::string_view replacement) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.resize(inBytes + inBytes / 2 + 16);
        char* src = const_cast<char*>(in);
        std::size_t srcLeft = inBytes;
        std::size_t used = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + used;
            std::size_t dstLeft = out.size() - used;
            const std::size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            used = out.size() - dstLeft;
            if (rc != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
            } else {
                const std::size_t skip = std::min(skipLength(src, srcLeft), srcLeft);
                src += skip;
                srcLeft -= skip;
                out.resize(std::max(out.size(), used + replacement.size() + 16));
                std::copy(replacement.begin(), replacement.end(), out.begin() + used);
                used += replacement.size();
            }
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t m_cd;
};

// One unconvertible character is skipped whole, so it becomes one replacement.
std::size_t Utf8SequenceLength(const char* at, std::size_t left) {
    const auto lead = static_cast<unsigned char>(*at);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    for (std::size_t i = 1; i < length; ++i)
        if (i >= left || (static_cast<unsigned char>(at[i]) & 0xC0) != 0x80)
            return i;
    return length;
}

std::size_t Utf16SequenceLength(const char* at, std::size_t left) {
    const auto unit = [&](std::size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(at[i]) |
                                     static_cast<unsigned char>(at[i + 1]) << 8);
    };
    const bool pair = left >= 4 && unit(0) >= 0xD800 && unit(0) <= 0xDBFF && unit(2) >= 0xDC00 &&
                      unit(2) <= 0xDFFF;
    return pair ? 4 : 2;
}

std::size_t GbkSequenceLength(const char* at, std::size_t) {
    const auto lead = static_cast<unsigned char>(*at);
    return lead >= 0x81 && lead <= 0xFE ? 2 : 1;
}

} // namespace

std::string Utf8ToGbk(std::string_view utf8) {
    thread_local Converter converter("CP936", "UTF-8");
    return converter.Run(utf8.data(), utf8.size(), Utf8SequenceLength, "?");
}

std::string GbkToUtf8(std::string_view gbk) {
    thread_local Converter converter("UTF-8", "CP936");
    return converter.Run(gbk.data(), gbk.size(), GbkSequenceLength, "\xEF\xBF\xBD");
}

std::string Utf16ToGbk(std::u16string_view utf16) {
    thread_local Converter converter("CP936", "UTF-16LE");
    std::string bytes(utf16.size() * 2, '\0');
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        bytes[2 * i] = static_cast<char>(utf16[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(utf16[i] >> 8);
    }
    return converter.Run(bytes.data(), bytes.size(), Utf16SequenceLength, "?");
}

std::size_t GbkCutLength(std::string_view gbk, std::size_t limit) {
    std::size_t i = 0;
    while (i < gbk.size()) {
        const auto lead = static_cast<unsigned char>(gbk[i]);
        const std::size_t width = (lead >= 0x81 && lead <= 0xFE && i + 1 < gbk.size()) ? 2 : 1;
        if (i + width > limit)
            break;
        i += width;
    }
    return i;
}
