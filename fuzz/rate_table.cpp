// SPDX-License-Identifier: MIT
// Any bytes as a rate table file: the decoder raises only its own failure, allocates only what
// the file backs with bytes, and what it decodes encodes back to a file that decodes the same.
#include "Failures.h"
#include "FuzzInput.h"
#include "RateTable.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

CRateList Decode(std::string_view bytes, std::size_t piece, RateTableFit* fit = nullptr) {
    StringReader reader(bytes, piece);
    CRateList entries;
    const RateTableFit decoded = DecodeRateTable(reader, entries);
    if (fit)
        *fit = decoded;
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
    RateTableFit fit = RateTableFit::Exact;
    try {
        entries = Decode(input.Rest(), piece, &fit);
    } catch (const CArchiveException& failure) {
        Require(failure.m_cause == CArchiveException::endOfFile ||
                failure.m_cause == CArchiveException::badIndex);
        return 0;
    }
    for (const std::string_view entry : entries)
        Require(entry.find('\0') == std::string_view::npos);
    const std::string encoded = Encode(entries);
    // "Exact" promises the very bytes back; anything else must not give them.
    Require((fit == RateTableFit::Exact) == (encoded == input.Rest()));
    Require(Decode(encoded, piece, &fit) == entries && fit == RateTableFit::Exact);
    Require(Encode(Decode(encoded, 4096)) == encoded);
    return 0;
}
