// SPDX-License-Identifier: MIT
// A test replaces a system call by a stand-in written for it. A plain function is refused: stat
// has lstat's parameters, but follows a link where lstat looks at the link itself.
#include "SystemCalls.h"

#include <sys/stat.h>

void LookWithoutFollowing(SystemCalls& calls) {
#ifdef CORVEL_MISTAKE
    calls.lstat = ::stat;
#else
    calls.lstat = [](const char* path, struct stat* info) { return ::lstat(path, info); };
#endif
}
