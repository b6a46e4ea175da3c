// SPDX-License-Identifier: MIT
#include "RateTable.h"

#include "Failures.h"
#include "Gbk.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr std::size_t kChunkSize = std::size_t{256} << 10;
// Short texts are copied in blocks of this size, which may reach past their end.
constexpr std::size_t kBlock = 16;
// Zero bytes are looked for this many bytes ahead at a time, more than any short text.
constexpr std::size_t kScan = 4096;
// Short entries are taken this many at a time.
constexpr std::size_t kBatch = 512;
// An entry's text must occupy fewer bytes than this in the file.
constexpr std::uint64_t kTextLimit = std::uint64_t{1} << 31;

constexpr std::uint8_t kLongPrefix = 0xFF;
constexpr std::uint16_t kWideMarker = 0xFFFE;
constexpr std::uint16_t kLongerPrefix = 0xFFFF;

// Hands out the file's bytes from large chunks. It asks the file for more only when a chunk is
// used up, and takes an empty answer as the end, so readers that answer in pieces work too.
class ChunkReader {
public:
    explicit ChunkReader(ByteReader& file)
        : m_file(file), m_chunk(std::make_unique_for_overwrite<char[]>(kChunkSize + kBlock)) {}

    std::uint32_t ReadLittleEndian(std::size_t size) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            Available(1);
            value |= std::uint32_t{static_cast<unsigned char>(m_chunk[m_pos++])} << (8 * i);
        }
        return value;
    }

    // Hands the next `count` bytes to `take` in pieces, as the chunks deliver them.
    template <class Consumer> void Take(std::uint64_t count, Consumer&& take) {
        while (count > 0) {
            const std::size_t piece = Available(count);
            take(std::string_view(m_chunk.get() + m_pos, piece));
            m_pos += piece;
            count -= piece;
        }
    }

    void Skip(std::uint64_t count) {
        Take(count, [](std::string_view) {});
    }

    // Raises a failure of the file's bytes, naming the file.
    [[noreturn]] void Throw(CArchiveException::Cause cause) const {
        throw CArchiveException(cause, m_file.NameForFailures());
    }

    // Whether any byte is left after what was taken.
    bool AtEnd() {
        if (m_pos < m_end)
            return false;
        Refill();
        return m_end == 0;
    }

    // The bytes read and not yet taken, without asking the file for more. A block may be read
    // from any of them: the chunk has a block's room after its end.
    std::string_view AtHand() const { return {m_chunk.get() + m_pos, m_end - m_pos}; }
    void Advance(std::size_t count) { m_pos += count; }

private:
    void Refill() {
        m_end = m_file.Read(m_chunk.get(), kChunkSize);
        m_pos = 0;
    }

    // How many of the `wanted` bytes are at hand, refilling the chunk when it is used up.
    std::size_t Available(std::uint64_t wanted) {
        if (m_pos == m_end) {
            Refill();
            if (m_end == 0)
                Throw(CArchiveException::endOfFile);
        }
        return static_cast<std::size_t>(std::min<std::uint64_t>(wanted, m_end - m_pos));
    }

    ByteReader& m_file;
    std::unique_ptr<char[]> m_chunk;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
};

// Puts decoded text into the list. Its buffer first takes room for all that the file is expected
// to hold, as text never takes more bytes than the file: a file of known length is read in one
// allocation, without moving its text. Beyond that (a file whose length is not known, or that
// grows while it is read) the room doubles, to at most twice the text.
class TextSink {
public:
    TextSink(CRateList& entries, std::uint64_t expected)
        : m_entries(entries), m_start(entries.TextSize()),
          m_expected(std::min<std::uint64_t>(expected, CRateList::kMaxTextBytes)) {}
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;
    // What was appended to an entry that a failure cut short goes.
    ~TextSink() { m_entries.DiscardPending(); }

