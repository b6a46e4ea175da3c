// SPDX-License-Identifier: MIT
#pragma once
// Data exchange between a window's fields and its controls: inward (controls into fields)
// or outward (fields into controls), one binding at a time in the order DoDataExchange gives.

#include "ControlId.h"
#include "GbkText.h"
#include <string>
#include <type_traits>
// A window binds its controls through CDataExchangeOf, by its own IDs.

class CControl;
class CDialog;

class CDataExchange {
public:
    CDataExchange(CDialog& dialog, bool saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_dialog(dialog) {}

    const bool m_bSaveAndValidate;

private:
    template <class Id> friend class CDataExchangeOf;

    void Control(int id, CControl& control);
    void Text(int id, GbkText& value);
    void ListSelection(int id, GbkText& value);
    void ComboText(int id, GbkText& value);
    void Check(int id, bool& value);

    CDialog& m_dialog;
};

// A control object that reaches other controls of its window (`Object::Window`) is bound only
// in that window.
template <class Object, class Id>
concept BindableIn = !requires {
    typename Object::Window;
}
|| std::is_same_v<typename Object::Window, Id>;

// The data exchange of the window whose controls are the members of `Id`, each binding on a
// control of the kind it works on.
template <class Id> class CDataExchangeOf {
    using K = ControlKind;

public:
    explicit CDataExchangeOf(CDataExchange& exchange)
        : m_bSaveAndValidate(exchange.m_bSaveAndValidate), m_exchange(exchange) {}

    // Attaches a control object to its control, once: an object of the control's kind, and an
    // edit that reaches other controls of its window (CEditOf) only in that window.
    template <class Source, class Object> void Control(Source id, Object& control) {
        static_assert(std::is_base_of_v<WindowIds<Id>, Source>,
                      "a window names only its own controls");
        static_assert(BindableIn<Object, Id>,
                      "an edit that reaches another window's controls belongs in that window");
        static_assert(ControlOfKind<Source, Id, Object::kKind>,
                      "a control object is bound to a control of its kind");
        m_exchange.Control(IdNumber(id), control);
    }
    // The text of an edit or label.
    void Text(ItemOf<Id, K::Edit, K::Label> id, GbkText& value) {
        m_exchange.Text(id.Number(), value);
    }
    // A list box: inward the selected item's text ("" with none); outward the first item
    // that begins with the value is selected (an empty value leaves the selection as it is).
    void ListSelection(ItemOf<Id, K::ListBox> id, GbkText& value) {
        m_exchange.ListSelection(id.Number(), value);
    }
    // A drop-down list: inward its shown text; outward the same prefix selection.
    void ComboText(ItemOf<Id, K::DropDownList> id, GbkText& value) {
        m_exchange.ComboText(id.Number(), value);
    }
    // A check box or radio button: whether it is checked. Checking a radio button unchecks
    // the window's others.
    void Check(ItemOf<Id, K::CheckBox, K::RadioButton> id, bool& value) {
        m_exchange.Check(id.Number(), value);
    }

    const bool m_bSaveAndValidate;

private:
    CDataExchange& m_exchange;
};
