#pragma once
// Puts the test's own stand-ins for the program's system calls in place for a scope: they are
// set through Calls() and the system's come back at the end of the scope, also when the test
// fails on its way there.
#include "SystemCalls.h"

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

// A new file's scratch copy (".corvel-…") meets a full disk while it is written; every other
// write, a copy kept aside among them, fits.
class ScratchFilesMeetAFullDisk : public ScopedSystemCalls {
public:
    ScratchFilesMeetAFullDisk() {
        Calls().write = [](int fd, const void* buffer, size_t count) -> ssize_t {
            const std::filesystem::path written =
                std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd));
            if (written.filename().native().find(".corvel-") != std::string::npos) {
                errno = ENOSPC;
                return -1;
            }
            return SystemCalls::System().write(fd, buffer, count);
        };
    }
};
