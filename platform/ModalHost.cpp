// SPDX-License-Identifier: MIT
#include "ModalHost.h"

#include "Progress.h"
#include "QtModalHost.h"

namespace {

// Picks the host that answers modal moments: scopes nest by saving the previous pointer, so they
// must end in reverse order.
ModalHost* g_pInstalled = nullptr;

} // namespace

ModalHost& ModalHost::Current() {
    static QtModalHost real;
    return g_pInstalled ? *g_pInstalled : real;
}

std::unique_ptr<ProgressWindow> ModalHost::BeginProgress(CDialog*, const GbkText&, bool) {
    // CProgress takes null as never cancelled.
    return nullptr;
}

ScopedModalHost::ScopedModalHost(ModalHost& host) : m_pPrevious(g_pInstalled) {
    g_pInstalled = &host;
}

ScopedModalHost::~ScopedModalHost() {
    g_pInstalled = m_pPrevious;
}
