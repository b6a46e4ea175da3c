// SPDX-License-Identifier: MIT
#include "RateList.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <sys/mman.h>
#include <utility>

namespace {

void RequireTextRoom(std::size_t bytes) {
    if (bytes > CRateList::kMaxTextBytes)
        throw std::bad_alloc();
}

// Text of megabytes asks to be backed by huge pages where its buffer covers them whole: filling
// 30 MB page by page costs 7,500 page faults, which on a virtual machine take longer than the
// decoding itself. Only a wish; nothing changes when it is refused.
void AskForHugePages(char* text, std::size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    // The start is rounded up and the end down to 2 MiB boundaries, so only whole huge pages
    // inside the buffer are named. A 5 MiB buffer at address 1 MiB gives 2 MiB to 6 MiB. A buffer
    // that covers no whole one gives an end at or below the start, and no call is made.
    const auto begin = (reinterpret_cast<std::uintptr_t>(text) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(text) + size) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)text;
    (void)size;
#endif
}

} // namespace

template <class T> T* CRateList::HugePageAllocator<T>::allocate(std::size_t count) {
    T* block = std::allocator<T>().allocate(count);
    AskForHugePages(reinterpret_cast<char*>(block), count * sizeof(T));
    return block;
}

template <class T> void CRateList::HugePageAllocator<T>::deallocate(T* block, std::size_t count) {
    std::allocator<T>().deallocate(block, count);
}

// The member bodies are visible only here, so the index vector's element type must be instantiated
// here for other sources to link.
template struct CRateList::HugePageAllocator<std::uint32_t>;

CRateList::CRateList(std::initializer_list<std::string_view> entries) {
    for (const std::string_view entry : entries)
        push_back(entry);
}

std::string_view CRateList::at(std::size_t index) const {
    if (index >= size())
        throw std::out_of_range("rate list index");
    return (*this)[index];
}

// The copy's room is exactly its text, pending bytes included, so its next non-empty append grows
// the buffer.
CRateList::CRateList(const CRateList& other)
    : m_text(std::make_unique_for_overwrite<char[]>(other.m_textSize)),
      m_textSize(other.m_textSize), m_textCapacity(other.m_textSize), m_ends(other.m_ends) {
    if (m_textSize > 0)
        std::memcpy(m_text.get(), other.m_text.get(), m_textSize);
}

CRateList::CRateList(CRateList&& other) noexcept
    : m_text(std::move(other.m_text)), m_textSize(std::exchange(other.m_textSize, 0)),
      m_textCapacity(std::exchange(other.m_textCapacity, 0)), m_ends(std::move(other.m_ends)) {
    other.m_ends.clear();
}

// The parameter is already a copy or a moved-from list, so running out of memory happens before
// this list changes. Its old buffers go when the parameter is destroyed.
CRateList& CRateList::operator=(CRateList other) noexcept {
    std::swap(m_text, other.m_text);
    std::swap(m_textSize, other.m_textSize);
    std::swap(m_textCapacity, other.m_textCapacity);
    std::swap(m_ends, other.m_ends);
    return *this;
}

bool CRateList::operator==(const CRateList& other) const {
    // The ends must match as well as the bytes: "ab", "c" and "a", "bc" hold the same text but end
    // at 2, 3 and 1, 3.
    return m_ends == other.m_ends && m_textSize == other.m_textSize &&
           (m_textSize == 0 || std::memcmp(m_text.get(), other.m_text.get(), m_textSize) == 0);
}

void CRateList::RequireRoom(std::size_t bytes) const {
    if (size() == kMaxEntries)
        throw std::bad_alloc();
    RequireTextRoom(m_textSize + bytes);
}

void CRateList::push_back(std::string_view entry) {
    AppendPending(entry);
    try {
        // A failed commit would leave the entry's bytes behind the last end, where the next entry
        // would take them in.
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
    if (entry.size() > m_textCapacity - m_textSize)
        GrowText(entry.size());
    // This is the last step that can throw; the text moves only after it, so a failure leaves the
    // entries as they were. The 0 holds the place until the end is known.
    m_ends.insert(m_ends.begin() + static_cast<std::ptrdiff_t>(index), 0);
    const std::uint32_t begin = index == 0 ? 0 : m_ends[index - 1];
    char* at = m_text.get() + begin;
    if (!entry.empty()) {
        std::memmove(at + entry.size(), at, m_textSize - begin);
        std::memcpy(at, entry.data(), entry.size());
    }
    m_textSize += entry.size();
    // Inserting "xyz" at 1 into ends 2, 4 gives 2, 0, 4, then 2, 2, 4, and adding 3 from the new
    // entry on gives 2, 5, 7.
    m_ends[index] = begin;
    for (std::size_t i = index; i < m_ends.size(); ++i)
        m_ends[i] += static_cast<std::uint32_t>(entry.size());
}

// The index must be below size(); it is not checked. Erasing entry 1 from ends 2, 5, 7 closes a
// gap of 3 bytes and leaves 2, 4.
void CRateList::erase(std::size_t index) {
    const std::uint32_t begin = index == 0 ? 0 : m_ends[index - 1];
    const std::uint32_t length = m_ends[index] - begin;
    char* at = m_text.get() + begin;
    if (length > 0)
        std::memmove(at, at + length, m_textSize - begin - length);
    m_textSize -= length;
    m_ends.erase(m_ends.begin() + static_cast<std::ptrdiff_t>(index));
    for (std::size_t i = index; i < m_ends.size(); ++i)
        m_ends[i] -= length;
}

void CRateList::DiscardPending() {
    // Committed text stops at the last end, so cutting back to it drops just the pending bytes.
    m_textSize = m_ends.empty() ? 0 : m_ends.back();
}

void CRateList::ReserveText(std::size_t bytes) {
    RequireTextRoom(bytes);
    if (bytes > m_textCapacity)
        MoveTextTo(bytes);
}

void CRateList::ReserveEntries(std::size_t count) {
    m_ends.reserve(std::min(count, kMaxEntries));
}

void CRateList::FitEntries() {
    if (m_ends.capacity() > 2 * m_ends.size())
        m_ends.shrink_to_fit();
}

void CRateList::GrowText(std::size_t more) {
    RequireTextRoom(m_textSize + more);
    // Doubling keeps repeated appends from copying the text each time. The cap still leaves enough
    // room, as the needed size was checked against it first.
    MoveTextTo(std::min(std::max(m_textSize + more, 2 * m_textCapacity), kMaxTextBytes));
}

void CRateList::MoveTextTo(std::size_t capacity) {
    auto text = std::make_unique_for_overwrite<char[]>(capacity);
    // Asked before the copy below first touches the new pages.
    AskForHugePages(text.get(), capacity);
    if (m_textSize > 0)
        std::memcpy(text.get(), m_text.get(), m_textSize);
    // The old buffer is released only now, so a failed allocation leaves the text intact. Pointers
    // and views into the old text end here.
    m_text = std::move(text);
    m_textCapacity = capacity;
}
