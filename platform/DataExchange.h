#pragma once
// Data exchange between a window's fields and its controls: inward (controls into fields)
// or outward (fields into controls), one binding at a time in the order DoDataExchange gives.
#include "GbkText.h"

class CControl;
class CDialog;

class CDataExchange {
public:
    CDataExchange(CDialog& dialog, bool saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_dialog(dialog) {}

    // Attaches a control object to its control, once.
    void Control(int id, CControl& control);
    // The text of an edit or label.
    void Text(int id, GbkText& value);
    // A list box: inward the selected item's text ("" with none), the entry taken as text;
    // outward the first item that begins with the value is selected (an empty value leaves the
    // selection as it is).
    void ListSelection(int id, GbkText& value);
    // A drop-down list: inward its shown text; outward the same prefix selection.
    void ComboText(int id, GbkText& value);

    const bool m_bSaveAndValidate;

private:
    CDialog& m_dialog;
};
