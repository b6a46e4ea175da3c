#pragma once
// Control and command IDs. Each window names its own in an enum class with the numbers of its
// template; the toolkit underneath works with the numbers.
#include <type_traits>

// No control: one that is never addressed (a label, a group box), or a menu separator.
constexpr int kNoId = -1;

template <class Id>
concept ControlId = std::is_enum_v<Id> && !std::is_convertible_v<Id, int>;

// The number of an ID, as templates and the toolkit hold it.
template <ControlId Id> constexpr int IdNumber(Id id) {
    return static_cast<int>(id);
}
