#pragma once
// The operating system calls behind the program's files. Tests put their own in place to make
// any one of them fail, or to change the file system between two of them; the program uses the
// system's.
#include <sys/stat.h>
#include <sys/types.h>

struct SystemCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    // Opens `path` from the folder handle `dir`.
    int (*openat)(int dir, const char* path, int flags, mode_t mode);
    // Like openat, but any symbolic link met on the way, magic ones included, fails with ELOOP
    // (openat2 with RESOLVE_NO_SYMLINKS); ENOSYS where the system has no openat2.
    int (*openNoLinks)(int dir, const char* path, int flags);
    ssize_t (*read)(int fd, void* buffer, size_t count);
    ssize_t (*write)(int fd, const void* buffer, size_t count);
    off_t (*lseek)(int fd, off_t offset, int whence);
    int (*fstat)(int fd, struct stat* info);
    int (*lstat)(const char* path, struct stat* info);
    ssize_t (*readlinkat)(int dir, const char* path, char* buffer, size_t size);
    int (*access)(const char* path, int mode);
    // Sets the file status flags (F_SETFL).
    int (*setfl)(int fd, int flags);
    int (*flock)(int fd, int operation);
    // Reserves space; -1 with errno like the others (EOPNOTSUPP where the file system cannot).
    int (*fallocate)(int fd, off_t offset, off_t length);
    int (*ftruncate)(int fd, off_t length);
    int (*fsync)(int fd);
    int (*fchmod)(int fd, mode_t mode);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*close)(int fd);
    int (*renameat2)(int fromDir, const char* from, int toDir, const char* to, unsigned flags);
    int (*unlinkat)(int dir, const char* path, int flags);
    // Extended attributes (an ACL among them) of the file a handle is on, also an O_PATH one.
    ssize_t (*flistxattr)(int fd, char* names, size_t size);
    ssize_t (*fgetxattr)(int fd, const char* name, void* value, size_t size);
    int (*fsetxattr)(int fd, const char* name, const void* value, size_t size, int flags);
    char* (*getcwd)(char* buffer, size_t size);

    // The calls in force.
    static SystemCalls& Current();
    // The system's own calls.
    static const SystemCalls& System();
};
