#include "DialogWindow.h"

#include "Constants.h"
#include "Dialog.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "Failures.h"
#include "TextListModel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>
#include <algorithm>
#include <limits>
#include <memory>

namespace {

QString Text(const char* utf8) {
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// Typing stops when the text fills the edit, as in an edit that does not scroll sideways.
// Text the program put there may be wider; the user can still shorten it.
class FitWidthValidator : public QValidator {
public:
    explicit FitWidthValidator(QLineEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int&) const override {
        const QFontMetrics metrics(m_edit->font());
        const int width = metrics.horizontalAdvance(input);
        return width > AvailableWidth() && width > metrics.horizontalAdvance(m_edit->text())
                   ? Invalid
                   : Acceptable;
    }

private:
    int AvailableWidth() const {
        QStyleOptionFrame option;
        option.initFrom(m_edit);
        option.lineWidth =
            m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_edit);
        const QRect contents =
            m_edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, m_edit);
        const QMargins margins = m_edit->textMargins();
        const int horizontalMargin = 2; // the line edit's own inner margin on each side
        return contents.width() - margins.left() - margins.right() - 2 * horizontalMargin;
    }

    QLineEdit* m_edit;
};

// A list box tells of a double click anywhere in it, with or without an item under it.
class ListBoxView : public QListView {
public:
    ListBoxView(QWidget* parent, std::function<void()> onDoubleClick)
        : QListView(parent), m_onDoubleClick(std::move(onDoubleClick)) {}

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QListView::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton)
            m_onDoubleClick();
    }

    // Qt's view selects a neighbour in place of a removed current row; a list box selects
    // nothing, so a second "删除条目" cannot delete an item the user never picked.
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override {
        const int current = currentIndex().row();
        if (current >= start && current <= end)
            selectionModel()->clear();
        QListView::rowsAboutToBeRemoved(parent, start, end);
    }

private:
    std::function<void()> m_onDoubleClick;
};

// A label draws its lines of text a quarter of a line apart: the faces that stand in for the
// Song face draw the hints' arrows as tall as a line, so they would touch the text beside them.
class LabelView : public QLabel {
public:
    LabelView(const QString& text, Qt::Alignment alignment, QWidget* parent)
        : QLabel(text, parent) {
        setTextFormat(Qt::PlainText);
        setAlignment(alignment | Qt::AlignTop);
        setWordWrap(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const int flags = static_cast<int>(alignment()) | Qt::TextWordWrap;
        QRect rest = contentsRect();
        for (const QString& line : text().split(QLatin1Char('\n'))) {
            style()->drawItemText(&painter, rest, flags, palette(), isEnabled(), line,
                                  foregroundRole());
            const int height =
                std::max(metrics.boundingRect(rest, flags, line).height(), metrics.height());
            rest.setTop(rest.top() + height + metrics.leading() + metrics.height() / 4);
        }
    }
};

Qt::WindowFlags FlagsOf(const DialogTemplate& dialogTemplate) {
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (dialogTemplate.minimizeBox)
        return flags | Qt::Window | Qt::WindowMinimizeButtonHint;
    return flags | Qt::Dialog;
}

} // namespace

DialogWindow::DialogWindow(CDialog& owner, const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent, FlagsOf(dialogTemplate)), m_owner(owner) {
    setWindowTitle(Text(dialogTemplate.caption));
    setFont(DialogFont(dialogTemplate));
    const DialogUnits units(font());
    const int width = units.X(dialogTemplate.cx);
    const int menuHeight = dialogTemplate.menu ? BuildMenu(*dialogTemplate.menu, width) : 0;
    auto* face = new QWidget(this);
    face->setGeometry(0, menuHeight, width, units.Y(dialogTemplate.cy));
    BuildControls(dialogTemplate, units, face);
    setFixedSize(width, menuHeight + units.Y(dialogTemplate.cy));
}

int DialogWindow::BuildMenu(const MenuTemplate& menu, int width) {
    auto* bar = new QMenuBar(this);
    QMenu* popup = bar->addMenu(Text(menu.popupText));
    for (const MenuItemTemplate& item : menu.items) {
        if (item.id == kNoId) {
            popup->addSeparator();
            continue;
        }
        const int id = item.id;
        QAction* action = popup->addAction(Text(item.text));
        action->setObjectName(QString::number(id));
        connect(action, &QAction::triggered, this,
                [this, id] { m_owner.Dispatch(Notify::Command, id); });
    }
    const int height = bar->sizeHint().height();
    bar->setGeometry(0, 0, width, height);
    return height;
}

