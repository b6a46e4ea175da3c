// The multi-line edit's text engine: QScintilla, set up to look and behave as a plain edit.
// Built as a plugin of its own so that only a window with a multi-line edit loads it.
#include "TextEditor.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <Qsci/qsciscintilla.h>
#include <cstddef>
#include <cstdint>
#include <new>

namespace {

// The words of the edit's menu, as Qt's own text edits say them in the program's language.
QString Word(const char* english) {
    return QCoreApplication::translate("QWidgetTextControl", english);
}

class ScintillaEditor : public QsciScintilla, public TextEditor {
public:
    explicit ScintillaEditor(QWidget* parent) : QsciScintilla(parent) {
        InstallAccessibleFactory();
        // The margins, folding and caret line of a code editor are not a plain edit's.
        for (int margin = 0; margin < 5; ++margin)
            setMarginWidth(margin, 0);
        // The inner padding of a plain edit.
        SendScintilla(SCI_SETMARGINLEFT, 0UL, 4L);
        setFolding(NoFoldStyle);
        // Shown annotations would have Scintilla lay out every line of a new document at once.
        setAnnotationDisplay(AnnotationHidden);
        setCaretLineVisible(false);
        setBraceMatching(NoBraceMatch);
        setAutoIndent(false);
        SendScintilla(SCI_SETHSCROLLBAR, 0UL);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Long lines wrap at a word's end, as in an edit without horizontal scrolling.
        setWrapMode(WrapWord);
        // Scintilla lays out only the lines it draws, and keeps the layout of the caret's line
        // alone: a long line is not measured again at every blink and every key (a 2 MiB line
        // took 8 s a key without it, 1.4 s with it), and a large text holds no layouts.
        SendScintilla(SCI_SETLAYOUTCACHE, static_cast<unsigned long>(SC_CACHE_CARET));
        SetDocumentRules();
        // No detailed notice of each change: QScintilla would convert the text up to the change
        // for screen readers, a walk through a large text at every key typed. A change is told
        // by leaving the save point instead, which is set again at once for the next change.
        SendScintilla(SCI_SETMODEVENTMASK, 0UL);
        connect(this, &QsciScintillaBase::SCN_SAVEPOINTLEFT, this, [this] {
            SendScintilla(SCI_SETSAVEPOINT);
            if (m_changed)
                m_changed();
        });
    }

    ~ScintillaEditor() override { disconnect(this, nullptr, this, nullptr); }

    // Offsets of characters, as screen readers count them, and the editor's byte positions.
    long PositionOf(int offset) const {
        if (offset <= 0)
            return 0;
        const long position = SendScintilla(SCI_POSITIONRELATIVE, 0UL, static_cast<long>(offset));
        return position == 0 ? static_cast<long>(Length()) : position;
    }
    int OffsetOf(long position) const {
        return static_cast<int>(SendScintilla(SCI_COUNTCHARACTERS, 0UL, position));
    }
    QString TextBetween(long from, long to) const {
        const std::string_view bytes =
            Range(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }

    QWidget& Widget() override { return *this; }

    void SetChangeHandler(std::function<void()> changed) override {
        m_changed = std::move(changed);
    }

    void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }

    void SetTextFont(const QFont& font) override {
        QWidget::setFont(font);
        // The editor draws with one face by name: the face the dialog's font resolves to, so
        // that Latin letters come from the Song face as in the rest of the dialog.
        QFont face(font);
        face.setFamilies({QFontInfo(font).family()});
        QsciScintilla::setFont(face);
    }

    void SetText(std::string_view utf8) override {
        SendScintilla(SCI_CLEARALL);
        SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()), utf8.data());
        SendScintilla(SCI_EMPTYUNDOBUFFER);
        SendScintilla(SCI_SETSAVEPOINT);
        SendScintilla(SCI_GOTOPOS, 0UL);
    }

    bool Load(const std::function<bool(std::string& piece)>& next) override {
        // The text goes into a document of its own, in a view that is never shown, and takes
        // the shown one's place only once it is whole.
        QsciScintillaBase loading;
        loading.SendScintilla(SCI_SETCODEPAGE, static_cast<unsigned long>(SC_CP_UTF8));
        loading.SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
        loading.SendScintilla(SCI_SETMODEVENTMASK, 0UL);
        std::string piece;
        for (;;) {
            piece.clear();
            if (!next(piece))
                return false;
            if (piece.empty())
                break;
            loading.SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(piece.size()),
                                  piece.data());
            if (loading.SendScintilla(SCI_GETSTATUS) == SC_STATUS_BADALLOC)
                throw std::bad_alloc();
        }
        loading.SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
        void* document = loading.SendScintillaPtrResult(SCI_GETDOCPOINTER);
        SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
        SendScintilla(SCI_SETSAVEPOINT);
        SetDocumentRules();
        return true;
    }

    std::size_t Length() const override {
        return static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH));
    }

    std::string_view Range(std::size_t at, std::size_t length) const override {
        if (length == 0)
            return {};
        const long pointer = SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(at),
                                           static_cast<long>(length));
        return {reinterpret_cast<const char*>(static_cast<std::intptr_t>(pointer)), length};
    }

    void SelectAll() override { selectAll(true); }

    std::string SelectedText() const override {
        const QByteArray bytes = selectedText().toUtf8();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }

