#pragma once
// Files of the program. Every failure raises a CFileException: an open with the name as
// given, a write or commit with the full path the name had when it was opened, any other
// operation with no name.
#include "ByteStream.h"

#include <cstdint>
#include <string>

class CFile : public ByteReader, public ByteWriter {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0,
        modeWrite = 0x1,
        modeReadWrite = 0x2,
        modeCreate = 0x1000, // create, emptying a file that exists
    };

    CFile() = default;
    // Opens or raises.
    CFile(const std::string& name, unsigned flags);
    // Closes the file if it is still open; a failure to close is not reported here.
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens without raising: false when the file cannot be opened.
    bool Open(const std::string& name, unsigned flags);

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::uint64_t GetLength() const;
    void SeekToBegin();
    std::uint64_t SeekToEnd();
    // Writes at the end of the file; when the write fails the file is cut back to the length
    // it had, so it never ends with part of `buffer`.
    void Append(const void* buffer, std::size_t count);
    void Close();

private:
    int OpenDescriptor(const std::string& name, unsigned flags);

    int m_fd = -1;
    std::string m_strFullPath;
};

// Rewrites a file whole. The new content goes to a file beside the target, which replaces the
// target (keeping its permissions) only when Commit has written and flushed everything, so a
// failure leaves the previous file as it was. Without Commit nothing changes.
class CReplaceFile : public ByteWriter {
public:
    // Raises an open failure with the name as given when the target cannot be rewritten.
    explicit CReplaceFile(const std::string& name);
    ~CReplaceFile() override;
    CReplaceFile(const CReplaceFile&) = delete;
    CReplaceFile& operator=(const CReplaceFile&) = delete;

    void Write(const void* buffer, std::size_t count) override;
    void Commit();

private:
    void Discard();

    int m_fd = -1;
    std::string m_strFullPath;
    std::string m_target; // file system names
    std::string m_temporary;
};

// Whether a file or folder of that name is there.
bool FileExists(const std::string& name);

// The full path of `name` against the working directory.
std::string FullPathOf(const std::string& name);
