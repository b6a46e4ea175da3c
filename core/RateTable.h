// SPDX-License-Identifier: MIT
#pragma once
// The rate table file: a signed 32-bit little-endian entry count, then each entry as a length
// prefix and that many bytes of GBK text. Both the rate list file and ".lilv" files use it.
//
// Prefixes: one byte below 0xFF is the length; otherwise a 16-bit value follows, where 0xFFFF
// announces a 32-bit length, 0xFFFE marks wide text (a second prefix then counts UTF-16LE code
// units) and any other value is the length itself. The encoder writes only the shortest form.
//
// The decoder rejects with CArchiveException(badIndex), "格式错":
//  - a wide-text marker right after a wide-text marker;
//  - an entry whose text occupies 2^31 bytes or more in the file (a narrow length of 2^31 or
//    more, a wide length of 2^30 code units or more, which includes every wide length whose
//    byte count exceeds 32 bits). The verdict comes only once the file has delivered 2^31 bytes
//    of that text, which are skipped rather than kept; a file that ends first is endOfFile, like
//    any file that ends before its count or inside an entry.
// Text is kept only as its bytes arrive, in the list's one buffer, which first takes room for
// what the file is expected to hold (its length, when the reader knows it) and beyond that
// doubles: the entries of a file of known length cost at most its bytes plus 8 bytes an entry
// (twice its bytes plus 8 an entry when the length is not known). A file whose entries go beyond
// the list's cap (CRateList::kMaxEntries entries or kMaxTextBytes of text) raises
// std::bad_alloc, "内存不足。", with the entries before it kept.
//
// Files are read and written in chunks of 256 KiB.
#include "ByteStream.h"
#include "RateList.h"

// How a decoded file stands to its entries.
enum class RateTableFit {
    // Encoding the entries gives the file back byte for byte.
    Exact,
    // The file's entries stand whole, but encoding them gives other bytes: a wide entry (also
    // one GBK can hold), text cut at a zero byte, a prefix longer than needed, a negative count.
    Altered,
    // Bytes follow the last entry (whatever the entries were).
    ExtraBytes,
};

// Appends the file's entries to `entries` one by one, so that on a failure the entries decoded
// before it stay. A wide entry becomes GBK, a character GBK lacks becoming "?". Every entry
// stands only up to its first zero byte (or zero code unit), as the list holds zero-terminated
// text. A count of 0 or less adds nothing; bytes after the last entry are ignored. The result
// tells whether writing the entries back would give the same file. Raises
// CArchiveException(endOfFile) when the file ends early, and passes on the reader's failures.
RateTableFit DecodeRateTable(ByteReader& file, CRateList& entries);

// Writes the count and every entry through a 256 KiB buffer. The writer's failure passes on;
// what was still in the buffer is then dropped.
void EncodeRateTable(const CRateList& entries, ByteWriter& file);

// How many bytes EncodeRateTable writes for `entries`.
std::uint64_t EncodedRateTableSize(const CRateList& entries);
