#include "RateTable.h"

#include "Failures.h"
#include "Gbk.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

constexpr std::size_t kChunkSize = 4096;
// An entry's text must occupy fewer bytes than this in the file.
constexpr std::uint64_t kTextLimit = std::uint64_t{1} << 31;

constexpr std::uint8_t kLongPrefix = 0xFF;
constexpr std::uint16_t kWideMarker = 0xFFFE;
constexpr std::uint16_t kLongerPrefix = 0xFFFF;

[[noreturn]] void ThrowArchive(CArchiveException::Cause cause) {
    throw CArchiveException(cause);
}

// Hands out the file's bytes from 4096-byte chunks. It asks the file for more only when a chunk
// is used up, and takes an empty answer as the end, so readers that answer in pieces work too.
class ChunkReader {
public:
    explicit ChunkReader(ByteReader& file) : m_file(file) {}

    std::uint32_t ReadLittleEndian(std::size_t size) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            Available(1);
            value |= std::uint32_t{static_cast<unsigned char>(m_chunk[m_pos++])} << (8 * i);
        }
        return value;
    }

    // The next `count` bytes. The text grows only by what each chunk delivers; a text that lies
    // within one chunk is built in one step.
    std::string Take(std::uint64_t count) {
        const std::size_t first = count > 0 ? Available(count) : 0;
        std::string text(m_chunk.data() + m_pos, first);
        m_pos += first;
        for (std::uint64_t left = count - first; left > 0;) {
            const std::size_t piece = Available(left);
            text.append(m_chunk.data() + m_pos, piece);
            m_pos += piece;
            left -= piece;
        }
        return text;
    }

    // Whether any byte is left after what was taken.
    bool AtEnd() {
        if (m_pos < m_end)
            return false;
        m_end = m_file.Read(m_chunk.data(), m_chunk.size());
        m_pos = 0;
        return m_end == 0;
    }

    void Skip(std::uint64_t count) {
        while (count > 0) {
            const std::size_t piece = Available(count);
            m_pos += piece;
            count -= piece;
        }
    }

private:
    // How many of the `wanted` bytes are at hand, refilling the chunk when it is used up.
    std::size_t Available(std::uint64_t wanted) {
        if (m_pos == m_end) {
            m_end = m_file.Read(m_chunk.data(), m_chunk.size());
            m_pos = 0;
            if (m_end == 0)
                ThrowArchive(CArchiveException::endOfFile);
        }
        return static_cast<std::size_t>(std::min<std::uint64_t>(wanted, m_end - m_pos));
    }

    ByteReader& m_file;
    std::array<char, kChunkSize> m_chunk;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
};

// A length, or nothing for the wide-text marker.
std::optional<std::uint32_t> ReadPrefix(ChunkReader& in) {
    const std::uint32_t first = in.ReadLittleEndian(1);
    if (first != kLongPrefix)
        return first;
    const std::uint32_t second = in.ReadLittleEndian(2);
    if (second == kWideMarker)
        return std::nullopt;
    if (second == kLongerPrefix)
        return in.ReadLittleEndian(4);
    return second;
}

std::string ReadText(ChunkReader& in, std::uint64_t byteCount) {
    if (byteCount >= kTextLimit) {
        in.Skip(kTextLimit);
        ThrowArchive(CArchiveException::badIndex);
    }
    return in.Take(byteCount);
}

std::string ReadWideText(ChunkReader& in) {
    const std::optional<std::uint32_t> units = ReadPrefix(in);
    if (!units)
        ThrowArchive(CArchiveException::badIndex);
    const std::string bytes = ReadText(in, std::uint64_t{*units} * 2);
    std::u16string wide;
    wide.reserve(*units);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (unit == 0)
            break;
        wide.push_back(unit);
    }
    return Utf16ToGbk(wide);
}

std::string ReadEntry(ChunkReader& in) {
    const std::optional<std::uint32_t> length = ReadPrefix(in);
    if (!length)
        return ReadWideText(in);
    std::string text = ReadText(in, *length);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Collects the output in a 4096-byte chunk and hands each full chunk to the file.
class ChunkWriter {
public:
    explicit ChunkWriter(ByteWriter& file) : m_file(file) {}

    void Put(const char* bytes, std::size_t size) {
        while (size > 0) {
            const std::size_t piece = std::min(size, m_chunk.size() - m_used);
            std::memcpy(m_chunk.data() + m_used, bytes, piece);
            m_used += piece;
            bytes += piece;
            size -= piece;
            if (m_used == m_chunk.size())
                Flush();
        }
    }

    void PutLittleEndian(std::uint32_t value, std::size_t size) {
        std::array<char, 4> bytes;
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(value >> (8 * i));
        Put(bytes.data(), size);
    }

    void Flush() {
        if (m_used > 0)
            m_file.Write(m_chunk.data(), m_used);
        m_used = 0;
    }

private:
    ByteWriter& m_file;
    std::array<char, kChunkSize> m_chunk;
    std::size_t m_used = 0;
};

void WritePrefix(ChunkWriter& out, std::size_t length) {
    if (length < kLongPrefix) {
        out.PutLittleEndian(static_cast<std::uint32_t>(length), 1);
        return;
    }
    out.PutLittleEndian(kLongPrefix, 1);
    if (length < kWideMarker) {
        out.PutLittleEndian(static_cast<std::uint32_t>(length), 2);
        return;
    }
    out.PutLittleEndian(kLongerPrefix, 2);
    out.PutLittleEndian(static_cast<std::uint32_t>(length), 4);
}

} // namespace

bool DecodeRateTable(ByteReader& file, std::vector<std::string>& entries) {
    ChunkReader in(file);
    const auto count = static_cast<std::int32_t>(in.ReadLittleEndian(4));
    for (std::int32_t i = 0; i < count; ++i)
        entries.push_back(ReadEntry(in));
    return in.AtEnd();
}

void EncodeRateTable(const std::vector<std::string>& entries, ByteWriter& file) {
    ChunkWriter out(file);
    out.PutLittleEndian(static_cast<std::uint32_t>(entries.size()), 4);
    for (const std::string& entry : entries) {
        WritePrefix(out, entry.size());
        out.Put(entry.data(), entry.size());
    }
    out.Flush();
}
