#pragma once
// The operating system calls behind the program's files. Tests put their own in place to make
// any one of them fail; the program uses the system's.
#include <sys/stat.h>
#include <sys/types.h>

struct SystemCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, size_t count);
    ssize_t (*write)(int fd, const void* buffer, size_t count);
    off_t (*lseek)(int fd, off_t offset, int whence);
    int (*fstat)(int fd, struct stat* info);
    int (*lstat)(const char* path, struct stat* info);
    ssize_t (*readlink)(const char* path, char* buffer, size_t size);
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
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
    char* (*getcwd)(char* buffer, size_t size);

    // The calls in force.
    static SystemCalls& Current();
    // The system's own calls.
    static const SystemCalls& System();
};