void DialogWindow::BuildControls(const DialogTemplate& dialogTemplate, const DialogUnits& units,
                                 QWidget* face) {
    for (const ControlTemplate& control : dialogTemplate.controls) {
        const int id = control.id;
        const QString text = Text(control.text);
        const Qt::Alignment alignment =
            (control.style & kCentered) ? Qt::AlignHCenter : Qt::AlignLeft;
        QWidget* widget = nullptr;
        switch (control.kind) {
        case ControlKind::Edit:
            if (control.style & kMultiLine) {
                auto* edit = new QPlainTextEdit(face);
                edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
                edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                edit->setVerticalScrollBarPolicy(
                    (control.style & kVScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
                edit->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
                edit->setReadOnly(control.style & kReadOnly);
                connect(edit, &QPlainTextEdit::textChanged, this, [this, id] {
                    if (!m_bSettingText)
                        m_owner.Dispatch(Notify::Change, id);
                });
                widget = edit;
            } else {
                auto* edit = new QLineEdit(face);
                // No cut at Qt's default of 32767 characters: an entry taken from a list item
                // is edited whole, however long.
                edit->setMaxLength(std::numeric_limits<int>::max());
                edit->setAlignment(alignment | Qt::AlignVCenter);
                edit->setReadOnly(control.style & kReadOnly);
                if (!(control.style & kAutoHScroll))
                    edit->setValidator(new FitWidthValidator(edit));
                connect(edit, &QLineEdit::textEdited, this,
                        [this, id] { m_owner.Dispatch(Notify::Change, id); });
                widget = edit;
            }
            widget->installEventFilter(this);
            break;
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton: {
            auto* button = new QPushButton(text, face);
            button->setDefault(control.kind == ControlKind::DefaultPushButton);
            button->setAutoDefault(true);
            connect(button, &QPushButton::clicked, this,
                    [this, id] { m_owner.Dispatch(Notify::Command, id); });
            widget = button;
            break;
        }
        case ControlKind::ListBox: {
            auto* view =
                new ListBoxView(face, [this, id] { m_owner.Dispatch(Notify::DoubleClick, id); });
            view->setModel(new TextListModel(view));
            view->setUniformItemSizes(true);
            view->setSelectionMode(QAbstractItemView::SingleSelection);
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // At scales such as 1.25 and 1.5 the inside of the view covers part of the style's
            // frame; a style-sheet border is drawn whole.
            view->setStyleSheet(QStringLiteral("QListView { border: 1px solid palette(mid); }"));
            widget = view;
            break;
        }
        case ControlKind::DropDownList: {
            auto* combo = new QComboBox(face);
            connect(combo, &QComboBox::activated, this,
                    [this, id] { m_owner.Dispatch(Notify::SelChange, id); });
            widget = combo;
            break;
        }
        case ControlKind::Label:
            widget = new LabelView(text, alignment, face);
            break;
        case ControlKind::GroupBox:
            widget = new QGroupBox(text, face);
            // The frame runs through the middle of the title, so the template's rectangle is
            // the frame's and the controls placed inside it stay clear of its lines.
            widget->setStyleSheet(QStringLiteral(
                "QGroupBox { border: 1px solid palette(mid); margin-top: 0.5em; }"
                "QGroupBox::title { subcontrol-origin: margin; left: 0.5em; padding: 0 2px; }"));
            break;
        }
        QRect rect = units.Rect(control.x, control.y, control.cx, control.cy);
        // The template gives a drop-down list's height with its list open.
        if (control.kind == ControlKind::DropDownList)
            rect.setHeight(widget->sizeHint().height());
        widget->setGeometry(rect);
        // Buttons, labels and group boxes are read by the text they show, which changes.
        // Qt names a drop-down list by its current value on this desktop; what it is for goes
        // to its description, which screen readers also speak.
        if (control.kind == ControlKind::DropDownList)
            widget->setAccessibleDescription(Text(control.accessibleName));
        else if (control.accessibleName)
            widget->setAccessibleName(Text(control.accessibleName));
        if (control.kind == ControlKind::GroupBox)
            widget->lower();
        if (control.style & kHidden)
            widget->setHidden(true);
        if (id != kNoId) {
            widget->setObjectName(QString::number(id));
            m_items[id] = widget;
        }
    }
}

QWidget* DialogWindow::Item(int id) const {
    const auto found = m_items.find(id);
    return found == m_items.end() ? nullptr : found->second;
}

QWidget& DialogWindow::ItemOrThrow(int id) const {
    QWidget* widget = Item(id);
    if (!widget)
        throw std::logic_error("no control " + std::to_string(id) + " in this dialog");
    return *widget;
}

int DialogWindow::IdOf(const QObject* widget) const {
    for (const auto& [id, item] : m_items)
        if (item == widget)
            return id;
    return kNoId;
}

QString DialogWindow::ItemText(int id) const {
    QWidget& widget = ItemOrThrow(id);
    if (auto* edit = qobject_cast<QLineEdit*>(&widget))
        return edit->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(&widget))
        return edit->toPlainText();
    if (auto* button = qobject_cast<QAbstractButton*>(&widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(&widget))
        return label->text();
    if (auto* combo = qobject_cast<QComboBox*>(&widget))
        return combo->currentText();
    if (auto* group = qobject_cast<QGroupBox*>(&widget))
        return group->title();
    return {};
}

void DialogWindow::SetItemText(int id, const QString& text) {
    QWidget& widget = ItemOrThrow(id);
    m_bSettingText = true;
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
        edit->setText(text);
        edit->setCursorPosition(0);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(&widget)) {
        // A record file of many megabytes takes the edit seconds to take in: say so.
        const bool large = text.size() > (1 << 20);
        if (large)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        plain->setPlainText(text);
        if (large)
            QGuiApplication::restoreOverrideCursor();
    } else if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(&widget)) {
        label->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
        group->setTitle(text);
    }
    m_bSettingText = false;
}

