// SPDX-License-Identifier: MIT
#pragma once
// A text that says one thing, named by `What`: a principal, a rate, a name pattern. Texts of
// different things do not convert into each other, and none is made from a bare text without
// saying which it is, so two of them cannot be swapped, nor given in the wrong order.
#include "GbkText.h"

#include <utility>

template <class What> struct TextOf {
    TextOf() = default;
    explicit TextOf(GbkText value) : text(std::move(value)) {}
    friend bool operator==(const TextOf&, const TextOf&) = default;

    GbkText text;
};
