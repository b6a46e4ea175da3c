// The multi-line edit's text engine: QScintilla, set up to look and behave as a plain edit.
// Built as a plugin of its own so that only a window with a multi-line edit loads it.
#include "TextEditor.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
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
        // The margins, folding and caret line of a code editor are not a plain edit's.
        for (int margin = 0; margin < 5; ++margin)
            setMarginWidth(margin, 0);
        setFolding(NoFoldStyle);
        setCaretLineVisible(false);
        setBraceMatching(NoBraceMatch);
        setAutoIndent(false);
        SendScintilla(SCI_SETHSCROLLBAR, 0UL);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Long lines wrap at a word's end, as in an edit without horizontal scrolling.
        setWrapMode(WrapWord);
        // Scintilla lays out only the lines it draws.
        SendScintilla(SCI_SETLAYOUTCACHE, static_cast<unsigned long>(SC_CACHE_NONE));
        SetDocumentRules();
        connect(this, &QsciScintilla::textChanged, this, [this] {
            if (m_changed)
                m_changed();
        });
    }

    QWidget& Widget() override { return *this; }

    void SetChangeHandler(std::function<void()> changed) override {
        m_changed = std::move(changed);
    }

    void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }

    void SetTextFont(const QFont& font) override {
        QsciScintilla::setFont(font);
        QWidget::setFont(font);
    }

    void SetText(std::string_view utf8) override {
        SendScintilla(SCI_CLEARALL);
        SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()), utf8.data());
        SendScintilla(SCI_EMPTYUNDOBUFFER);
        SendScintilla(SCI_GOTOPOS, 0UL);
    }

    bool Load(const std::function<bool(std::string& piece)>& next) override {
        // The text goes into a document of its own, in a view that is never shown, and takes
        // the shown one's place only once it is whole.
        QsciScintillaBase loading;
        loading.SendScintilla(SCI_SETCODEPAGE, static_cast<unsigned long>(SC_CP_UTF8));
        loading.SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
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

} // namespace

extern "C" __attribute__((visibility("default"))) TextEditor* CorvelNewTextEditor(QWidget* parent) {
    return new ScintillaEditor(parent);
}
