#pragma once
// Puts the test's own stand-ins for the program's system calls in place for a scope: they are
// set through Calls() and the system's come back at the end of the scope, also when the test
// fails on its way there.
#include "SystemCalls.h"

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
