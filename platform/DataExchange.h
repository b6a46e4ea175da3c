#pragma once
// Data exchange between a window's fields and its controls: inward (controls into fields)
// or outward (fields into controls), one binding at a time in the order DoDataExchange gives.

#include "ControlId.h"
#include "GbkText.h"
#include <string>
// A window binds its controls through CDataExchangeOf, by its own IDs.

class CControl;
class CDialog;
template <class Id> class CEditOf;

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

// The data exchange of the window whose controls are the members of `Id`.
template <class Id> class CDataExchangeOf {
public:
    explicit CDataExchangeOf(CDataExchange& exchange)
        : m_bSaveAndValidate(exchange.m_bSaveAndValidate), m_exchange(exchange) {}

    // Attaches a control object to its control, once.
    void Control(Id id, CControl& control) { m_exchange.Control(IdNumber(id), control); }
    void Control(Id id, CEditOf<Id>& edit) { m_exchange.Control(IdNumber(id), edit); }
    // An edit that reaches the controls of another window does not belong in this one.
    template <class Other> void Control(Id, CEditOf<Other>&) = delete;
    // The text of an edit or label.
    void Text(Id id, GbkText& value) { m_exchange.Text(IdNumber(id), value); }
    // A list box: inward the selected item's text ("" with none); outward the first item
    // that begins with the value is selected (an empty value leaves the selection as it is).
    void ListSelection(Id id, GbkText& value) { m_exchange.ListSelection(IdNumber(id), value); }
    // A drop-down list: inward its shown text; outward the same prefix selection.
    void ComboText(Id id, GbkText& value) { m_exchange.ComboText(IdNumber(id), value); }
    // A check box or radio button: whether it is checked. Checking a radio button unchecks
    // the window's others.
    void Check(Id id, bool& value) { m_exchange.Check(IdNumber(id), value); }

    const bool m_bSaveAndValidate;

private:
    CDataExchange& m_exchange;
};
