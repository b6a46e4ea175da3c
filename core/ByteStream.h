#pragma once
// What the codecs read from and write to: an open file, or a test's buffer.
#include <cstddef>

class ByteReader {
public:
    virtual ~ByteReader() = default;
    // Reads up to `count` bytes; fewer only at the end of the data.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
};

class ByteWriter {
public:
    virtual ~ByteWriter() = default;
    // Writes all `count` bytes or raises a failure.
    virtual void Write(const void* buffer, std::size_t count) = 0;
};
