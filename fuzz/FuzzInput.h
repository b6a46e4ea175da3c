// SPDX-License-Identifier: MIT
#pragma once
// Splits a fuzzer's bytes into the arguments of the function under test: small numbers from the
// front, then pieces of text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : m_rest(reinterpret_cast<const char*>(data), size) {}

    // An integer from the next sizeof(T) bytes, zero-padded when the input runs out.
    template <class T> T Take() {
        T value{};
        const std::size_t n = std::min(sizeof(T), m_rest.size());
        std::memcpy(&value, m_rest.data(), n);
        m_rest.remove_prefix(n);
        return value;
    }

    // Text up to the next `separator` (not included), or all that is left.
    std::string_view Piece(char separator) {
        const std::size_t at = std::min(m_rest.find(separator), m_rest.size());
        const std::string_view piece = m_rest.substr(0, at);
        m_rest.remove_prefix(std::min(at + 1, m_rest.size()));
        return piece;
    }

    std::string_view Rest() const { return m_rest; }

private:
    std::string_view m_rest;
};
