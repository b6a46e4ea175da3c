/*
 * Rewrites line breaks in GBK text, each function building a new string in one pass.
 * ToEditLineBreaks accepts mixed breaks; the other two map between CR LF and LF.
 */
#include "LineBreaks.h"

std::string ToEditLineBreaks(std::string_view text) {
    std::string out;
    // Every byte at most doubles, so this is the only allocation.
    out.reserve(text.size() * 2);
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        out.append(text.substr(start, i - start));
        out.append("\r\n");
        // The LF of a CR LF pair is skipped, so the pair gives one break, while LF CR gives two.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    out.append(text.substr(start));
    return out;
}

std::string ToShownLineBreaks(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n')
            shown += text[i];
    return shown;
}

std::string ToTextLineBreaks(std::string_view shown) {
    std::string text;
    text.reserve(shown.size() + shown.size() / 16);
    for (const char c : shown) {
        // A CR already before the LF stays, so "\r\n" would become "\r\r\n".
        if (c == '\n')
            text += '\r';
        text += c;
    }
    return text;
}
