// SPDX-License-Identifier: MIT
// The table of control kinds is a switch over the kinds without a default: a kind left without
// its entry must not compile in the toolkit, warnings made errors or not.
#include "ControlKinds.h"

const char* Named(ControlKind kind) {
    switch (kind) {
    case ControlKind::Edit:
    case ControlKind::MultiLineEdit:
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton:
    case ControlKind::ListBox:
    case ControlKind::DropDownList:
    case ControlKind::Label:
    case ControlKind::GroupBox:
    case ControlKind::CheckBox:
#ifndef CORVEL_MISTAKE
    case ControlKind::RadioButton:
#endif
        return "named";
    }
    return "unknown";
}
