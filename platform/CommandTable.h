// SPDX-License-Identifier: MIT
#pragma once
// A window class's command table: which handler answers which of its own controls and commands
// (`Window::Id`, the class of the window's IDs). An entry answers what its control's kind sends
// (a button's press, a list box's double click, an edit's change) or its command.
#include "ControlId.h"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

template <class Window> class CCommandTable {
public:
    using Id = typename Window::Id;

    struct Entry {
        template <class Source>
        Entry(Source source, void (Window::*run)())
            : notify(Sends(source)), id(source), handler(run) {
            static_assert(std::is_base_of_v<WindowIds<Id>, Source>,
                          "a window names only its own controls");
        }

        Notify notify;
        Id id;
        void (Window::*handler)();

    private:
        static constexpr Notify Sends(CommandIdOf<Id>) { return Notify::Command; }
        template <ControlKind Kind> static constexpr Notify Sends(ControlIdOf<Id, Kind>) {
            static_assert(KindEntry(Kind).sends, "a control of this kind sends no notification");
            return *KindEntry(Kind).sends;
        }
    };

    // A second entry for the same notification of the same control would never run: the table
    // refuses it. Tables are built when the program starts, so that every run, each test
    // program's too, stops there.
    CCommandTable(std::initializer_list<Entry> entries) : m_entries(entries) {
        for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry)
            for (auto later = entry + 1; later != m_entries.end(); ++later)
                if (later->notify == entry->notify && later->id == entry->id)
                    throw std::logic_error("a command table answers control or command " +
                                           std::to_string(entry->id.Number()) + " twice");
    }

    // Runs the handler of (notify, id) on `window`; false when the table has none.
    bool Dispatch(Window& window, Notify notify, Id id) const {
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
