// SPDX-License-Identifier: MIT
#include "ControlFactory.h"

#include "ControlViews.h"
#include "TextEditor.h"
#include "TextEditorPlugin.h"
#include "TextListModel.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <limits>
#include <stdexcept>

namespace {

using Kind = ControlKind;

// How many rows a list box places between two of the user's events: a fraction of a millisecond.
constexpr int kRowsPlacedAtOnce = 2000;

// Gives the horizontal part only; a single-line edit adds its vertical centring itself.
Qt::Alignment AlignmentOf(const ControlTemplate& control) {
    return (control.style & kCentered) ? Qt::AlignHCenter : Qt::AlignLeft;
}

Made NewEdit(const ControlTemplate& control, const Site& site) {
    auto* edit = new QLineEdit(site.face);
    // No cut at Qt's default of 32767 characters: an entry taken from a list item is edited
    // whole, however long.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setAlignment(AlignmentOf(control) | Qt::AlignVCenter);
    edit->setReadOnly(control.style & kReadOnly);
    // Without the scroll style, a validator limits what can be entered. The edit is its parent
    // because setValidator takes no ownership.
    if (!(control.style & kAutoHScroll))
        edit->setValidator(new FitWidthValidator(edit));
    // textEdited comes from the user's typing, not from setText, so filling the edit from code
    // sends no notification. The window as context ends the connection when it is destroyed.
    QObject::connect(edit, &QLineEdit::textEdited, site.window, site.notify);
    edit->installEventFilter(site.window);
    return edit;
}

Made NewMultiLineEdit(const ControlTemplate& control, const Site& site) {
    TextEditor& editor = NewTextEditor(site.face);
    // The cast is unchecked: the editor's widget must be a QAbstractScrollArea.
    auto& view = static_cast<QAbstractScrollArea&>(editor.Widget());
    view.setVerticalScrollBarPolicy((control.style & kVScroll) ? Qt::ScrollBarAlwaysOn
                                                               : Qt::ScrollBarAsNeeded);
    view.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    editor.SetTextFont(site.face->font());
    editor.SetReadOnly(control.style & kReadOnly);
    editor.SetChangeHandler(site.notify);
    view.installEventFilter(site.window);
    // A scroll area gets its mouse events on the viewport and its key events on itself, so the
    // window has to filter both.
    view.viewport()->installEventFilter(site.window);
    return {&view, &editor};
}

Made NewPushButton(const ControlTemplate& control, const Site& site) {
    auto* button = new QPushButton(TemplateText(control.text), site.face);
    // Both push button kinds are built here: DefaultPushButton gives setDefault(true), PushButton
    // gives setDefault(false).
    button->setDefault(control.kind == ControlKind::DefaultPushButton);
    // Set explicitly because Qt turns it on by itself only for buttons inside a QDialog.
    button->setAutoDefault(true);
    QObject::connect(button, &QPushButton::clicked, site.window, site.notify);
    return button;
}

Made NewListBox(const ControlTemplate&, const Site& site) {
    auto* view = new ListBoxView(site.face, site.notify);
    view->setModel(new TextListModel(view));
    view->setUniformItemSizes(true);
    // Qt's view places every row, a million of them too, before it paints; in batches it places
    // the first ones, paints, and places the rest between the user's events. Scrolled by pixel,
    // its scroll bar is set from the rows' height, not from a list of every row's place.
    view->setLayoutMode(QListView::Batched);
    view->setBatchSize(kRowsPlacedAtOnce);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // At scales such as 1.25 and 1.5 the inside of the view covers part of the style's frame;
    // a style-sheet border is drawn whole.
    view->setStyleSheet(QStringLiteral("QListView { border: 1px solid palette(mid); }"));
    return view;
}

Made NewDropDownList(const ControlTemplate&, const Site& site) {
    auto* combo = new QComboBox(site.face);
    // activated fires when the user picks an entry, even the current one again, and not when code
    // changes the selection.
    QObject::connect(combo, &QComboBox::activated, site.window, site.notify);
    return combo;
}

Made NewLabel(const ControlTemplate& control, const Site& site) {
    return new LabelView(TemplateText(control.text), AlignmentOf(control), site.face);
}

Made NewGroupBox(const ControlTemplate& control, const Site& site) {
    auto* group = new QGroupBox(TemplateText(control.text), site.face);
    // The frame runs through the middle of the title, so the template's rectangle is the
    // frame's and the controls placed inside it stay clear of its lines.
    group->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); margin-top: 0.5em; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 0.5em; padding: 0 2px; }"));
    // Beneath the controls placed inside it.
    group->lower();
    return group;
}

// Connects no notification, so a click changes only the button's own state. Radio buttons on the
// same face exclude one another by Qt's default, so checking one clears its siblings.
template <typename Button> Made NewCheckable(const ControlTemplate& control, const Site& site) {
    auto* button = new Button(TemplateText(control.text), site.face);
    button->setChecked(control.style & kChecked);
    return button;
}

} // namespace

Made NewControl(const ControlTemplate& control, const Site& site) {
    switch (control.kind) {
    case Kind::Edit:
        return NewEdit(control, site);
    case Kind::MultiLineEdit:
        return NewMultiLineEdit(control, site);
    case Kind::PushButton:
    case Kind::DefaultPushButton:
        return NewPushButton(control, site);
    case Kind::ListBox:
        return NewListBox(control, site);
    case Kind::DropDownList:
        return NewDropDownList(control, site);
    case Kind::Label:
        return NewLabel(control, site);
    case Kind::GroupBox:
        return NewGroupBox(control, site);
    case Kind::CheckBox:
        return NewCheckable<QCheckBox>(control, site);
    case Kind::RadioButton:
        return NewCheckable<QRadioButton>(control, site);
    }
    // Reached only when the kind matches none of the cases above; a new kind needs its own case
    // there.
    throw std::logic_error("a control template of no known kind");
}
