// SPDX-License-Identifier: MIT
// What a window's controls take, each by its kind: an operation that the kind does not have
// raises.
#include "DialogWindow.h"

#include "ControlId.h"
#include "ControlViews.h"
#include "TextEditor.h"
#include "TextListModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <stdexcept>
#include <string>

namespace {

using Kind = ControlKind;

// A window class asked a control for something its kind does not have: a fault of the
// program, not of the user's input.
std::logic_error NotFor(int id, Kind kind, const char* operation) {
    // Returned rather than thrown, so that the `throw` stands at the caller and visibly ends that
    // path. `operation` completes the sentence, as in "it has no rows".
    return std::logic_error("control " + std::to_string(id) + " is " + KindEntry(kind).name +
                            ": it has no " + operation);
}

} // namespace

// The lookups by ID in this file go through here, so an unknown ID raises instead of giving a null
// widget. The reference stays good while other entries are added, as a std::map does not move its
// elements.
const DialogWindow::Item& DialogWindow::ItemOf(int id) const {
    const auto found = m_items.find(id);
    if (found == m_items.end())
        throw std::logic_error("no control " + std::to_string(id) + " in this dialog");
    return found->second;
}

template <typename Widget>
Widget& DialogWindow::As(int id, Kind kind, const char* operation) const {
    // The cast below is unchecked: the kind comparison is all that vouches for it. A caller must
    // therefore name a `Widget` that controls of `kind` really are built as, or one of its base
    // classes.
    const Item& item = ItemOf(id);
    if (item.kind != kind)
        throw NotFor(id, item.kind, operation);
    return *static_cast<Widget*>(item.widget);
}

QWidget& DialogWindow::ItemOrThrow(int id) const {
    return *ItemOf(id).widget;
}

// Compares addresses, so a widget nested inside a control does not match, nor does null; both give
// kNoId. eventFilter relies on this to pass over widgets that are no named control.
int DialogWindow::IdOf(const QObject* widget) const {
    for (const auto& [id, item] : m_items)
        if (item.widget == widget)
            return id;
    return kNoId;
}

int DialogWindow::FocusedId() const {
    // Qt remembers the focus widget of a window even while another window is active, so the answer
    // does not depend on this one being in front.
    return IdOf(focusWidget());
}