    void Append(std::string_view bytes) {
        const std::uint64_t need = m_entries.TextSize() + bytes.size();
        if (need > m_entries.TextCapacity()) {
            const std::uint64_t room =
                std::max<std::uint64_t>(m_start + m_expected, 2 * m_entries.TextCapacity());
            m_entries.ReserveText(static_cast<std::size_t>(
                std::max(need, std::min<std::uint64_t>(room, CRateList::kMaxTextBytes))));
        }
        m_entries.AppendPending(bytes);
    }

    // Appends the text up to its first zero byte; true when there was one.
    bool AppendUpToZero(std::string_view bytes) {
        const void* zero = std::memchr(bytes.data(), 0, bytes.size());
        Append(zero ? bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(zero) -
                                                               bytes.data()))
                    : bytes);
        m_bAltered = m_bAltered || zero != nullptr;
        return zero != nullptr;
    }

    // An entry whose text or form the list does not keep as the file has it.
    void MarkAltered() { m_bAltered = true; }
    bool Altered() const { return m_bAltered; }

    // Takes, at most `wanted`, the entries at the start of `atHand` that have a one-byte prefix
    // and lie there whole, as nearly all do, in one loop over local state (a list reached
    // through a reference would be reloaded after every byte written). Zero bytes are looked
    // for in windows of many texts at once, and each text is copied in blocks of a fixed size.
    // Stops early near the end of the list's room, where whole blocks no longer fit. Returns the
    // entries taken and sets `used` to the bytes they took.
    std::size_t TakeShortEntries(std::string_view atHand, std::size_t wanted, std::size_t& used) {
        std::array<std::uint32_t, kBatch> ends;
        const std::size_t most = std::min({wanted, ends.size(), m_entries.EntriesLeft()});
        const char* in = atHand.data();
        const char* const inEnd = in + atHand.size();
        char* const outBegin = m_entries.SpareText();
        char* out = outBegin;
        char* const outEnd = out + (m_entries.TextCapacity() - m_entries.TextSize());
        auto textEnd = static_cast<std::uint32_t>(m_entries.TextSize());
        // No byte from `text` up to here is zero; a zero byte or the end of what was scanned.
        const char* clear = in;
        std::size_t taken = 0;
        bool cut = false;
        while (taken < most && in < inEnd) {
            const auto length = static_cast<unsigned char>(*in);
            if (length == kLongPrefix || length >= inEnd - in ||
                static_cast<std::size_t>(outEnd - out) < length + kBlock)
                break;
            const char* text = in + 1;
            if (clear < text + length) {
                const std::size_t window = std::min(static_cast<std::size_t>(inEnd - text), kScan);
                const void* zero = std::memchr(text, 0, window);
                clear = zero ? static_cast<const char*>(zero) : text + window;
            }
            const std::size_t kept =
                clear < text + length ? static_cast<std::size_t>(clear - text) : length;
            cut = cut || kept < length;
            for (std::size_t at = 0; at < kept; at += kBlock)
                std::memcpy(out + at, text + at, kBlock);
            out += kept;
            textEnd += static_cast<std::uint32_t>(kept);
            ends[taken++] = textEnd;
            in = text + length;
        }
        m_entries.AppendEntries(static_cast<std::size_t>(out - outBegin), {ends.data(), taken});
        m_bAltered = m_bAltered || cut;
        used = static_cast<std::size_t>(in - atHand.data());
        return taken;
    }

    void Commit() { m_entries.CommitPending(); }

private:
    CRateList& m_entries;
    std::uint64_t m_start;
    std::uint64_t m_expected;
    bool m_bAltered = false;
};

// The shortest prefix for a text of `length` bytes: 1, 3 or 7 bytes.
std::size_t PrefixSize(std::size_t length) {
    return length < kLongPrefix ? 1 : length < kWideMarker ? 3 : 7;
}

struct Prefix {
    std::optional<std::uint32_t> length; // nothing for the wide-text marker
    std::size_t size;                    // the bytes it took in the file
};

