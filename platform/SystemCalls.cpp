// SPDX-License-Identifier: MIT
#include "SystemCalls.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The name under which /proc shows the file a handle is on: the attribute calls on a handle
// refuse an O_PATH one, their calls on a name do not.
std::string HandleName(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

// Each call's implementation, by the name of its member: the system's own function, or one
// written here around it.
namespace implementation {

using ::access;
using ::close;
using ::fchmod;
using ::fchown;
using ::flock;
using ::fremovexattr;
using ::fsetxattr;
using ::fstat;
using ::fsync;
using ::ftruncate;
using ::getcwd;
using ::lseek;
using ::lstat;
using ::mkdirat;
using ::read;
using ::readlinkat;
using ::renameat2;
using ::unlinkat;
using ::write;

int open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags | O_CLOEXEC, mode);
}

int openat(int dir, const char* path, int flags, mode_t mode) {
    return ::openat(dir, path, flags | O_CLOEXEC, mode);
}

int openNoLinks(int dir, const char* path, int flags) {
    open_how how{};
    how.flags = static_cast<unsigned>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_NO_SYMLINKS;
    return static_cast<int>(::syscall(SYS_openat2, dir, path, &how, sizeof how));
}

int startWriteBack(int fd, off_t offset, off_t length) {
    return ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
}

int setfl(int fd, int flags) {
    return ::fcntl(fd, F_SETFL, flags);
}

int fallocate(int fd, off_t offset, off_t length) {
    const int error = ::posix_fallocate(fd, offset, length);
    if (error == 0)
        return 0;
    errno = error;
    return -1;
}

ssize_t flistxattr(int fd, char* names, size_t size) {
    return ::listxattr(HandleName(fd).c_str(), names, size);
}

ssize_t fgetxattr(int fd, const char* name, void* value, size_t size) {
    return ::getxattr(HandleName(fd).c_str(), name, value, size);
}

int syncFolder(int dir) {
    const int folder =
        ::open(dir == AT_FDCWD ? "." : HandleName(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -1;
    const int result = ::fsync(folder);
    const int error = errno;
    ::close(folder);
    errno = error;
    return result;
}

} // namespace implementation

SystemCalls& SystemCalls::Current() {
    static SystemCalls current = System();
    return current;
}

const SystemCalls& SystemCalls::System() {
#define CORVEL_SYSTEM_CALL_OWN(member, systemName, result, parameters, on)                         \
    .member = {SystemCall<result parameters>::Own{}, implementation::member},
    static constexpr SystemCalls kSystem = {CORVEL_SYSTEM_CALLS(CORVEL_SYSTEM_CALL_OWN)};
#undef CORVEL_SYSTEM_CALL_OWN
    return kSystem;
}
