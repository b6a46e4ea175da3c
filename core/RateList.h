// SPDX-License-Identifier: MIT
#pragma once
// The rate list in memory: the GBK text of all entries in one buffer and, for each entry, where
// its text ends. An entry costs its bytes and 4 bytes of index (8 at most while the index grows
// by doubling), never a heap block of its own, so a list of millions loads at the speed of its
// bytes.
//
// A list holds at most kMaxEntries entries and kMaxTextBytes bytes of text. Whatever would go
// beyond raises std::bad_alloc, reported as "内存不足。", and leaves the list as it was: no file
// can make the program take more than about 1.1 GiB for its list.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <vector>

class CRateList {
public:
    static constexpr std::size_t kMaxEntries = 16'000'000;
    static constexpr std::size_t kMaxTextBytes = std::size_t{1} << 30;

    // Yields each entry's text; a proxy iterator, as the texts are views made on the way.
    class const_iterator {
    public:
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const CRateList* list, std::size_t index) : m_list(list), m_index(index) {}
        std::string_view operator*() const { return (*m_list)[m_index]; }
        const_iterator& operator++() {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++m_index;
            return old;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }

    private:
        const CRateList* m_list = nullptr;
        std::size_t m_index = 0;
    };

    CRateList() = default;
    CRateList(std::initializer_list<std::string_view> entries);
    CRateList(const CRateList& other);
    CRateList(CRateList&& other) noexcept;
    CRateList& operator=(CRateList other) noexcept;
    ~CRateList() = default;
    // Any range of texts.
    template <class Range> explicit CRateList(const Range& entries) {
        for (const auto& entry : entries)
            push_back(entry);
    }

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    std::string_view operator[](std::size_t index) const {
        const std::uint32_t begin = index == 0 ? 0 : m_ends[index - 1];
        return {m_text.get() + begin, m_ends[index] - begin};
    }
    // Raises std::out_of_range for an index past the end.
    std::string_view at(std::size_t index) const;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    bool operator==(const CRateList& other) const;

    // Raises std::bad_alloc when one more entry of `bytes` would go beyond the cap.
    void RequireRoom(std::size_t bytes) const;
    void push_back(std::string_view entry);
    // Moves the text after `index` (a memmove of the list's bytes).
    void insert(std::size_t index, std::string_view entry);
    void erase(std::size_t index);

    // For decoders, which build an entry from the pieces a file delivers: AppendPending adds
    // text to an entry not yet in the list, CommitPending puts that entry at the end, and
    // DiscardPending drops it. Nothing else may change the list while an entry is pending.
    // Inline: a decoder calls them for every entry.
    void AppendPending(std::string_view bytes) {
        if (bytes.empty())
            return;
        if (bytes.size() > m_textCapacity - m_textSize)
            GrowText(bytes.size());
        std::memmove(m_text.get() + m_textSize, bytes.data(), bytes.size());
        m_textSize += bytes.size();
    }
    void CommitPending() {
        if (size() == kMaxEntries)
            throw std::bad_alloc();
        m_ends.push_back(static_cast<std::uint32_t>(m_textSize));
    }
    void DiscardPending();
    // The room after the text (TextCapacity() - TextSize() bytes), where a decoder may write
    // text directly.
    char* SpareText() { return m_text.get() + m_textSize; }
    // Makes the first `bytes` of the spare room pending text and commits entries that end at
    // `ends` (offsets into the text, rising, the last at the text's new end), which must not be
    // more than EntriesLeft().
    void AppendEntries(std::size_t bytes, std::span<const std::uint32_t> ends) {
        m_textSize += bytes;
        m_ends.insert(m_ends.end(), ends.begin(), ends.end());
    }
    std::size_t EntriesLeft() const { return kMaxEntries - size(); }
    // Room for `count` entries in all, so that a decoder that can tell how many a file holds
    // grows the index once, not by doubling; FitEntries gives back what such a guess left over
    // beyond twice the entries.
    void ReserveEntries(std::size_t count);
    void FitEntries();
    // The text buffer's size, pending bytes included, and its room; ReserveText makes room for
    // exactly `bytes` in all, so that a decoder can bound what the list takes.
    std::size_t TextSize() const { return m_textSize; }
    std::size_t TextCapacity() const { return m_textCapacity; }
    void ReserveText(std::size_t bytes);

private:
    // Room for `more` bytes beyond the text, at least doubling the room.
    void GrowText(std::size_t more);
    void MoveTextTo(std::size_t capacity);

    // Takes memory as std::allocator does and asks for huge pages for it, as for the text. Its
    // members are defined in RateList.cpp for the one type it serves: clang does not instantiate
    // a body written here, inside the list's class, and calls a function nobody defines.
    template <class T> struct HugePageAllocator {
        using value_type = T;
        HugePageAllocator() = default;
        template <class U> HugePageAllocator(const HugePageAllocator<U>&) {}
        T* allocate(std::size_t count);
        void deallocate(T* block, std::size_t count);
        bool operator==(const HugePageAllocator&) const = default;
    };

    // The text is held in a bare buffer: appending a short entry is then one memcpy.
    std::unique_ptr<char[]> m_text;
    std::size_t m_textSize = 0;
    std::size_t m_textCapacity = 0;
    std::vector<std::uint32_t, HugePageAllocator<std::uint32_t>> m_ends;
};