Prefix ReadPrefix(ChunkReader& in) {
    const std::uint32_t first = in.ReadLittleEndian(1);
    if (first != kLongPrefix)
        return {first, 1};
    const std::uint32_t second = in.ReadLittleEndian(2);
    if (second == kWideMarker)
        return {std::nullopt, 3};
    if (second == kLongerPrefix)
        return {in.ReadLittleEndian(4), 7};
    return {second, 3};
}

void RequireTextBelowLimit(ChunkReader& in, std::uint64_t byteCount) {
    if (byteCount >= kTextLimit) {
        in.Skip(kTextLimit);
        in.Throw(CArchiveException::badIndex);
    }
}

// Converts the text a piece at a time as it is read, so that a length the file claims costs
// nothing beyond what its units up to the first zero unit give; the rest is only read past. A
// unit split between pieces, and a surrogate pair, wait for their other half.
void ReadWideText(ChunkReader& in, TextSink& sink) {
    const std::optional<std::uint32_t> units = ReadPrefix(in).length;
    if (!units)
        in.Throw(CArchiveException::badIndex);
    const std::uint64_t byteCount = std::uint64_t{*units} * 2;
    RequireTextBelowLimit(in, byteCount);
    std::u16string wide; // the piece's units, after any held back from the last piece
    int lowByte = -1;    // the first byte of a unit split between pieces
    bool cut = false;
    in.Take(byteCount, [&](std::string_view piece) {
        for (std::size_t i = 0; !cut && i < piece.size(); ++i) {
            const auto byte = static_cast<unsigned char>(piece[i]);
            if (lowByte < 0) {
                lowByte = byte;
                continue;
            }
            const auto unit = static_cast<char16_t>(lowByte | byte << 8);
            lowByte = -1;
            cut = unit == 0;
            if (!cut)
                wide.push_back(unit);
        }
        const bool pairSplit =
            !cut && !wide.empty() && wide.back() >= 0xD800 && wide.back() < 0xDC00;
        const char16_t held = pairSplit ? wide.back() : 0;
        if (pairSplit)
            wide.pop_back();
        if (!wide.empty())
            sink.Append(Utf16ToGbk(wide));
        wide.assign(pairSplit ? 1 : 0, held);
    });
    if (!wide.empty())
        sink.Append(Utf16ToGbk(wide));
}

// The text up to its first zero byte goes to the list; the rest is only read past.
void ReadNarrowText(ChunkReader& in, std::uint32_t length, TextSink& sink) {
    RequireTextBelowLimit(in, length);
    bool cut = false;
    in.Take(length, [&](std::string_view piece) {
        if (!cut)
            cut = sink.AppendUpToZero(piece);
    });
}

// Any entry that is not a narrow text behind its shortest prefix is written back otherwise.
void ReadEntry(ChunkReader& in, TextSink& sink) {
    const Prefix prefix = ReadPrefix(in);
    if (!prefix.length || prefix.size != PrefixSize(*prefix.length))
        sink.MarkAltered();
    if (prefix.length)
        ReadNarrowText(in, *prefix.length, sink);
    else
        ReadWideText(in, sink);
    sink.Commit();
}

// Collects the output in a chunk and hands each full chunk to the file.
class ChunkWriter {
public:
    explicit ChunkWriter(ByteWriter& file)
        : m_file(file), m_chunk(std::make_unique_for_overwrite<char[]>(kChunkSize)) {}

    void Put(const char* bytes, std::size_t size) {
        while (size > 0) {
            const std::size_t piece = std::min(size, kChunkSize - m_used);
            std::memcpy(m_chunk.get() + m_used, bytes, piece);
            m_used += piece;
            bytes += piece;
            size -= piece;
            if (m_used == kChunkSize)
                Flush();
        }
    }

    // An entry of a one-byte prefix that fits in the chunk, as nearly every entry does, in one
    // step; false leaves it to WritePrefix and Put. (memmove, as memcpy of a bounded size would
    // be inlined as a slow string instruction.)
    bool PutShortEntry(std::string_view entry) {
        if (entry.size() >= kLongPrefix || kChunkSize - m_used <= entry.size())
            return false;
        char* at = m_chunk.get() + m_used;
        *at = static_cast<char>(entry.size());
        if (!entry.empty()) // an empty view may hold no pointer, which memmove must not get
            std::memmove(at + 1, entry.data(), entry.size());
        m_used += 1 + entry.size();
        return true;
    }

