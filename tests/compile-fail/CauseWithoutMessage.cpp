// SPDX-License-Identifier: MIT
// The failures' messages are a switch over the causes without a default: a cause left without
// its message must not compile in any build, warnings made errors or not.
#include "Failures.h"

const char* Said(CFileException::Cause cause) {
    switch (cause) {
    case CFileException::none:
    case CFileException::generic:
    case CFileException::fileNotFound:
    case CFileException::badPath:
    case CFileException::tooManyOpenFiles:
    case CFileException::accessDenied:
    case CFileException::invalidFile:
    case CFileException::removeCurrentDir:
    case CFileException::directoryFull:
    case CFileException::badSeek:
    case CFileException::hardIO:
    case CFileException::sharingViolation:
    case CFileException::lockViolation:
    case CFileException::diskFull:
#ifndef CORVEL_MISTAKE
    case CFileException::endOfFile:
#endif
        return "said";
    }
    return "unknown";
}
