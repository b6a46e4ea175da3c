#include "SystemCalls.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int OpenFile(const char* path, int flags, mode_t mode) {
    return ::open(path, flags | O_CLOEXEC, mode);
}

int SetFileStatusFlags(int fd, int flags) {
    return ::fcntl(fd, F_SETFL, flags);
}

int ReserveSpace(int fd, off_t offset, off_t length) {
    const int error = ::posix_fallocate(fd, offset, length);
    if (error == 0)
        return 0;
    errno = error;
    return -1;
}

const SystemCalls kSystem = {
    OpenFile,   ::read,       ::write,
    ::lseek,    ::fstat,      ::lstat,
    ::readlink, ::access,     SetFileStatusFlags,
    ::flock,    ReserveSpace, ::ftruncate,
    ::fsync,    ::fchmod,     ::fchown,
    ::close,    ::rename,     ::unlink,
    ::getcwd,
};

} // namespace

SystemCalls& SystemCalls::Current() {
    static SystemCalls current = kSystem;
    return current;
}

const SystemCalls& SystemCalls::System() {
    return kSystem;
}
