#pragma once
// The widgets of one dialog, built from its template in dialog units. It hands every user
// action to its CDialog as a notification.
#include <QDialog>
#include <functional>
#include <map>

class CDialog;
class QEventLoop;
class QComboBox;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class DialogUnits;
struct DialogTemplate;
struct MenuTemplate;
class TextListModel;

class DialogWindow : public QDialog {
public:
    DialogWindow(CDialog& owner, const DialogTemplate& dialogTemplate, QWidget* parent);

    QWidget* Item(int id) const;
    QWidget& ItemOrThrow(int id) const;
    int IdOf(const QObject* widget) const;

    QString ItemText(int id) const;
    // Sets a control's text as the program, not the user: no change notification follows.
    void SetItemText(int id, const QString& text);
    // Sets a multi-line edit's text as SetItemText does, a piece at a time, calling `step` with
    // the characters taken so far after each. When `step` returns false the edit keeps the text
    // it had and false is returned.
    bool LoadItemText(int id, const QString& text, const std::function<bool(qsizetype)>& step);

    QListView& ListView(int id) const;
    TextListModel& ListModel(int id) const;
    QComboBox& Combo(int id) const;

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
    // Returns the menu bar's height.
    int BuildMenu(const MenuTemplate& menu, int width);
    void BuildControls(const DialogTemplate& dialogTemplate, const DialogUnits& units,
                       QWidget* face);

    CDialog& m_owner;
    std::map<int, QWidget*> m_items;
    bool m_bSettingText = false;
    QEventLoop* m_pLoop = nullptr;
};
