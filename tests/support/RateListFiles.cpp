#include "RateListFiles.h"

#include "ByteStream.h"
#include "Gbk.h"
#include "RateTable.h"

std::string EncodeRateList(const std::vector<std::string>& utf8Entries) {
    std::vector<std::string> entries;
    for (const std::string& entry : utf8Entries)
        entries.push_back(Utf8ToGbk(entry));
    StringWriter writer;
    EncodeRateTable(entries, writer);
    return writer.Bytes();
}

std::vector<std::string> DecodeRateList(const std::string& bytes) {
    StringReader reader(bytes);
    std::vector<std::string> entries;
    DecodeRateTable(reader, entries);
    for (std::string& entry : entries)
        entry = GbkToUtf8(entry);
    return entries;
}
