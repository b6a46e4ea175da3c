// SPDX-License-Identifier: MIT
#pragma once
// The operating system calls behind the program's files. Tests put their own in place to make
// any one of them fail, or to change the file system between two of them; the program uses the
// system's.
#include <sys/stat.h>
#include <sys/types.h>
#include <type_traits>

// Every call of the seam, once: CALL(member, systemName, result, (parameters), on) for each,
// where `systemName` is what the system calls it (reports show it) and `on` says what the call
// acts on, for whoever watches the calls (the tests' fault injector):
// - opens: opens the file its name parameter names, with the flags in its last int parameter;
// - handle: the file its first parameter, a descriptor, is on;
// - name: the file its last name parameter names (a rename's new name);
// - handleOrName: the file its name parameter names from the folder its first parameter is on,
//   or, for an empty name, the file that parameter is on;
// - nothing: no file.
// The struct's members are made from this list, and so are the system's own calls (each the
// function of its member's name among the implementations) and the tests' list of the calls,
// their names and their counting stand-ins.
// clang-format off
#define CORVEL_SYSTEM_CALLS(CALL)                                                                  \
    CALL(open, "open", int, (const char* path, int flags, mode_t mode), opens)                     \
    /* Opens `path` from the folder handle `dir`. */                                               \
    CALL(openat, "openat", int, (int dir, const char* path, int flags, mode_t mode), opens)        \
    /* Like openat, but any symbolic link met on the way, magic ones included, fails with ELOOP    \
       (openat2 with RESOLVE_NO_SYMLINKS); ENOSYS where the system has no openat2. */              \
    CALL(openNoLinks, "openat2", int, (int dir, const char* path, int flags), opens)               \
    CALL(read, "read", ssize_t, (int fd, void* buffer, size_t count), handle)                      \
    CALL(write, "write", ssize_t, (int fd, const void* buffer, size_t count), handle)              \
    CALL(lseek, "lseek", off_t, (int fd, off_t offset, int whence), handle)                        \
    CALL(fstat, "fstat", int, (int fd, struct stat* info), handle)                                 \
    CALL(lstat, "lstat", int, (const char* path, struct stat* info), name)                         \
    CALL(readlinkat, "readlinkat", ssize_t,                                                        \
         (int dir, const char* path, char* buffer, size_t size), handleOrName)                     \
    CALL(access, "access", int, (const char* path, int mode), name)                                \
    /* Sets the file status flags (F_SETFL). */                                                    \
    CALL(setfl, "setfl", int, (int fd, int flags), handle)                                         \
    CALL(flock, "flock", int, (int fd, int operation), handle)                                     \
    /* Reserves space; -1 with errno like the others (EOPNOTSUPP where the file system cannot). */ \
    CALL(fallocate, "fallocate", int, (int fd, off_t offset, off_t length), handle)                \
    CALL(ftruncate, "ftruncate", int, (int fd, off_t length), handle)                              \
    CALL(fsync, "fsync", int, (int fd), handle)                                                    \
    /* Starts writing a range of a file to its disk, and returns at once (sync_file_range with    \
       SYNC_FILE_RANGE_WRITE): a hint, which makes no byte durable and whose failure is none. */  \
    CALL(startWriteBack, "sync_file_range", int, (int fd, off_t offset, off_t length), handle)     \
    /* Flushes the names of the folder a handle (also an O_PATH one) is on. */                     \
    CALL(syncFolder, "fsync (folder)", int, (int dir), handle)                                     \
    CALL(fchmod, "fchmod", int, (int fd, mode_t mode), handle)                                     \
    CALL(fchown, "fchown", int, (int fd, uid_t owner, gid_t group), handle)                        \
    CALL(close, "close", int, (int fd), handle)                                                    \
    CALL(renameat2, "renameat2", int,                                                              \
         (int fromDir, const char* from, int toDir, const char* to, unsigned flags), name)         \
    CALL(unlinkat, "unlinkat", int, (int dir, const char* path, int flags), name)                  \
    CALL(mkdirat, "mkdirat", int, (int dir, const char* path, mode_t mode), name)                  \
    /* Extended attributes (an ACL among them) of the file a handle is on, also an O_PATH one. */  \
    CALL(flistxattr, "flistxattr", ssize_t, (int fd, char* names, size_t size), handle)            \
    CALL(fgetxattr, "fgetxattr", ssize_t,                                                          \
         (int fd, const char* name, void* value, size_t size), handle)                             \
    CALL(fsetxattr, "fsetxattr", int,                                                              \
         (int fd, const char* name, const void* value, size_t size, int flags), handle)            \
    CALL(fremovexattr, "fremovexattr", int, (int fd, const char* name), handle)                    \
    CALL(getcwd, "getcwd", char*, (char* buffer, size_t size), nothing)
// clang-format on

struct SystemCalls;

// One call of the seam: the system's own, or a stand-in that a test wrote for it.
template <class Signature> class SystemCall;
template <class Result, class... Parameters> class SystemCall<Result(Parameters...)> {
public:
    // A stand-in is a lambda written for the call. A plain function is refused: another of the
    // system's with the same parameters (::stat for lstat) would be taken just as well.
    template <class StandIn> SystemCall(StandIn standIn) : m_call(standIn) {
        static_assert(std::is_class_v<StandIn>,
                      "a system call is replaced by a stand-in written for it, not a function");
    }

    Result operator()(Parameters... parameters) const { return m_call(parameters...); }

private:
    friend struct SystemCalls;
    struct Own {};
    constexpr SystemCall(Own, Result (*call)(Parameters...)) : m_call(call) {}

    Result (*m_call)(Parameters...);
};

struct SystemCalls {
#define CORVEL_SYSTEM_CALL_MEMBER(member, systemName, result, parameters, on)                      \
    SystemCall<result parameters> member;
    CORVEL_SYSTEM_CALLS(CORVEL_SYSTEM_CALL_MEMBER)
#undef CORVEL_SYSTEM_CALL_MEMBER

    // The calls in force.
    static SystemCalls& Current();
    // The system's own calls.
    static const SystemCalls& System();
};
