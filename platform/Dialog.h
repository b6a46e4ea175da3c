// SPDX-License-Identifier: MIT
#pragma once
// A modal dialog built from its template. Window classes derive from CDialogOf<Id>, with Id
// the class of their own controls and commands: they bind fields to controls in
// DoDataExchange, answer notifications through their command table and use the operations
// below by their own IDs only; no window class sees the widgets behind it.
#include "CommandTable.h"
#include "Constants.h"
#include "ControlId.h"
#include "DataExchange.h"
#include "DialogTemplate.h"
#include "GbkText.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

class CControl;
class DialogWindow;

class CDialog {
public:
    CDialog(const DialogTemplate& dialogTemplate, CDialog* parent);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Builds the window, runs its initialisation and runs it modally; returns its end code. A
    // dialog that ended during its initialisation is never shown.
    int DoModal();
    // The first half of DoModal: builds and initialises the window without running it, so a
    // test can drive it. The window is centred unless its initialisation failed.
    void Create();
    bool IsEnded() const { return m_bEnded; }
    int EndCode() const { return m_nEndCode; }
    int TemplateId() const;

    // Runs `handler` once the window is shown and taking input, at the same boundary as a
    // notification (a failure is reported and the window goes on).
    void PostCall(std::function<void()> handler);

    bool UpdateData(bool saveAndValidate = true);
    void EndDialog(int endCode);
    MessageAnswer MessageBox(const GbkText& text, const GbkText& caption,
                             MessageStyle type = MB_OK);

    // The window's icon, large and small, from the path of a PNG resource.
    void SetIcon(const char* iconResource);
    void SetWindowText(const GbkText& caption);
    GbkText GetWindowText() const;
    void ShowWindow(bool show);
    bool IsWindowVisible() const;
    // Paints now what needs painting (a closed chooser's place), before work that holds the
    // window.
    void UpdateWindow();
    CDialog* GetParent() const { return m_pParent; }

    // The window behind the dialog, for the toolkit's own use.
    DialogWindow& Window() const;

protected:
    // Only CDialogOf binds a window's fields, by the window's own IDs.
    virtual void DoDataExchange(CDataExchange&) = 0;
    // The base exchanges data outward. Returns whether the focus goes to the first control.
    virtual bool OnInitDialog();
    // The base exchanges data inward and ends with IDOK.
    virtual void OnOK();
    // The base ends with IDCANCEL.
    virtual void OnCancel();
    // The command table, by number: CDialogOf answers it by the window's own IDs.
    virtual bool OnNotify(Notify, int) { return false; }

private:
    friend class DialogWindow;
    friend class CDataExchange;
    template <class Id> friend class CDialogOf;
    void Dispatch(Notify notify, int id);

    // Controls by number, behind CDialogOf's operations, which take the window's own IDs.
    void SendNotify(Notify notify, int id);
    void SendLButtonDown(int id);
    GbkText GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const GbkText& text);
    void ShowDlgItem(int id, bool show);
    bool IsDlgItemVisible(int id) const;
    void GotoDlgCtrl(int id);
    int FocusedId() const;
    void SelectAllText(int id);
    GbkText GetSelectedText(int id) const;

    const DialogTemplate& m_template;
    CDialog* m_pParent;
    std::unique_ptr<DialogWindow> m_window;
    std::map<int, CControl*> m_controls; // control objects bound to their controls
    bool m_bExchanging = false;
    bool m_bEnded = false;
    int m_nEndCode = 0;
};

// A window whose controls and commands are the members of the ID class `IdClass`: it is built
// from its own window's template, and its operations, data exchange and command table take its
// own IDs only, each operation the kinds of control it works on.
template <class IdClass> class CDialogOf : public CDialog {
public:
    using Id = IdClass;
    using K = ControlKind;

    template <class TemplateOf>
    CDialogOf(const DialogTemplateOf<TemplateOf>& dialogTemplate, CDialog* parent)
        : CDialog(dialogTemplate, parent) {
        static_assert(std::is_same_v<TemplateOf, Id>, "a window is built from its own template");
    }

    // Delivers a notification the way a control would: through the command table, at the
    // boundary where failures are reported.
    void SendNotify(Notify notify, Id id) { CDialog::SendNotify(notify, IdNumber(id)); }
    // A command, as a button, a menu item or a key gives it.
    void SendCommand(Id id) { SendNotify(Notify::Command, id); }
    template <class Command> void SendCommand(Command id) {
        static_assert(std::is_base_of_v<WindowIds<Id>, Command>,
                      "a window names only its own controls");
        static_assert(CommandOf<Command, Id>,
                      "a command is given by a button, a menu item or a key");
        SendCommand(Id(id));
    }
    // A left mouse press in an edit, as the user's click delivers it.
    void SendLButtonDown(ItemOf<Id, K::Edit, K::MultiLineEdit> id) {
        CDialog::SendLButtonDown(id.Number());
    }

    // Controls by ID: an edit's, a button's, a label's or a group's text, or a drop-down
    // list's shown item.
    GbkText
    GetDlgItemText(ItemOf<Id, K::Edit, K::MultiLineEdit, K::PushButton, K::DefaultPushButton,
                          K::DropDownList, K::Label, K::GroupBox, K::CheckBox, K::RadioButton>
                       id) const {
        return CDialog::GetDlgItemText(id.Number());
    }
    void SetDlgItemText(ItemOf<Id, K::Edit, K::MultiLineEdit, K::PushButton, K::DefaultPushButton,
                               K::Label, K::GroupBox, K::CheckBox, K::RadioButton>
                            id,
                        const GbkText& text) {
        CDialog::SetDlgItemText(id.Number(), text);
    }
    void ShowDlgItem(ItemOf<Id> id, bool show) { CDialog::ShowDlgItem(id.Number(), show); }
    bool IsDlgItemVisible(ItemOf<Id> id) const { return CDialog::IsDlgItemVisible(id.Number()); }
    void GotoDlgCtrl(ItemOf<Id> id) { CDialog::GotoDlgCtrl(id.Number()); }
    // The control that has the focus; none when no control of the window has it.
    std::optional<Id> FocusedId() const {
        const int id = CDialog::FocusedId();
        return id == kNoId ? std::nullopt : std::optional<Id>(Id::Of(id));
    }
    void SelectAllText(ItemOf<Id, K::Edit, K::MultiLineEdit> id) {
        CDialog::SelectAllText(id.Number());
    }
    // The edit's selected text, whole or in part.
    GbkText GetSelectedText(ItemOf<Id, K::Edit, K::MultiLineEdit> id) const {
        return CDialog::GetSelectedText(id.Number());
    }

protected:
    virtual void DoDataExchange(CDataExchangeOf<Id>&) {}
    // The command table; true when it handled the notification.
    virtual bool OnNotify(Notify, Id) { return false; }

private:
    void DoDataExchange(CDataExchange& dx) final {
        CDataExchangeOf<Id> typed(dx);
        DoDataExchange(typed);
    }
    bool OnNotify(Notify notify, int id) final { return OnNotify(notify, Id::Of(id)); }
};
