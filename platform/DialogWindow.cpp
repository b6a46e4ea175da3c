#include "DialogWindow.h"

#include "Constants.h"
#include "Dialog.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "Failures.h"
#include "PngIcon.h"
#include "TextEditor.h"
#include "TextEditorPlugin.h"
#include "TextListModel.h"

#include <QAction>
#include <QCheckBox>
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
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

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

using Kind = ControlKind;

// Where a control is built: the face it sits on, the window that takes its signals and watches
// the mouse in edits, and the way the notification of its kind reaches the dialog under its ID.
struct Site {
    QWidget* face;
    QObject* window;
    std::function<void()> notify;
};

// A control's widget, and for a multi-line edit the editor behind it.
struct Made {
    Made(QWidget* made) : widget(made) {}
    Made(QWidget* made, TextEditor* madeEditor) : widget(made), editor(madeEditor) {}
    QWidget* widget;
    TextEditor* editor = nullptr;
};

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
    if (!(control.style & kAutoHScroll))
        edit->setValidator(new FitWidthValidator(edit));
    QObject::connect(edit, &QLineEdit::textEdited, site.window, site.notify);
    edit->installEventFilter(site.window);
    return edit;
}

Made NewMultiLineEdit(const ControlTemplate& control, const Site& site) {
    TextEditor& editor = NewTextEditor(site.face);
    auto& view = static_cast<QAbstractScrollArea&>(editor.Widget());
    view.setVerticalScrollBarPolicy((control.style & kVScroll) ? Qt::ScrollBarAlwaysOn
                                                               : Qt::ScrollBarAsNeeded);
    view.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    editor.SetTextFont(site.face->font());
    editor.SetReadOnly(control.style & kReadOnly);
    editor.SetChangeHandler(site.notify);
    view.installEventFilter(site.window);
    view.viewport()->installEventFilter(site.window);
    return {&view, &editor};
}

Made NewPushButton(const ControlTemplate& control, const Site& site) {
    auto* button = new QPushButton(Text(control.text), site.face);
    button->setDefault(control.kind == ControlKind::DefaultPushButton);
    button->setAutoDefault(true);
    QObject::connect(button, &QPushButton::clicked, site.window, site.notify);
    return button;
}

Made NewListBox(const ControlTemplate&, const Site& site) {
    auto* view = new ListBoxView(site.face, site.notify);
    view->setModel(new TextListModel(view));
    view->setUniformItemSizes(true);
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
    QObject::connect(combo, &QComboBox::activated, site.window, site.notify);
    return combo;
}

Made NewLabel(const ControlTemplate& control, const Site& site) {
    return new LabelView(Text(control.text), AlignmentOf(control), site.face);
}

Made NewGroupBox(const ControlTemplate& control, const Site& site) {
    auto* group = new QGroupBox(Text(control.text), site.face);
    // The frame runs through the middle of the title, so the template's rectangle is the
    // frame's and the controls placed inside it stay clear of its lines.
    group->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); margin-top: 0.5em; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 0.5em; padding: 0 2px; }"));
    // Beneath the controls placed inside it.
    group->lower();
    return group;
}

template <typename Button> Made NewCheckable(const ControlTemplate& control, const Site& site) {
    auto* button = new Button(Text(control.text), site.face);
    button->setChecked(control.style & kChecked);
    return button;
}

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
    throw std::logic_error("a control template of no known kind");
}

// A window class asked a control for something its kind does not have: a fault of the
// program, not of the user's input.
std::logic_error NotFor(int id, Kind kind, const char* operation) {
    return std::logic_error("control " + std::to_string(id) + " is " + KindEntry(kind).name +
                            ": it has no " + operation);
}

// Wayland places every window itself, a dialog over the window it belongs to (its transient
// parent); a position asked for is ignored there.
bool PlatformPlacesWindows() {
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

} // namespace

DialogWindow::DialogWindow(CDialog& owner, const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent, FlagsOf(dialogTemplate)), m_owner(owner) {
    setWindowTitle(Text(dialogTemplate.caption));
    setFont(DialogFont(dialogTemplate));
    const DialogUnits units(font());
    const int width = units.X(dialogTemplate.cx);
    const int menuHeight = dialogTemplate.menu
                               ? BuildMenu(*dialogTemplate.menu, dialogTemplate.accelerators, width)
                               : 0;
    auto* face = new QWidget(this);
    face->setGeometry(0, menuHeight, width, units.Y(dialogTemplate.cy));
    BuildControls(dialogTemplate, units, face);
    BuildAccelerators(dialogTemplate);
    setFixedSize(width, menuHeight + units.Y(dialogTemplate.cy));
}

namespace {

const AcceleratorTemplate* KeyOf(const std::vector<AcceleratorTemplate>& keys, int id) {
    for (const AcceleratorTemplate& key : keys)
        if (key.id == id)
            return &key;
    return nullptr;
}

} // namespace

