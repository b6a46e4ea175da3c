// SPDX-License-Identifier: MIT
#pragma once
// Failure objects. File operations and the rate-table decoder raise them; one reporter at the
// dispatch boundary turns each into a message in the program's words.
#include "GbkText.h"

class CException {
public:
    virtual ~CException() = default;
    // The composed message in GBK, at most 511 bytes.
    virtual GbkText GetErrorMessage() const = 0;
};

class CFileException : public CException {
public:
    enum Cause {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    CFileException(Cause cause, long osError, GbkText fileName)
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}

    // The cause of a POSIX errno value.
    static Cause OsErrorToException(int osError);
    // Raises the failure of errno value `osError` for `fileName`.
    [[noreturn]] static void ThrowOsError(int osError, const GbkText& fileName);

    GbkText GetErrorMessage() const override;

    Cause m_cause;
    long m_lOsError;
    GbkText m_strFileName;
};

class CArchiveException : public CException {
public:
    enum Cause { none, generic, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

    explicit CArchiveException(Cause cause, GbkText fileName = {})
        : m_cause(cause), m_strFileName(std::move(fileName)) {}

    GbkText GetErrorMessage() const override;

    Cause m_cause;
    GbkText m_strFileName;
};

// "内存不足。": what the reporter says when memory runs out.
const GbkText& OutOfMemoryMessage();
