#include "RateListFiles.h"

#include "ByteStream.h"
#include "Gbk.h"
#include "RateTable.h"

#include <algorithm>
#include <cstring>

namespace {

class StringWriter : public ByteWriter {
public:
    void Write(const void* buffer, std::size_t count) override {
        bytes.append(static_cast<const char*>(buffer), count);
    }
    std::string bytes;
};

class StringReader : public ByteReader {
public:
    explicit StringReader(const std::string& bytes) : m_bytes(bytes) {}
    std::size_t Read(void* buffer, std::size_t count) override {
        const std::size_t n = std::min(count, m_bytes.size() - m_at);
        std::memcpy(buffer, m_bytes.data() + m_at, n);
        m_at += n;
        return n;
    }

private:
    const std::string& m_bytes;
    std::size_t m_at = 0;
};

} // namespace

std::string EncodeRateList(const std::vector<std::string>& utf8Entries) {
    std::vector<std::string> entries;
    for (const std::string& entry : utf8Entries)
        entries.push_back(Utf8ToGbk(entry));
    StringWriter writer;
    EncodeRateTable(entries, writer);
    return writer.bytes;
}

std::vector<std::string> DecodeRateList(const std::string& bytes) {
    StringReader reader(bytes);
    std::vector<std::string> entries;
    DecodeRateTable(reader, entries);
    for (std::string& entry : entries)
        entry = GbkToUtf8(entry);
    return entries;
}
