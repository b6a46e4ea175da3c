#pragma once
// Dialog and menu templates: the layout of each window in dialog units, as the resources
// in res/ describe it. Texts here are UTF-8; the toolkit shows them as they are.
#include "ControlId.h"
#include "ControlKinds.h"

#include <initializer_list>
#include <vector>

// Style bits of a control, as the templates name them.
enum ControlStyle : unsigned {
    kCentered = 1u << 0,    // centred text
    kAutoHScroll = 1u << 1, // an edit's text scrolls sideways; without it typing stops at the edge
    kReadOnly = 1u << 2,
    kHidden = 1u << 3,
    kVScroll = 1u << 4,
    kChecked = 1u << 5, // a check box or radio button checked to begin with
};

struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;
    int x, y, cx, cy;
    unsigned style = 0;
    // Name given to screen readers; when null, the control's own text.
    const char* accessibleName = nullptr;
};

struct MenuItemTemplate {
    int id; // kNoId: a separator
    const char* text = nullptr;
};

struct MenuTemplate {
    const char* popupText;
    std::vector<MenuItemTemplate> items;
};

// A key that gives a command, as Qt writes key sequences ("Ctrl+O"); a menu item shows the key
// of its command.
struct AcceleratorTemplate {
    const char* keys;
    int id;
};

struct DialogTemplate {
    int id;
    const char* caption;
    const char* fontFace;
    int pointSize;
    int cx, cy;
    const MenuTemplate* menu;
    bool minimizeBox; // also: a top-level window of its own, shown on the task bar
    std::vector<ControlTemplate> controls;
    std::vector<AcceleratorTemplate> accelerators = {};
};