void DialogWindow::BuildAccelerators(const DialogTemplate& dialogTemplate) {
    for (const AcceleratorTemplate& key : dialogTemplate.accelerators) {
        const int id = key.id;
        const bool inMenu =
            dialogTemplate.menu &&
            std::any_of(dialogTemplate.menu->items.begin(), dialogTemplate.menu->items.end(),
                        [id](const MenuItemTemplate& item) { return item.id == id; });
        if (inMenu)
            continue;
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(Text(key.keys)));
        action->setObjectName(QString::number(id));
        addAction(action);
        connect(action, &QAction::triggered, this,
                [this, id] { m_owner.Dispatch(Notify::Command, id); });
    }
}

int DialogWindow::BuildMenu(const MenuTemplate& menu, const std::vector<AcceleratorTemplate>& keys,
                            int width) {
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
        if (const AcceleratorTemplate* key = KeyOf(keys, id))
            action->setShortcut(QKeySequence(Text(key->keys)));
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
        const Kind kind = control.kind;
        // What the program's own setting of a text sets off is not the user's doing.
        const std::optional<Notify> sends = KindEntry(kind).sends;
        const Site site{face, this, [this, id, sends] {
                            if (!m_bSettingText && sends)
                                m_owner.Dispatch(*sends, id);
                        }};
        const Made made = NewControl(control, site);
        QWidget* widget = made.widget;
        QRect rect = units.Rect(control.x, control.y, control.cx, control.cy);
        // The template gives a drop-down list's height with its list open.
        if (kind == Kind::DropDownList)
            rect.setHeight(widget->sizeHint().height());
        widget->setGeometry(rect);
        // Buttons, labels and group boxes are read by the text they show, which changes.
        // Qt names a drop-down list by its current value on this desktop; what it is for goes
        // to its description, which screen readers also speak.
        if (kind == Kind::DropDownList)
            widget->setAccessibleDescription(Text(control.accessibleName));
        else if (control.accessibleName)
            widget->setAccessibleName(Text(control.accessibleName));
        if (control.style & kHidden)
            widget->setHidden(true);
        if (id != kNoId) {
            widget->setObjectName(QString::number(id));
            m_items[id] = {kind, widget, made.editor};
        }
    }
}

const DialogWindow::Item& DialogWindow::ItemOf(int id) const {
    const auto found = m_items.find(id);
    if (found == m_items.end())
        throw std::logic_error("no control " + std::to_string(id) + " in this dialog");
    return found->second;
}

template <typename Widget>
Widget& DialogWindow::As(int id, Kind kind, const char* operation) const {
    const Item& item = ItemOf(id);
    if (item.kind != kind)
        throw NotFor(id, item.kind, operation);
    return *static_cast<Widget*>(item.widget);
}

QWidget& DialogWindow::ItemOrThrow(int id) const {
    return *ItemOf(id).widget;
}

int DialogWindow::IdOf(const QObject* widget) const {
    for (const auto& [id, item] : m_items)
        if (item.widget == widget)
            return id;
    return kNoId;
}

int DialogWindow::FocusedId() const {
    return IdOf(focusWidget());
}

QString DialogWindow::ItemText(int id) const {
    const Item& item = ItemOf(id);
    switch (item.kind) {
    case Kind::Edit:
        return static_cast<QLineEdit*>(item.widget)->text();
    case Kind::MultiLineEdit: {
        const std::string_view text = item.editor->Range(0, item.editor->Length());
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
    const QScopedValueRollback setting(m_bSettingText, true);
    switch (item.kind) {
    case Kind::Edit: {
        auto* edit = static_cast<QLineEdit*>(item.widget);
        edit->setText(text);
        edit->setCursorPosition(0);
        return;
    }
    case Kind::MultiLineEdit: {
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
    case Kind::ListBox:
    case Kind::DropDownList:
        break;
    }
    throw NotFor(id, item.kind, "text to set");
}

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
    return ItemOrThrow(id).isHidden();
}

void DialogWindow::FocusItem(int id) {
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
    auto& view = As<QListView>(id, Kind::ListBox, "rows");
    if (row < 0 || row >= view.model()->rowCount()) {
        view.clearSelection();
        return;
    }
    const QModelIndex index = view.model()->index(row, 0);
    view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    view.scrollTo(index);
}

int DialogWindow::AddComboItem(int id, const QString& text) {
    auto& combo = As<QComboBox>(id, Kind::DropDownList, "items");
    combo.addItem(text);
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

void DialogWindow::SetCaption(const QString& caption) {
    setWindowTitle(caption);
}

QString DialogWindow::Caption() const {
    return windowTitle();
}

void DialogWindow::SetIcon(const QString& pngResource) {
    setWindowIcon(PngIcon({pngResource}));
}

void DialogWindow::SetShown(bool show) {
    setVisible(show);
}

bool DialogWindow::IsShown() const {
    return isVisible();
}

void DialogWindow::FocusFirstControl() {
    for (QWidget* widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain())
        if (widget->focusPolicy() & Qt::TabFocus) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
}

void DialogWindow::Centre() {
    if (PlatformPlacesWindows())
        return;
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = over && over->isVisible()
                           ? over->frameGeometry()
                           : QGuiApplication::primaryScreen()->availableGeometry();
    move(area.center() - rect().center());
}

void DialogWindow::MoveToTemplatePosition() {
    if (PlatformPlacesWindows())
        return;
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

void DialogWindow::ChangeAsProgram(const std::function<void()>& change) {
    const QScopedValueRollback setting(m_bSettingText, true);
    change();
}
