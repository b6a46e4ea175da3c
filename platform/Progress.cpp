#include "Progress.h"

#include "ModalHost.h"

CProgress::CProgress(CDialog* owner, const std::string& text, std::uint64_t total,
                     std::uint64_t shownFrom, Cancel cancel)
    : m_total(total) {
    if (total >= shownFrom)
        m_window = ModalHost::Current().BeginProgress(owner, text, cancel == Cancel::Offered);
}

CProgress::~CProgress() = default;

bool CProgress::Step(std::uint64_t done) {
    return !m_window || m_window->Step(done, m_total);
}
