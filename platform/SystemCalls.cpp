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

int OpenFile(const char* path, int flags, mode_t mode) {
    return ::open(path, flags | O_CLOEXEC, mode);
}

int OpenFileAt(int dir, const char* path, int flags, mode_t mode) {
    return ::openat(dir, path, flags | O_CLOEXEC, mode);
}

int OpenWithoutLinks(int dir, const char* path, int flags) {
    open_how how{};
    how.flags = static_cast<unsigned>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_NO_SYMLINKS;
    return static_cast<int>(::syscall(SYS_openat2, dir, path, &how, sizeof how));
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

// The name under which /proc shows the file a handle is on: the attribute calls on a handle
// refuse an O_PATH one, their calls on a name do not.
std::string HandleName(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

ssize_t ListAttributes(int fd, char* names, size_t size) {
    return ::listxattr(HandleName(fd).c_str(), names, size);
}

ssize_t GetAttribute(int fd, const char* name, void* value, size_t size) {
    return ::getxattr(HandleName(fd).c_str(), name, value, size);
}

int SyncFolder(int dir) {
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

constexpr SystemCalls kSystem = {
    .open = OpenFile,
    .openat = OpenFileAt,
    .openNoLinks = OpenWithoutLinks,
    .read = ::read,
    .write = ::write,
    .lseek = ::lseek,
    .fstat = ::fstat,
    .lstat = ::lstat,
    .readlinkat = ::readlinkat,
    .access = ::access,
    .setfl = SetFileStatusFlags,
    .flock = ::flock,
    .fallocate = ReserveSpace,
    .ftruncate = ::ftruncate,
    .fsync = ::fsync,
    .syncFolder = SyncFolder,
    .fchmod = ::fchmod,
    .fchown = ::fchown,
    .close = ::close,
    .renameat2 = ::renameat2,
    .unlinkat = ::unlinkat,
    .flistxattr = ListAttributes,
    .fgetxattr = GetAttribute,
    .fsetxattr = ::fsetxattr,
    .getcwd = ::getcwd,
};

// A call added to the list must have its implementation here.
#define CORVEL_SYSTEM_CALL_IS_SET(member, systemName, result, parameters, on)                      \
    static_assert(kSystem.member != nullptr, "no implementation for " systemName);
CORVEL_SYSTEM_CALLS(CORVEL_SYSTEM_CALL_IS_SET)
#undef CORVEL_SYSTEM_CALL_IS_SET

} // namespace

SystemCalls& SystemCalls::Current() {
    static SystemCalls current = kSystem;
    return current;
}

const SystemCalls& SystemCalls::System() {
    return kSystem;
}
