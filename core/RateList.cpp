#include "RateList.h"

#include <new>
#include <stdexcept>

namespace {

void RequireTextRoom(std::size_t bytes) {
    if (bytes > CRateList::kMaxTextBytes)
        throw std::bad_alloc();
}

} // namespace

CRateList::CRateList(std::initializer_list<std::string_view> entries) {
    for (const std::string_view entry : entries)
        push_back(entry);
}

std::string_view CRateList::at(std::size_t index) const {
    if (index >= size())
        throw std::out_of_range("rate list index");
    return (*this)[index];
}

bool CRateList::operator==(const CRateList& other) const {
    return m_ends == other.m_ends && m_text == other.m_text;
}

void CRateList::RequireRoom(std::size_t bytes) const {
    if (size() == kMaxEntries)
        throw std::bad_alloc();
    RequireTextRoom(m_text.size() + bytes);
}

void CRateList::push_back(std::string_view entry) {
    AppendPending(entry);
    try {
        CommitPending();
    } catch (...) {
        DiscardPending();
        throw;
    }
}

void CRateList::insert(std::size_t index, std::string_view entry) {
    if (index == size()) {
        push_back(entry);
        return;
    }
    RequireRoom(entry.size());
    const std::uint32_t begin = index == 0 ? 0 : m_ends[index - 1];
    m_text.insert(m_text.begin() + begin, entry.begin(), entry.end());
    try {
        m_ends.insert(m_ends.begin() + static_cast<std::ptrdiff_t>(index), begin);
    } catch (...) {
        m_text.erase(m_text.begin() + begin, m_text.begin() + begin + entry.size());
        throw;
    }
    for (std::size_t i = index; i < m_ends.size(); ++i)
        m_ends[i] += static_cast<std::uint32_t>(entry.size());
}

void CRateList::erase(std::size_t index) {
    const std::uint32_t begin = index == 0 ? 0 : m_ends[index - 1];
    const std::uint32_t length = m_ends[index] - begin;
    m_text.erase(m_text.begin() + begin, m_text.begin() + begin + length);
    m_ends.erase(m_ends.begin() + static_cast<std::ptrdiff_t>(index));
    for (std::size_t i = index; i < m_ends.size(); ++i)
        m_ends[i] -= length;
}

void CRateList::AppendPending(std::string_view bytes) {
    RequireTextRoom(m_text.size() + bytes.size());
    m_text.insert(m_text.end(), bytes.begin(), bytes.end());
}

void CRateList::CommitPending() {
    if (size() == kMaxEntries)
        throw std::bad_alloc();
    m_ends.push_back(static_cast<std::uint32_t>(m_text.size()));
}

void CRateList::DiscardPending() {
    m_text.resize(m_ends.empty() ? 0 : m_ends.back());
}

void CRateList::ReserveText(std::size_t bytes) {
    RequireTextRoom(bytes);
    m_text.reserve(bytes);
}
