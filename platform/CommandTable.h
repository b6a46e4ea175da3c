#pragma once
// A window class's command table: which handler answers which notification of which of its
// own controls (`Window::Id`, the enum of the window's IDs).
#include <initializer_list>
#include <vector>

enum class Notify {
    Command,     // a button, a menu item or a key that stands for a command
    DoubleClick, // a double click on a list box
    Change,      // the user changed an edit's text
    SelChange,   // the user chose another item of a drop-down list
};

template <class Window> class CCommandTable {
public:
    struct Entry {
        Notify notify;
        typename Window::Id id;
        void (Window::*handler)();
    };

    CCommandTable(std::initializer_list<Entry> entries) : m_entries(entries) {}

    // Runs the handler of (notify, id) on `window`; false when the table has none.
    bool Dispatch(Window& window, Notify notify, typename Window::Id id) const {
        for (const Entry& entry : m_entries)
            if (entry.notify == notify && entry.id == id) {
                (window.*entry.handler)();
                return true;
            }
        return false;
    }

    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};
