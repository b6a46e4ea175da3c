#include "RateListFiles.h"

#include "ByteStream.h"
#include "Gbk.h"
#include "RateTable.h"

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
