// SPDX-License-Identifier: MIT
#include "RateListFiles.h"

#include "ByteStream.h"
#include "Gbk.h"
#include "RateTable.h"

#include <algorithm>
#include <regex>

// Converts between UTF-8 entries and the bytes of a rate list file, going through GBK and the
// program's own table coder in both directions. The other two functions deal with copies kept
// beside a file: one finds them by name pattern, the other words the sentence that tells where a
// copy went.
std::string EncodeRateList(const std::vector<std::string>& utf8Entries) {
    CRateList entries;
    for (const std::string& entry : utf8Entries)
        entries.push_back(Utf8ToGbk(entry));
    StringWriter writer;
    EncodeRateTable(entries, writer);
    return writer.Bytes();
}

std::vector<std::string> DecodeRateList(const std::string& bytes) {
    StringReader reader(bytes);
    CRateList decoded;
    DecodeRateTable(reader, decoded);
    std::vector<std::string> entries;
    for (const std::string_view entry : decoded)
        entries.push_back(GbkToUtf8(entry));
    return entries;
}

std::vector<std::string> KeptAside(const std::filesystem::path& folder, const std::string& name) {
    // Puts a backslash before each regex special character, so "a.b" becomes "a\.b" and its dot
    // matches just a dot.
    const auto literal = [](const std::string& text) {
        return std::regex_replace(text, std::regex(R"([.()\[\]{}+*?^$|\\])"), R"(\$&)");
    };
    const std::filesystem::path original(name);
    // For "a.b" this matches "a 1234-56-78 123456.b" and "a 1234-56-78 123456 (2).b", but not
    // "a.b" itself; digits are counted, not checked as a date.
    const std::regex aside(literal(original.stem().native()) +
                           R"( \d{4}-\d\d-\d\d \d{6}( \(\d+\))?)" +
                           literal(original.extension().native()));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (std::regex_match(entry.path().filename().native(), aside))
            names.push_back(entry.path().filename().native());
    std::sort(names.begin(), names.end());
    return names;
}

// canonical resolves symbolic links and throws if the folder does not exist.
std::string SavedAs(const std::filesystem::path& folder, const std::string& name) {
    return "已另存为“" + name + "”，位于文件夹“" + std::filesystem::canonical(folder).string() +
           "”中。";
}
