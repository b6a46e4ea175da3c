// SPDX-License-Identifier: MIT
#pragma once
// Puts the test's own stand-ins for the program's system calls in place for a scope: they are
// set through Calls() and the system's come back at the end of the scope, also when the test
// fails on its way there.
#include "SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

class ScopedSystemCalls {
public:
    ScopedSystemCalls() : m_saved(SystemCalls::Current()) {}
    ~ScopedSystemCalls() { SystemCalls::Current() = m_saved; }
    ScopedSystemCalls(const ScopedSystemCalls&) = delete;
    ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;

    // The calls in force, to be patched.
    SystemCalls& Calls() { return SystemCalls::Current(); }

private:
    SystemCalls m_saved;
};

// A full disk for the scope. Each write it meets stores what room is left (none unless given)
// and, once that is used, fails with ENOSPC; the writes it does not meet go to disk.
class FullDisk : public ScopedSystemCalls {
public:
    enum class Meets {
        EveryWrite,
        // Only the writes into a new file's scratch copy (".corvel-…"): a copy kept aside, or
        // a file written in place, still fits.
        ScratchCopies,
    };

    explicit FullDisk(Meets meets = Meets::EveryWrite, size_t room = 0) {
        s_meets = meets;
        s_room = room;
        Calls().write = [](int fd, const void* buffer, size_t count) {
            return Write(fd, buffer, count);
        };
    }

private:
    static ssize_t Write(int fd, const void* buffer, size_t count) {
        if (s_meets == Meets::ScratchCopies && !IsScratchCopy(fd))
            return SystemCalls::System().write(fd, buffer, count);
        if (s_room == 0) {
            errno = ENOSPC;
            return -1;
        }
        const ssize_t stored = SystemCalls::System().write(fd, buffer, std::min(count, s_room));
        if (stored > 0)
            s_room -= static_cast<size_t>(stored);
        return stored;
    }
    static bool IsScratchCopy(int fd) {
        const std::filesystem::path written =
            std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd));
        return written.filename().native().find(".corvel-") != std::string::npos;
    }

    static inline Meets s_meets = Meets::EveryWrite;
    static inline size_t s_room = 0;
};
