#pragma once
// Puts counting stand-ins for the program's system calls in place while it lives. While armed,
// it records every call the program makes and can make one of them, the n-th, fail with a
// chosen errno, as a failing disk would: a failed open opens nothing, a failed write stores
// nothing (or, for a short write, part of the bytes, with the next write failing), a failed
// close still releases the descriptor. Header-only, so that any test binary can use it.
#include "ScopedSystemCalls.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FaultInjector {
public:
    enum class Call {
        open,
        read,
        write,
        lseek,
        fstat,
        ftruncate,
        fsync,
        fchmod,
        close,
        renameat2,
        unlinkat,
        lstat,
        readlinkat,
        access,
        setfl,
        flock,
        fallocate,
        fchown,
        getcwd,
        openat,
        openNoLinks,
        flistxattr,
        fgetxattr,
        fsetxattr
    };

    struct Record {
        Call call;
        std::string path;         // as the program passed it to an open, rename or unlink, or
                                  // opened the file with; a name under /proc/self/fd stands for
                                  // the file open there
        bool replacement = false; // on the new file of a whole-file rewrite (created exclusively)
        bool handleOnly = false;  // opening, or on, a handle that only names a file (O_PATH)
    };

    struct Fault {
        std::size_t index; // into the calls made while armed
        int error;
        bool shortWrite = false; // the write stores half, and the next write fails
    };

    FaultInjector() {
        s_current = this;
        SystemCalls& calls = m_patched.Calls();
        calls.open = [](const char* path, int flags, mode_t mode) {
            if (Fails(Call::open, -1, path, (flags & O_EXCL) != 0))
                return -1;
            return Opened(System().open(path, flags, mode), path, flags);
        };
        calls.openat = [](int dir, const char* path, int flags, mode_t mode) {
            if (Fails(Call::openat, -1, path, (flags & O_EXCL) != 0, (flags & O_PATH) != 0))
                return -1;
            return Opened(System().openat(dir, path, flags, mode), path, flags);
        };
        calls.openNoLinks = [](int dir, const char* path, int flags) {
            if (Fails(Call::openNoLinks, -1, path, false, (flags & O_PATH) != 0))
                return -1;
            return Opened(System().openNoLinks(dir, path, flags), path, flags);
        };
        calls.read = [](int fd, void* buffer, size_t count) -> ssize_t {
            return Fails(Call::read, fd) ? -1 : System().read(fd, buffer, count);
        };
        calls.write = Write;
        calls.lseek = [](int fd, off_t offset, int whence) -> off_t {
            return Fails(Call::lseek, fd) ? -1 : System().lseek(fd, offset, whence);
        };
        calls.fstat = [](int fd, struct stat* info) {
            return Fails(Call::fstat, fd) ? -1 : System().fstat(fd, info);
        };
        calls.ftruncate = [](int fd, off_t length) {
            return Fails(Call::ftruncate, fd) ? -1 : System().ftruncate(fd, length);
        };
        calls.fsync = [](int fd) { return Fails(Call::fsync, fd) ? -1 : System().fsync(fd); };
        calls.fchmod = [](int fd, mode_t mode) {
            return Fails(Call::fchmod, fd) ? -1 : System().fchmod(fd, mode);
        };
        calls.close = [](int fd) {
            const bool fails = Fails(Call::close, fd);
            s_current->m_files.erase(fd);
            const int result = System().close(fd);
            if (fails)
                errno = s_current->m_fault->error;
            return fails ? -1 : result;
        };
        calls.renameat2 = [](int fromDir, const char* from, int toDir, const char* to,
                             unsigned flags) {
            return Fails(Call::renameat2, -1, to)
                       ? -1
                       : System().renameat2(fromDir, from, toDir, to, flags);
        };
        calls.unlinkat = [](int dir, const char* path, int flags) {
            return Fails(Call::unlinkat, -1, path) ? -1 : System().unlinkat(dir, path, flags);
        };
        calls.lstat = [](const char* path, struct stat* info) {
            return Fails(Call::lstat, -1, path) ? -1 : System().lstat(path, info);
        };
        calls.readlinkat = [](int dir, const char* path, char* buffer, size_t size) -> ssize_t {
            return Fails(Call::readlinkat, dir, path)
                       ? -1
                       : System().readlinkat(dir, path, buffer, size);
        };
        calls.flistxattr = [](int fd, char* names, size_t size) -> ssize_t {
            return Fails(Call::flistxattr, fd) ? -1 : System().flistxattr(fd, names, size);
        };
        calls.fgetxattr = [](int fd, const char* name, void* value, size_t size) -> ssize_t {
            return Fails(Call::fgetxattr, fd) ? -1 : System().fgetxattr(fd, name, value, size);
        };
        calls.fsetxattr = [](int fd, const char* name, const void* value, size_t size, int flags) {
            return Fails(Call::fsetxattr, fd) ? -1
                                              : System().fsetxattr(fd, name, value, size, flags);
        };
        calls.access = [](const char* path, int mode) {
            return Fails(Call::access, -1, path) ? -1 : System().access(path, mode);
        };
        calls.setfl = [](int fd, int flags) {
            return Fails(Call::setfl, fd) ? -1 : System().setfl(fd, flags);
        };
        calls.flock = [](int fd, int operation) {
            return Fails(Call::flock, fd) ? -1 : System().flock(fd, operation);
        };
        calls.fallocate = [](int fd, off_t offset, off_t length) {
            return Fails(Call::fallocate, fd) ? -1 : System().fallocate(fd, offset, length);
        };
        calls.fchown = [](int fd, uid_t owner, gid_t group) {
            return Fails(Call::fchown, fd) ? -1 : System().fchown(fd, owner, group);
        };
        calls.getcwd = [](char* buffer, size_t size) -> char* {
            return Fails(Call::getcwd, -1) ? nullptr : System().getcwd(buffer, size);
        };
    }
    ~FaultInjector() { s_current = nullptr; }
    FaultInjector(const FaultInjector&) = delete;
    FaultInjector& operator=(const FaultInjector&) = delete;

    // Starts recording afresh; `fault` names the call to fail, if any.
    void Arm(std::optional<Fault> fault) {
        m_calls.clear();
        m_fault = fault;
        m_bShortWritten = false;
        m_bArmed = true;
    }
    void Disarm() { m_bArmed = false; }

    const std::vector<Record>& Calls() const { return m_calls; }