bool DialogWindow::LoadItemText(int id, const QString& text,
                                const std::function<bool(qsizetype)>& step) {
    auto* edit = qobject_cast<QPlainTextEdit*>(&ItemOrThrow(id));
    if (!edit)
        throw std::logic_error("control " + std::to_string(id) + " is not a multi-line edit");
    // The text goes into a document of its own, which takes the shown one's place only once it
    // is whole: a load stopped half way leaves the edit as it was.
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    document->setDefaultFont(edit->font());
    document->setUndoRedoEnabled(false);
    QTextCursor end(document.get());
    // Pieces end at a line break: a line taken in several pieces is laid out again for each.
    constexpr qsizetype kPiece = 64 * 1024;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype next = std::min(at + kPiece, text.size());
        if (next < text.size()) {
            const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), next);
            next = lineEnd < 0 ? text.size() : lineEnd + 1;
        }
        end.insertText(text.sliced(at, next - at));
        at = next;
        if (!step(at))
            return false;
    }
    document->setUndoRedoEnabled(true);
    document->setParent(edit);
    m_bSettingText = true;
    // The edit deletes the document it had when that one was its own child.
    edit->setDocument(document.release());
    m_bSettingText = false;
    return true;
}

QListView& DialogWindow::ListView(int id) const {
    auto* view = qobject_cast<QListView*>(&ItemOrThrow(id));
    if (!view)
        throw std::logic_error("control " + std::to_string(id) + " is not a list box");
    return *view;
}

TextListModel& DialogWindow::ListModel(int id) const {
    return *static_cast<TextListModel*>(ListView(id).model());
}

QComboBox& DialogWindow::Combo(int id) const {
    auto* combo = qobject_cast<QComboBox*>(&ItemOrThrow(id));
    if (!combo)
        throw std::logic_error("control " + std::to_string(id) + " is not a drop-down list");
    return *combo;
}

void DialogWindow::FocusFirstControl() {
    for (QWidget* widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain())
        if (widget->focusPolicy() & Qt::TabFocus) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
}

void DialogWindow::Centre() {
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = over && over->isVisible()
                           ? over->frameGeometry()
                           : QGuiApplication::primaryScreen()->availableGeometry();
    move(area.center() - rect().center());
}

void DialogWindow::MoveToTemplatePosition() {
    move(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
}

int DialogWindow::RunModal() {
    QEventLoop loop;
    m_pLoop = &loop;
    setWindowModality(Qt::ApplicationModal);
    show();
    const int endCode = loop.exec();
    m_pLoop = nullptr;
    return endCode;
}

void DialogWindow::End(int endCode) {
    hide();
    if (m_pLoop)
        m_pLoop->exit(endCode);
}

void DialogWindow::reject() {
    m_owner.Dispatch(Notify::Command, IDCANCEL);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    m_owner.Dispatch(Notify::Command, IDCANCEL);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        m_owner.Dispatch(Notify::Command, ID_HELP);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const int id = IdOf(watched);
        if (id != kNoId)
            m_owner.SendLButtonDown(id);
    }
    return QDialog::eventFilter(watched, event);
}
