// SPDX-License-Identifier: MIT
#pragma once
// Dialog and menu templates: the layout of each window in dialog units, as the resources
// in res/ describe it. Texts here are UTF-8; the toolkit shows them as they are.
#include "ControlId.h"
#include "ControlKinds.h"

#include <initializer_list>
#include <type_traits>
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

// The templates of the window whose ID class is `Window`: they hold its own IDs only, and a
// control named by an ID is of the kind its ID says.
template <class Window> struct ControlTemplateOf : ControlTemplate {
    template <class IdWindow, ControlKind Kind>
    ControlTemplateOf(ControlIdOf<IdWindow, Kind> named, const char* shown, int left, int top,
                      int width, int height, unsigned bits = 0, const char* screenName = nullptr)
        : ControlTemplate{IdNumber(named), Kind,   shown, left,      top,
                          width,           height, bits,  screenName} {
        static_assert(std::is_same_v<IdWindow, Window>,
                      "a template holds only its own window's IDs");
    }
    // A control that nothing addresses: a label or a group box.
    ControlTemplateOf(ControlKind unnamed, const char* shown, int left, int top, int width,
                      int height, unsigned bits = 0)
        : ControlTemplate{kNoId, unnamed, shown, left, top, width, height, bits} {}
};

// A menu item gives one of the window's commands; an empty one is a separator.
template <class Window> struct MenuItemTemplateOf : MenuItemTemplate {
    MenuItemTemplateOf() : MenuItemTemplate{kNoId} {}
    template <class Command>
    MenuItemTemplateOf(Command command, const char* shown)
        : MenuItemTemplate{IdNumber(command), shown} {
        static_assert(std::is_base_of_v<WindowIds<Window>, Command>,
                      "a template holds only its own window's IDs");
        static_assert(CommandOf<Command, Window>, "a menu item gives a command");
    }
};

template <class Window> struct MenuTemplateOf : MenuTemplate {
    MenuTemplateOf(const char* popup, std::initializer_list<MenuItemTemplateOf<Window>> entries)
        : MenuTemplate{popup, {entries.begin(), entries.end()}} {}
};

template <class Window> struct AcceleratorTemplateOf : AcceleratorTemplate {
    template <class Command>
    AcceleratorTemplateOf(const char* sequence, Command command)
        : AcceleratorTemplate{sequence, IdNumber(command)} {
        static_assert(std::is_base_of_v<WindowIds<Window>, Command>,
                      "a template holds only its own window's IDs");
        static_assert(CommandOf<Command, Window>, "a key gives a command");
    }
};

template <class Window> struct DialogTemplateOf : DialogTemplate {
    DialogTemplateOf(int resource, const char* title, const char* face, int points, int width,
                     int height, const MenuTemplateOf<Window>* menuBar, bool minimizable,
                     std::initializer_list<ControlTemplateOf<Window>> controlList,
                     std::initializer_list<AcceleratorTemplateOf<Window>> keyList = {})
        : DialogTemplate{resource,
                         title,
                         face,
                         points,
                         width,
                         height,
                         menuBar,
                         minimizable,
                         {controlList.begin(), controlList.end()},
                         {keyList.begin(), keyList.end()}} {}
};