protected:
    // Tab types a tab in place of the selection, as in a plain edit; Scintilla's own Tab would
    // indent every line of a selection of several.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier && !isReadOnly()) {
            replaceSelectedText(QStringLiteral("\t"));
            return;
        }
        QsciScintilla::keyPressEvent(event);
    }

    // The menu of a plain edit, in the program's language.
    void contextMenuEvent(QContextMenuEvent* event) override {
        QMenu menu(this);
        const bool editable = !isReadOnly();
        const bool selected = hasSelectedText();
        Add(menu, Word("&Undo"), editable && isUndoAvailable(), [this] { undo(); });
        Add(menu, Word("&Redo"), editable && isRedoAvailable(), [this] { redo(); });
        menu.addSeparator();
        Add(menu, Word("Cu&t"), editable && selected, [this] { cut(); });
        Add(menu, Word("&Copy"), selected, [this] { copy(); });
        Add(menu, Word("&Paste"), editable && SendScintilla(SCI_CANPASTE), [this] { paste(); });
        Add(menu, Word("Delete"), editable && selected, [this] { removeSelectedText(); });
        menu.addSeparator();
        Add(menu, Word("Select All"), Length() > 0, [this] { selectAll(true); });
        menu.exec(event->globalPos());
    }

private:
    static void InstallAccessibleFactory();

    template <typename Action>
    static void Add(QMenu& menu, const QString& text, bool enabled, Action action) {
        QAction* item = menu.addAction(text);
        item->setEnabled(enabled);
        QObject::connect(item, &QAction::triggered, &menu, action);
    }

    // What a document carries of its own, set again for each new one: it is UTF-8 text whose
    // new lines end in CR LF.
    void SetDocumentRules() {
        setUtf8(true);
        setEolMode(EolWindows);
        setEolVisibility(false);
    }

    std::function<void()> m_changed;
};

// What screen readers read of the editor: an editable text of many lines, with its text, caret
// and selection. Offsets count characters; finding one in a large text takes a walk through it.
class EditorAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface {
public:
    explicit EditorAccessible(ScintillaEditor* editor)
        : QAccessibleWidget(editor, QAccessible::EditableText), m_editor(editor) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiLine = true;
        state.editable = !m_editor->isReadOnly();
        state.readOnly = m_editor->isReadOnly();
        state.selectableText = true;
        return state;
    }

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index == 0 && m_editor->hasSelectedText()) {
            *start = m_editor->OffsetOf(
                m_editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
            *end =
                m_editor->OffsetOf(m_editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
        }
    }
    int selectionCount() const override { return m_editor->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override {
        const long caret = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION,
                                static_cast<unsigned long>(caret));
    }
    void setSelection(int, int start, int end) override {
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL,
                                static_cast<unsigned long>(m_editor->PositionOf(start)),
                                m_editor->PositionOf(end));
    }
    int cursorPosition() const override {
        return m_editor->OffsetOf(m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    }
    void setCursorPosition(int position) override {
        m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                                static_cast<unsigned long>(m_editor->PositionOf(position)));
    }
    QString text(QAccessible::Text type) const override { return QAccessibleWidget::text(type); }
    QString text(int start, int end) const override {
        return m_editor->TextBetween(m_editor->PositionOf(start), m_editor->PositionOf(end));
    }
    int characterCount() const override {
        return m_editor->OffsetOf(static_cast<long>(m_editor->Length()));
    }
    QRect characterRect(int offset) const override {
        const unsigned long position = static_cast<unsigned long>(m_editor->PositionOf(offset));
        const int x = static_cast<int>(m_editor->SendScintilla(
            QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, static_cast<long>(position)));
        const int y = static_cast<int>(m_editor->SendScintilla(
            QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, static_cast<long>(position)));
        const int height =
            static_cast<int>(m_editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
        const QPoint topLeft = m_editor->viewport()->mapToGlobal(QPoint(x, y));
        return QRect(topLeft, QSize(1, height));
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = m_editor->viewport()->mapFromGlobal(point);
        const long position = m_editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE,
                                                      static_cast<unsigned long>(local.x()),
                                                      static_cast<long>(local.y()));
        return position < 0 ? -1 : m_editor->OffsetOf(position);
    }
    void scrollToSubstring(int start, int) override {
        m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                                static_cast<unsigned long>(m_editor->PositionOf(start)));
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        if (m_editor->isReadOnly())
            return;
        const QByteArray utf8 = text.toUtf8();
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE,
                                static_cast<unsigned long>(m_editor->PositionOf(start)),
                                m_editor->PositionOf(end));
        m_editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                                static_cast<uintptr_t>(utf8.size()), utf8.constData());
    }

private:
    ScintillaEditor* m_editor;
};

QAccessibleInterface* NewEditorAccessible(const QString&, QObject* object) {
    auto* editor = dynamic_cast<ScintillaEditor*>(object);
    return editor ? new EditorAccessible(editor) : nullptr;
}

// Asked before QScintilla's own, which QScintilla installs when its first editor is made.
void ScintillaEditor::InstallAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(NewEditorAccessible);
        return true;
    }();
    static_cast<void>(installed);
}

} // namespace

extern "C" __attribute__((visibility("default"))) TextEditor* CorvelNewTextEditor(QWidget* parent) {
    return new ScintillaEditor(parent);
}
