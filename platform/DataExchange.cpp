#include "DataExchange.h"

#include "Controls.h"
#include "Dialog.h"
#include "DialogWindow.h"
#include "QtText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// A multi-line edit holds each line break as CR LF, as the program's text files do.
QString ToEditText(const std::string& text) {
    QString shown = ToQt(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

std::string FromEditText(const QString& shown) {
    QString text = shown;
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return FromQt(text);
}

} // namespace

void CDataExchange::Control(int id, CControl& control) {
    if (control.IsAttached())
        return;
    control.Attach(m_dialog, id);
    m_dialog.m_controls[id] = &control;
}

void CDataExchange::Text(int id, std::string& value) {
    DialogWindow& window = m_dialog.Window();
    if (qobject_cast<QPlainTextEdit*>(window.Item(id))) {
        if (m_bSaveAndValidate)
            value = FromEditText(window.ItemText(id));
        else
            window.SetItemText(id, ToEditText(value));
        return;
    }
    if (m_bSaveAndValidate)
        value = FromQt(window.ItemText(id));
    else
        window.SetItemText(id, ToQt(value));
}

void CDataExchange::ListSelection(int id, std::string& value) {
    CListBox list;
    list.Attach(m_dialog, id);
    if (m_bSaveAndValidate) {
        const int selected = list.GetCurSel();
        value = selected < 0 ? std::string() : list.GetText(selected);
    } else if (!value.empty()) {
        list.SelectString(value);
    }
}

void CDataExchange::ComboText(int id, std::string& value) {
    QComboBox& combo = m_dialog.Window().Combo(id);
    if (m_bSaveAndValidate) {
        value = FromQt(combo.currentText());
        return;
    }
    const QString prefix = ToQt(value);
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemText(i).startsWith(prefix, Qt::CaseInsensitive)) {
            combo.setCurrentIndex(i);
            return;
        }
}
