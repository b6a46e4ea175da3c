#pragma once
// A modal dialog built from its template. Window classes derive from it, bind fields to
// controls in DoDataExchange, answer notifications through their command table and use the
// operations below; no window class sees the widgets behind it.
#include "CommandTable.h"
#include "Constants.h"
#include "GbkText.h"

#include <functional>
#include <map>
#include <memory>

struct DialogTemplate;
class CControl;
class CDataExchange;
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

    // Delivers a notification the way a control would: through the command table, at the
    // boundary where failures are reported.
    void SendNotify(Notify notify, int id);
    void SendCommand(int id) { SendNotify(Notify::Command, id); }
    // Runs `handler` once the window is shown and taking input, at the same boundary as a
    // notification (a failure is reported and the window goes on).
    void PostCall(std::function<void()> handler);
    // A left mouse press in an edit, as the user's click delivers it.
    void SendLButtonDown(int id);

    bool UpdateData(bool saveAndValidate = true);
    void EndDialog(int endCode);
    int MessageBox(const GbkText& text, const GbkText& caption, unsigned type = MB_OK);

    // Controls by ID.
    GbkText GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const GbkText& text);
    void ShowDlgItem(int id, bool show);
    bool IsDlgItemVisible(int id) const;
    void GotoDlgCtrl(int id);
    int FocusedId() const;
    void SelectAllText(int id);
    // The edit's selected text, whole or in part.
    GbkText GetSelectedText(int id) const;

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
    virtual void DoDataExchange(CDataExchange&) {}
    // The base exchanges data outward. Returns whether the focus goes to the first control.
    virtual bool OnInitDialog();
    // The base exchanges data inward and ends with IDOK.
    virtual void OnOK();
    // The base ends with IDCANCEL.
    virtual void OnCancel();
    // The command table; true when it handled the notification.
    virtual bool OnNotify(Notify, int) { return false; }

private:
    friend class DialogWindow;
    friend class CDataExchange;
    void Dispatch(Notify notify, int id);

    const DialogTemplate& m_template;
    CDialog* m_pParent;
    std::unique_ptr<DialogWindow> m_window;
    std::map<int, CControl*> m_controls; // control objects bound to their controls
    bool m_bExchanging = false;
    bool m_bEnded = false;
    int m_nEndCode = 0;
};