    void PutLittleEndian(std::uint32_t value, std::size_t size) {
        std::array<char, 4> bytes;
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(value >> (8 * i));
        Put(bytes.data(), size);
    }

    void Flush() {
        if (m_used > 0)
            m_file.Write(m_chunk.get(), m_used);
        m_used = 0;
    }

private:
    ByteWriter& m_file;
    std::unique_ptr<char[]> m_chunk;
    std::size_t m_used = 0;
};

void WritePrefix(ChunkWriter& out, std::size_t length) {
    switch (PrefixSize(length)) {
    case 1:
        out.PutLittleEndian(static_cast<std::uint32_t>(length), 1);
        return;
    case 3:
        out.PutLittleEndian(kLongPrefix, 1);
        out.PutLittleEndian(static_cast<std::uint32_t>(length), 2);
        return;
    default:
        out.PutLittleEndian(kLongPrefix, 1);
        out.PutLittleEndian(kLongerPrefix, 2);
        out.PutLittleEndian(static_cast<std::uint32_t>(length), 4);
    }
}

// Room in the list's index for the entries a file of `expected` bytes holds, guessed from the
// first `taken` entries, which took `used` bytes of it: the index then grows once, not by
// doubling, which copies it at every step into memory never touched before. The guess never
// takes more than a quarter of the file's bytes (an index no larger than the file), and what it
// left over beyond twice the entries read is given back at the end.
void ReserveEntriesGuessed(CRateList& entries, std::uint64_t expected, std::size_t taken,
                           std::size_t used, std::size_t left) {
    if (expected == 0 || used == 0)
        return;
    const std::uint64_t rest = expected > used + 4 ? expected - used - 4 : 0;
    const std::uint64_t guess = rest / used * taken + rest / used * taken / 8 + taken;
    const std::uint64_t most = std::min<std::uint64_t>(left, expected / 4);
    entries.ReserveEntries(entries.size() + static_cast<std::size_t>(std::min(guess, most)));
}

} // namespace

RateTableFit DecodeRateTable(ByteReader& file, CRateList& entries) {
    ChunkReader in(file);
    TextSink sink(entries, file.ExpectedSize());
    struct FitEntries {
        CRateList& entries;
        ~FitEntries() { entries.FitEntries(); }
    } fit{entries};
    const auto count = static_cast<std::int32_t>(in.ReadLittleEndian(4));
    bool guessed = false;
    for (auto left = static_cast<std::size_t>(std::max(count, 0)); left > 0;) {
        std::size_t used = 0;
        std::size_t taken = sink.TakeShortEntries(in.AtHand(), left, used);
        in.Advance(used);
        if (taken == 0) {
            ReadEntry(in, sink);
            taken = 1;
        } else if (!guessed) {
            guessed = true;
            ReserveEntriesGuessed(entries, file.ExpectedSize(), taken, used, left);
        }
        left -= taken;
    }
    if (!in.AtEnd())
        return RateTableFit::ExtraBytes;
    return sink.Altered() || count < 0 ? RateTableFit::Altered : RateTableFit::Exact;
}

void EncodeRateTable(const CRateList& entries, ByteWriter& file) {
    ChunkWriter out(file);
    out.PutLittleEndian(static_cast<std::uint32_t>(entries.size()), 4);
    for (const std::string_view entry : entries) {
        if (out.PutShortEntry(entry))
            continue;
        WritePrefix(out, entry.size());
        out.Put(entry.data(), entry.size());
    }
    out.Flush();
}

std::uint64_t EncodedRateTableSize(const CRateList& entries) {
    std::uint64_t size = 4 + entries.TextSize();
    for (const std::string_view entry : entries)
        size += PrefixSize(entry.size());
    return size;
}
