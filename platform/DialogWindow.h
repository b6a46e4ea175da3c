// SPDX-License-Identifier: MIT
#pragma once
// The widgets of one dialog, built from its template in dialog units. It hands every user
// action to its CDialog as a notification, and it alone reads and writes those widgets: each
// control keeps the kind it was built as, and an operation that the kind does not have raises.
#include "ControlKinds.h"

#include <QDialog>
#include <functional>
#include <map>
#include <vector>

class CDialog;
class QEventLoop;
class DialogUnits;
struct DialogTemplate;
struct MenuTemplate;
struct AcceleratorTemplate;
class TextEditor;
class TextListModel;

class DialogWindow : public QDialog {
public:
    DialogWindow(CDialog& owner, const DialogTemplate& dialogTemplate, QWidget* parent);

    // The dialog this window belongs to.
    CDialog& Owner() const { return m_owner; }

    // The widget of a control, for tests that look at it as the user sees it.
    QWidget& ItemOrThrow(int id) const;
    // The ID of the control that has the focus; kNoId when none of them has it.
    int FocusedId() const;

    // The text of an edit, button, label or group box, or a drop-down list's shown item.
    QString ItemText(int id) const;
    // Sets the text of an edit, button, label or group box as the program, not the user: no
    // change notification follows.
    void SetItemText(int id, const QString& text);
    // The text engine of a multi-line edit.
    TextEditor& Editor(int id) const;
    // Runs `change` as the program's own change of the controls: no change notification follows.
    void ChangeAsProgram(const std::function<void()>& change);
    void ShowItem(int id, bool show);
    // Whether the control was hidden, whether or not the window is shown.
    bool IsItemHidden(int id) const;
    void FocusItem(int id);

    // Edits.
    void SelectAllText(int id);
    // The selected text, whole or in part.
    QString SelectedText(int id) const;

    // Check boxes and radio buttons.
    bool IsChecked(int id) const;
    // Checking a radio button unchecks the window's others.
    void SetChecked(int id, bool checked);

    // List boxes.
    TextListModel& ListModel(int id) const;
    // The selected row; -1 with none.
    int SelectedRow(int id) const;
    // Selects `row` and scrolls it into view; a row outside the list leaves none selected.
    void SelectRow(int id, int row);

    // Drop-down lists.
    // Appends an item; returns its index.
    int AddComboItem(int id, const QString& text);
    QStringList ComboItems(int id) const;
    // Shows the item at `index`; -1 shows none.
    void SetComboIndex(int id, int index);

    // The window itself.
    void SetCaption(const QString& caption);
    QString Caption() const;
    // The window's icon, large and small, from the path of a PNG resource.
    void SetIcon(const QString& pngResource);
    // Shows or hides the window; hidden, it is no window of the desktop's until it shows again.
    void SetShown(bool show);
    bool IsShown() const;

    // Shows the window and takes all input until End.
    int RunModal();
    void End(int endCode);

    // Gives the focus to the first control in tab order.
    void FocusFirstControl();

    // Centres the window over its parent, or on the screen when it has none.
    void Centre();
    // Places the window at its template position: the top-left corner of the work area.
    void MoveToTemplatePosition();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        ControlKind kind; // which decides the operations it takes
        QWidget* widget;
        TextEditor* editor; // a multi-line edit's
    };

    // Returns the menu bar's height. A menu item shows the key of its command.
    int BuildMenu(const MenuTemplate& menu, const std::vector<AcceleratorTemplate>& keys,
                  int width);
    // The keys of commands that have no menu item.
    void BuildAccelerators(const DialogTemplate& dialogTemplate);
    void BuildControls(const DialogTemplate& dialogTemplate, const DialogUnits& units,
                       QWidget* face);

    const Item& ItemOf(int id) const;
    // The widget of a control of `kind`, as the type it was built as.
    template <typename Widget> Widget& As(int id, ControlKind kind, const char* operation) const;
    int IdOf(const QObject* widget) const;

    CDialog& m_owner;
    std::map<int, Item> m_items;
    bool m_bSettingText = false;
    QEventLoop* m_pLoop = nullptr;
};
