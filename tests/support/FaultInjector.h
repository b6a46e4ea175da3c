// SPDX-License-Identifier: MIT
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
#include <type_traits>
#include <utility>
#include <vector>

// The calls, their names and their stand-ins, made from the seam's list.
#define CORVEL_CALL_ENUMERATOR(member, systemName, result, parameters, on) member,
#define CORVEL_CALL_NAME(member, systemName, result, parameters, on) systemName,
#define CORVEL_CALL_STAND_IN(member, systemName, result, parameters, on)                           \
    calls.member = [](auto... arguments) {                                                         \
        return StandIn<Call::member, &SystemCalls::member, On::on>::Run(arguments...);             \
    };

class FaultInjector {
public:
    // The system calls, by the seam's member names.
    enum class Call { CORVEL_SYSTEM_CALLS(CORVEL_CALL_ENUMERATOR) };

    // The name the system gives a call, for reports.
    static const char* NameOf(Call call) {
        static constexpr const char* kNames[] = {CORVEL_SYSTEM_CALLS(CORVEL_CALL_NAME)};
        return kNames[static_cast<int>(call)];
    }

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
        CORVEL_SYSTEM_CALLS(CORVEL_CALL_STAND_IN)
        // The two whose failure does more than fail.
        calls.write = [](int fd, const void* buffer, size_t count) {
            return Write(fd, buffer, count);
        };
        calls.close = [](int fd) { return Close(fd); };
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

    // What a call acts on, as the seam's list says.
    enum class On { opens, handle, name, handleOrName, nothing };

    static const SystemCalls& System() { return SystemCalls::System(); }

    // The last of `arguments` of type T, or `otherwise`.
    template <typename T, typename... Arguments>
    static T LastOf(T otherwise, Arguments... arguments) {
        (
            [&](auto argument) {
                if constexpr (std::is_same_v<decltype(argument), T>)
                    otherwise = argument;
            }(arguments),
            ...);
        return otherwise;
    }

    // The descriptor a call is given first, or -1.
    template <typename First, typename... Rest> static int FirstHandle(First first, Rest...) {
        if constexpr (std::is_same_v<First, int>)
            return first;
        else
            return -1;
    }
    static int FirstHandle() { return -1; }

    // What a call that fails returns.
    template <typename Result> static Result Failed() {
        if constexpr (std::is_pointer_v<Result>)
            return nullptr;
        else
            return -1;
    }

    // The stand-in for a call that fails as told and otherwise makes the system's call.
    template <Call call, auto member, On on,
              typename = std::remove_cvref_t<decltype(std::declval<SystemCalls&>().*member)>>
    struct StandIn;
    template <Call call, auto member, On on, typename Result, typename... Parameters>
    struct StandIn<call, member, on, SystemCall<Result(Parameters...)>> {
        static Result Run(Parameters... arguments) {
            const char* path = LastOf<const char*>("", arguments...);
            if constexpr (on == On::opens) {
                const int flags = LastOf<int>(0, arguments...);
                if (Fails(call, -1, path, (flags & O_EXCL) != 0, (flags & O_PATH) != 0))
                    return -1;
                return Opened((System().*member)(arguments...), path, flags);
            } else {
                const int fd =
                    on == On::handle || on == On::handleOrName ? FirstHandle(arguments...) : -1;
                if (Fails(call, fd, on == On::name || on == On::handleOrName ? path : ""))
                    return Failed<Result>();
                return (System().*member)(arguments...);
            }
        }
    };

    // Records the call; true when it is the one to fail, with errno set. An open says itself
    // whether it opens a handle that only names a file; other calls are on the file they name
    // or are given a handle on.
    static bool Fails(Call call, int fd, const char* path = "", bool replacement = false,
                      std::optional<bool> handleOnly = std::nullopt) {
        FaultInjector& self = *s_current;
        if (!self.m_bArmed)
            return false;
        Record record{call, path, replacement, handleOnly.value_or(false)};
        // A name under /proc/self/fd stands for the file open there.
        if (HandleOf(path) >= 0)
            fd = HandleOf(path);
        if (const auto file = self.m_files.find(fd); file != self.m_files.end()) {
            record.path = file->second.path;
            record.replacement = record.replacement || file->second.replacement;
            if (!handleOnly)
                record.handleOnly = file->second.handleOnly;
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

    // A failed close still releases the descriptor.
    static int Close(int fd) {
        const bool fails = Fails(Call::close, fd);
        s_current->m_files.erase(fd);
        const int result = System().close(fd);
        if (fails)
            errno = s_current->m_fault->error;
        return fails ? -1 : result;
    }

    // A short write stores half of the bytes, and the write after it fails.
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

#undef CORVEL_CALL_ENUMERATOR
#undef CORVEL_CALL_NAME
#undef CORVEL_CALL_STAND_IN
