// SPDX-License-Identifier: MIT
#pragma once
// What the codecs read from and write to: an open file, or a test's buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "GbkText.h"

class ByteReader {
public:
    virtual ~ByteReader() = default;
    // Reads up to `count` bytes; fewer only at the end of the data.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    // How many bytes the reads are expected to deliver in all, when that is known (a file's
    // length), else 0. Only a hint for sizing buffers: the data may still end sooner or go on.
    virtual std::uint64_t ExpectedSize() const { return 0; }
    // The name a failure of what was read gives, as the user reads it (a file's full path);
    // empty for bytes that are no file's.
    virtual GbkText NameForFailures() const { return {}; }
};

class ByteWriter {
public:
    virtual ~ByteWriter() = default;
    // Writes all `count` bytes or raises a failure.
    virtual void Write(const void* buffer, std::size_t count) = 0;
};

// Collects what is written, in memory.
class StringWriter : public ByteWriter {
public:
    void Write(const void* buffer, std::size_t count) override {
        m_bytes.append(static_cast<const char*>(buffer), count);
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Reads bytes held in memory, which must outlive it, at most `piece` bytes a call, like a file
// that answers in pieces. It tells its size as an opened file does, unless made with
// Size::Untold, as a stream that cannot know it.
class StringReader : public ByteReader {
public:
    enum class Size { Told, Untold };
    static constexpr std::size_t kWhole = SIZE_MAX;

    explicit StringReader(std::string_view bytes, std::size_t piece = kWhole,
                          Size size = Size::Told)
        : m_bytes(bytes), m_piece(piece), m_size(size == Size::Told ? bytes.size() : 0) {}
    std::size_t Read(void* buffer, std::size_t count) override {
        const std::size_t n = std::min({count, m_piece, m_bytes.size()});
        if (n > 0)
            std::memcpy(buffer, m_bytes.data(), n);
        m_bytes.remove_prefix(n);
        return n;
    }
    std::uint64_t ExpectedSize() const override { return m_size; }

private:
    std::string_view m_bytes;
    std::size_t m_piece;
    std::uint64_t m_size;
};
