#include "ModalHost.h"

#include "QtModalHost.h"

namespace {

ModalHost* g_pInstalled = nullptr;

} // namespace

ModalHost& ModalHost::Current() {
    static QtModalHost real;
    return g_pInstalled ? *g_pInstalled : real;
}

ScopedModalHost::ScopedModalHost(ModalHost& host) : m_pPrevious(g_pInstalled) {
    g_pInstalled = &host;
}

ScopedModalHost::~ScopedModalHost() {
    g_pInstalled = m_pPrevious;
}
