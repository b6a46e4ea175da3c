// Any bytes as a rate table file: the decoder raises only its own failure, allocates only what
// the file backs with bytes, and what it decodes encodes back to a file that decodes the same.
#include "Failures.h"
#include "FuzzInput.h"
#include "RateTable.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

CRateList Decode(std::string_view bytes, std::size_t piece) {
    StringReader reader(bytes, piece);
    CRateList entries;
    DecodeRateTable(reader, entries);
    return entries;
}

std::string Encode(const CRateList& entries) {
    StringWriter writer;
    EncodeRateTable(entries, writer);
    return writer.Bytes();
}

void Require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    // 1 to 256 bytes per read, or 4096 when the byte is zero.
    const auto pieceByte = input.Take<std::uint8_t>();
    const std::size_t piece = pieceByte == 0 ? 4096 : pieceByte;
    CRateList entries;
    try {
        entries = Decode(input.Rest(), piece);
    } catch (const CArchiveException& failure) {
        Require(failure.m_cause == CArchiveException::endOfFile ||
                failure.m_cause == CArchiveException::badIndex);
        return 0;
    }
    for (const std::string_view entry : entries)
        Require(entry.find('\0') == std::string_view::npos);
    const std::string encoded = Encode(entries);
    Require(Decode(encoded, piece) == entries);
    Require(Encode(Decode(encoded, 4096)) == encoded);
    return 0;
}
