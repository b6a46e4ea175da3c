// SPDX-License-Identifier: MIT
#pragma once
// What a screen reader reads for a window's controls, through Qt's accessibility interfaces,
// in UTF-8. Read at the moment of asking, as a screen reader reads a control it comes to.
#include "Dialog.h"

#include <string>
#include <type_traits>
#include <vector>

std::string AccessibleName(const CDialog& dialog, int id);
std::string AccessibleDescription(const CDialog& dialog, int id);
// The names of the objects in the window, controls and the items inside them, that a screen
// reader is told have the keyboard.
std::vector<std::string> FocusedObjects(const CDialog& dialog);

template <class Id>
std::string AccessibleName(const CDialogOf<Id>& dialog, std::type_identity_t<Id> id) {
    return AccessibleName(dialog, IdNumber(id));
}
template <class Id>
std::string AccessibleDescription(const CDialogOf<Id>& dialog, std::type_identity_t<Id> id) {
    return AccessibleDescription(dialog, IdNumber(id));
}
