#include "SystemCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int OpenFile(const char* path, int flags, mode_t mode) {
    return ::open(path, flags | O_CLOEXEC, mode);
}

const SystemCalls kSystem = {
    OpenFile, ::read,   ::write, ::lseek,  ::fstat,  ::ftruncate,
    ::fsync,  ::fchmod, ::close, ::rename, ::unlink,
};

} // namespace

SystemCalls& SystemCalls::Current() {
    static SystemCalls current = kSystem;
    return current;
}

const SystemCalls& SystemCalls::System() {
    return kSystem;
}