QString DialogWindow::ItemText(int id) const {
    const Item& item = ItemOf(id);
    // There is no default case, so a compiler that warns about switches can point out a kind left
    // unhandled.
    switch (item.kind) {
    case Kind::Edit:
        return static_cast<QLineEdit*>(item.widget)->text();
    case Kind::MultiLineEdit: {
        // The bytes of all runs are joined before decoding, so a UTF-8 character divided between
        // two runs would still come out whole.
        std::string text;
        item.editor->ForEachRun(0, item.editor->Length(),
                                [&](std::string_view run) { text += run; });
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case Kind::PushButton:
    case Kind::DefaultPushButton:
        return static_cast<QPushButton*>(item.widget)->text();
    case Kind::DropDownList:
        return static_cast<QComboBox*>(item.widget)->currentText();
    case Kind::Label:
        return static_cast<QLabel*>(item.widget)->text();
    case Kind::GroupBox:
        return static_cast<QGroupBox*>(item.widget)->title();
    case Kind::CheckBox:
    case Kind::RadioButton:
        return static_cast<QAbstractButton*>(item.widget)->text();
    case Kind::ListBox:
        break;
    }
    throw NotFor(id, item.kind, "text");
}

void DialogWindow::SetItemText(int id, const QString& text) {
    const Item& item = ItemOf(id);
    // The callbacks made in BuildControls see this flag and stay silent. The rollback restores the
    // former value on every way out, the throw included; within ChangeAsProgram that value is
    // true, so the changes after this one stay silent too.
    const QScopedValueRollback setting(m_bSettingText, true);
    switch (item.kind) {
    case Kind::Edit: {
        auto* edit = static_cast<QLineEdit*>(item.widget);
        edit->setText(text);
        // setText leaves the cursor at the end, which would scroll a long text out of view; from
        // position 0 its beginning shows.
        edit->setCursorPosition(0);
        return;
    }
    case Kind::MultiLineEdit: {
        // The view passed to SetText points into this array, so the array needs a name that
        // outlives the call. The size is in bytes, not characters.
        const QByteArray utf8 = text.toUtf8();
        item.editor->SetText(
            std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
        return;
    }
    case Kind::PushButton:
    case Kind::DefaultPushButton:
        return static_cast<QPushButton*>(item.widget)->setText(text);
    case Kind::Label:
        return static_cast<QLabel*>(item.widget)->setText(text);
    case Kind::GroupBox:
        return static_cast<QGroupBox*>(item.widget)->setTitle(text);
    case Kind::CheckBox:
    case Kind::RadioButton:
        return static_cast<QAbstractButton*>(item.widget)->setText(text);
    // A drop-down list's text can be read but not set: it follows from the item that SetComboIndex
    // shows.
    case Kind::ListBox:
    case Kind::DropDownList:
        break;
    }
    throw NotFor(id, item.kind, "text to set");
}

// This sets no flag itself; a change through the returned editor that must not notify belongs
// inside ChangeAsProgram.
TextEditor& DialogWindow::Editor(int id) const {
    const Item& item = ItemOf(id);
    if (item.kind != Kind::MultiLineEdit)
        throw NotFor(id, item.kind, "editor");
    return *item.editor;
}

void DialogWindow::ShowItem(int id, bool show) {
    ItemOrThrow(id).setVisible(show);
}

bool DialogWindow::IsItemHidden(int id) const {
    // isHidden tells of the control's own state; isVisible would be false for every control while
    // the window is hidden.
    return ItemOrThrow(id).isHidden();
}

void DialogWindow::FocusItem(int id) {
    // With this reason a single-line edit keeps its selection and cursor; the Tab reason that
    // FocusFirstControl gives makes Qt select the whole text.
    ItemOrThrow(id).setFocus(Qt::OtherFocusReason);
}

void DialogWindow::SelectAllText(int id) {
    const Item& item = ItemOf(id);
    if (item.kind == Kind::Edit)
        static_cast<QLineEdit*>(item.widget)->selectAll();
    else if (item.kind == Kind::MultiLineEdit)
        item.editor->SelectAll();
    else
        throw NotFor(id, item.kind, "text to select");
}

// With nothing selected the result is an empty string; only a kind without selectable text raises.
QString DialogWindow::SelectedText(int id) const {
    const Item& item = ItemOf(id);
    if (item.kind == Kind::Edit)
        return static_cast<QLineEdit*>(item.widget)->selectedText();
    if (item.kind == Kind::MultiLineEdit) {
        const std::string text = item.editor->SelectedText();
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    throw NotFor(id, item.kind, "text to select");
}

bool DialogWindow::IsChecked(int id) const {
    const Item& item = ItemOf(id);
    if (item.kind != Kind::CheckBox && item.kind != Kind::RadioButton)
        throw NotFor(id, item.kind, "check");
    return static_cast<QAbstractButton*>(item.widget)->isChecked();
}

void DialogWindow::SetChecked(int id, bool checked) {
    const Item& item = ItemOf(id);
    if (item.kind != Kind::CheckBox && item.kind != Kind::RadioButton)
        throw NotFor(id, item.kind, "check");
    // Qt does the unchecking of the other radio buttons, among those with the same parent. Under
    // that default rule, unchecking the checked one has no effect: check another instead.
    static_cast<QAbstractButton*>(item.widget)->setChecked(checked);
}

TextListModel& DialogWindow::ListModel(int id) const {
    return *static_cast<TextListModel*>(As<QListView>(id, Kind::ListBox, "rows").model());
}

int DialogWindow::SelectedRow(int id) const {
    const QModelIndexList selected =
        As<QListView>(id, Kind::ListBox, "rows").selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void DialogWindow::SelectRow(int id, int row) {
    auto& view = As<ListBoxView>(id, Kind::ListBox, "rows");
    // With 3 rows, 0 to 2 are selected and -1 or 3 clears the selection, so the -1 that
    // SelectedRow returns can be passed back. The check also guarantees a valid index below.
    if (row < 0 || row >= view.model()->rowCount()) {
        view.clearSelection();
        return;
    }
    const QModelIndex index = view.model()->index(row, 0);
    view.SelectOnly(index);
    view.scrollTo(index);
}

int DialogWindow::AddComboItem(int id, const QString& text) {
    auto& combo = As<QComboBox>(id, Kind::DropDownList, "items");
    combo.addItem(text);
    // The new item is the last, so its index is one less than the count: 0 for the first.
    return combo.count() - 1;
}

QStringList DialogWindow::ComboItems(int id) const {
    const auto& combo = As<QComboBox>(id, Kind::DropDownList, "items");
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

void DialogWindow::SetComboIndex(int id, int index) {
    As<QComboBox>(id, Kind::DropDownList, "items").setCurrentIndex(index);
}

void DialogWindow::ChangeAsProgram(const std::function<void()>& change) {
    // Only notifications sent before `change` returns are held back; anything it queues for later
    // runs after the flag is restored. The flag is also restored if `change` throws, and calls may
    // nest.
    const QScopedValueRollback setting(m_bSettingText, true);
    change();
}