private:
    struct FileState {
        std::string path;
        bool replacement;
        bool handleOnly;
    };

    static const SystemCalls& System() { return SystemCalls::System(); }

    // Records the call; true when it is the one to fail, with errno set.
    static bool Fails(Call call, int fd, const char* path = "", bool replacement = false,
                      bool handleOnly = false) {
        FaultInjector& self = *s_current;
        if (!self.m_bArmed)
            return false;
        Record record{call, path, replacement, handleOnly};
        // A name under /proc/self/fd stands for the file open there.
        if (HandleOf(path) >= 0)
            fd = HandleOf(path);
        if (const auto file = self.m_files.find(fd); file != self.m_files.end()) {
            record.path = file->second.path;
            record.replacement = record.replacement || file->second.replacement;
            record.handleOnly = file->second.handleOnly && call != Call::open;
        }
        self.m_calls.push_back(record);
        const bool fails = self.m_fault && (self.m_fault->index == self.m_calls.size() - 1 ||
                                            (call == Call::write && self.m_bShortWritten));
        if (fails)
            errno = self.m_fault->error;
        return fails;
    }

    // Remembers what an open opened while armed.
    static int Opened(int fd, const char* path, int flags) {
        FaultInjector& self = *s_current;
        if (fd >= 0 && self.m_bArmed) {
            FileState state{path, (flags & O_EXCL) != 0, (flags & O_PATH) != 0};
            // Opened again through a handle: the same file.
            if (const auto file = self.m_files.find(HandleOf(path)); file != self.m_files.end())
                state.path = file->second.path;
            self.m_files[fd] = state;
        }
        return fd;
    }

    static int HandleOf(const char* path) {
        constexpr std::string_view kHandles = "/proc/self/fd/";
        return std::string_view(path).starts_with(kHandles) ? std::atoi(path + kHandles.size())
                                                            : -1;
    }

    static ssize_t Write(int fd, const void* buffer, size_t count) {
        FaultInjector& self = *s_current;
        const bool shortOne = self.m_fault && self.m_fault->shortWrite && !self.m_bShortWritten &&
                              self.m_bArmed && self.m_fault->index == self.m_calls.size();
        if (shortOne) {
            Fails(Call::write, fd); // recorded as the failing call; it stores half
            self.m_bShortWritten = true;
            return System().write(fd, buffer, count > 1 ? count / 2 : count);
        }
        return Fails(Call::write, fd) ? -1 : System().write(fd, buffer, count);
    }

    static inline FaultInjector* s_current = nullptr;

    ScopedSystemCalls m_patched;
    std::vector<Record> m_calls;
    std::map<int, FileState> m_files;
    std::optional<Fault> m_fault;
    bool m_bShortWritten = false;
    bool m_bArmed = false;
};
