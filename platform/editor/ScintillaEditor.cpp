// SPDX-License-Identifier: MIT
// The multi-line edit's text engine: QScintilla, set up to look and behave as a plain edit.
// Built as a plugin of its own so that only a window with a multi-line edit loads it.
#include "Gbk.h"
#include "Rows.h"
#include "TextEditor.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

// The engine's interface for filling a document that no view shows, from any thread: Scintilla's
// ILoader, declared as the engine declares it (its header is not among QScintilla's), with the
// same name, so that what the engine makes is of this type to the compiler and to the sanitizers.
// It stays outside this file's unnamed namespace: there the compiler would take each object of
// it to be of this very class, and call the functions declared here rather than the engine's.
class ILoader {
public:
    // Gives the loader back, and its document with it.
    virtual int Release() = 0;
    // Adds bytes at the end; an SC_STATUS_ code.
    virtual int AddData(const char* data, std::ptrdiff_t length) = 0;
    // The document, whose one reference the caller then holds; the loader is gone.
    virtual void* ConvertToDocument() = 0;

protected:
    ~ILoader() = default;
};

// The engine's taking of each piece of a loaded text, on the worker the load starts for it: the
// engine's own work, as it is (EngineTaking).
extern "C" {
__attribute__((visibility("default")))
EngineTaking CorvelEngineTaking = [](const std::function<int()>& take) { return take(); };
}

namespace {

using Loader = ILoader;

using Command = QsciCommand::Command;

constexpr int Keys(QKeyCombination keys) {
    return keys.toCombined();
}

// The keys of Qt's own plain text fields on this desktop, and the commands they are bound to:
// moving, selecting, deleting, undo and the clipboard. Home and End keep to the row shown.
struct KeyBinding {
    Command command;
    int key;
    int alternateKey = 0;
};
const KeyBinding kPlainEditKeys[] = {
    {Command::CharLeft, Keys(Qt::Key_Left)},
    {Command::CharLeftExtend, Keys(Qt::SHIFT | Qt::Key_Left)},
    {Command::CharRight, Keys(Qt::Key_Right)},
    {Command::CharRightExtend, Keys(Qt::SHIFT | Qt::Key_Right)},
    {Command::WordLeft, Keys(Qt::CTRL | Qt::Key_Left)},
    {Command::WordLeftExtend, Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Left)},
    {Command::WordRight, Keys(Qt::CTRL | Qt::Key_Right)},
    {Command::WordRightExtend, Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Right)},
    {Command::LineUp, Keys(Qt::Key_Up)},
    {Command::LineUpExtend, Keys(Qt::SHIFT | Qt::Key_Up)},
    {Command::LineDown, Keys(Qt::Key_Down)},
    {Command::LineDownExtend, Keys(Qt::SHIFT | Qt::Key_Down)},
    {Command::PageUp, Keys(Qt::Key_PageUp)},
    {Command::PageUpExtend, Keys(Qt::SHIFT | Qt::Key_PageUp)},
    {Command::PageDown, Keys(Qt::Key_PageDown)},
    {Command::PageDownExtend, Keys(Qt::SHIFT | Qt::Key_PageDown)},
    {Command::HomeDisplay, Keys(Qt::Key_Home)},
    {Command::HomeDisplayExtend, Keys(Qt::SHIFT | Qt::Key_Home)},
    {Command::LineEndDisplay, Keys(Qt::Key_End)},
    {Command::LineEndDisplayExtend, Keys(Qt::SHIFT | Qt::Key_End)},
    {Command::DocumentStart, Keys(Qt::CTRL | Qt::Key_Home)},
    {Command::DocumentStartExtend, Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Home)},
    {Command::DocumentEnd, Keys(Qt::CTRL | Qt::Key_End)},
    {Command::DocumentEndExtend, Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_End)},
    {Command::SelectAll, Keys(Qt::CTRL | Qt::Key_A)},
    {Command::Delete, Keys(Qt::Key_Delete)},
    {Command::DeleteBack, Keys(Qt::Key_Backspace), Keys(Qt::SHIFT | Qt::Key_Backspace)},
    {Command::DeleteWordLeft, Keys(Qt::CTRL | Qt::Key_Backspace)},
    {Command::DeleteWordRight, Keys(Qt::CTRL | Qt::Key_Delete)},
    {Command::Undo, Keys(Qt::CTRL | Qt::Key_Z)},
    {Command::Redo, Keys(Qt::CTRL | Qt::Key_Y), Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
    {Command::SelectionCut, Keys(Qt::CTRL | Qt::Key_X), Keys(Qt::SHIFT | Qt::Key_Delete)},
    {Command::SelectionCopy, Keys(Qt::CTRL | Qt::Key_C), Keys(Qt::CTRL | Qt::Key_Insert)},
    {Command::Paste, Keys(Qt::CTRL | Qt::Key_V), Keys(Qt::SHIFT | Qt::Key_Insert)},
    {Command::Newline, Keys(Qt::Key_Return), Keys(Qt::SHIFT | Qt::Key_Return)},
};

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
        BindPlainEditKeys();
        SendScintilla(SCI_SETHSCROLLBAR, 0UL);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Long lines wrap at a word's end, as in an edit without horizontal scrolling; a text
        // whose lines all fit is not wrapped (SetWrapping).
        // Scintilla lays out only the lines it draws, and keeps the layout of the caret's line
        // alone: a long line is not measured again at every blink and every key (a 2 MiB line
        // took 8 s a key without it, 1.4 s with it), and a large text holds no layouts.
        SendScintilla(SCI_SETLAYOUTCACHE, static_cast<unsigned long>(SC_CACHE_CARET));
        SetDocumentRules();
        // No detailed notice of each change: QScintilla would convert the text up to the change
        // for screen readers, a walk through a large text at every key typed. What the window
        // needs to know is whether the text is as last saved: the save point tells it.
        SendScintilla(SCI_SETMODEVENTMASK, 0UL);
        for (const auto signal :
             {&QsciScintillaBase::SCN_SAVEPOINTLEFT, &QsciScintillaBase::SCN_SAVEPOINTREACHED})
            connect(this, signal, this, [this] {
                if (m_changed)
                    m_changed();
            });
        // A line typed or pasted wider than the view starts the wrapping.
        connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
            const long caretLine = CurrentLine();
            if ((updated & SC_UPDATE_CONTENT) && !m_bWrapping &&
                HasLongLine(*this, std::min(m_nCaretLine, caretLine),
                            std::max(m_nCaretLine, caretLine)))
                SetWrapping(true);
            m_nCaretLine = caretLine;
        });
    }

    ~ScintillaEditor() override { disconnect(this, nullptr, this, nullptr); }

    // Offsets of characters of the text, as screen readers count them, and the editor's byte
    // positions: a row break is no character of the text, and the places before and after it
    // are one place.
    long PositionOf(int offset) const {
        long position = Relative(0, offset);
        if (!HoldsRows(*this))
            return position;
        // Each row break passed on the way is one character more to go.
        for (long passed = RowBreaksIn(0, position); passed > 0;) {
            const long further = Relative(position, passed);
            passed = RowBreaksIn(position, further);
            position = further;
        }
        return position;
    }
    int OffsetOf(long position) const {
        const long characters = SendScintilla(SCI_COUNTCHARACTERS, 0UL, position);
        return static_cast<int>(HoldsRows(*this) ? characters - RowBreaksIn(0, position)
                                                 : characters);
    }
    QString TextBetween(long from, long to) const {
        std::string text;
        ForEachRun(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from),
                   [&](std::string_view run) { text += run; });
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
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

    void SetText(std::string_view text) override {
        std::string held(text);
        PutStandIns(held);
        NoteComingIn(held);
        const std::string rows = InRows(held);
        const std::string_view utf8 = rows.empty() ? std::string_view(held) : rows;
        SendScintilla(SCI_BEGINUNDOACTION);
        SendScintilla(SCI_CLEARALL);
        SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()), utf8.data());
        SendScintilla(SCI_ENDUNDOACTION);
        SendScintilla(SCI_GOTOPOS, 0UL);
        if (!m_bWrapping && HasLongLine(*this, 0, LineCount(*this) - 1))
            SetWrapping(true);
    }

    bool Load(std::uint64_t expected, const std::function<bool(std::string& piece)>& next,
              const std::function<bool()>& waiting) override {
        // The text goes into a document that no view shows, filled on a worker thread while
        // this one waits for the next piece (which `next` reads and converts on a worker of its
        // own) and keeps the windows answering: the engine's own work on a piece (its index of
        // lines grows by copying it whole, a second and more for 1 GiB of records) never holds
        // up Cancel. The document takes the shown
        // one's place only once it is whole, and keeps no style bytes: the text is never styled.
        std::unique_ptr<Loader, ReleaseLoader> loader = MakeLoader(expected, waiting);
        if (!loader)
            return false;
        // Whether any line may be wider than the view is found out from the pieces as they
        // come, not by asking the engine line by line afterwards (seconds for a large file).
        const long fits = Fits();
        long weight = 0;
        bool longLine = false;
        bool rowsBroken = false;
        RowEnd row;
        // Two of each: the worker adds one piece while the next is made in the other.
        std::string pieces[2];
        std::string rows[2];
        std::future<int> adding;
        const auto added = [&] {
            if (!adding.valid())
                return true;
            const bool going = Await(adding, waiting);
            ThrowUnlessAdded(adding.get());
            return going;
        };
        for (int current = 0;; current = 1 - current) {
            std::string& piece = pieces[current];
            piece.clear();
            if (!next(piece)) {
                added();
                return false;
            }
            if (piece.empty())
                break;
            PutStandIns(piece);
            longLine = longLine || WeighsMore(piece, weight, fits);
            std::string& broken = rows[current];
            broken.clear();
            const bool broke = BreakRows(piece, row, broken);
            rowsBroken = rowsBroken || broke;
            if (!added())
                return false;
            const std::string& text = broke ? broken : piece;
            adding = std::async(std::launch::async, [&loader, &text] {
                return CorvelEngineTaking([&] {
                    return loader->AddData(text.data(), static_cast<std::ptrdiff_t>(text.size()));
                });
            });
        }
        if (!added())
            return false;
        void* document = loader.release()->ConvertToDocument();
        // Wrapping is set before the text is shown, so that a text that needs none is never
        // wrapped.
        SetWrapping(longLine);
        SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
        SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);
        SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
        SendScintilla(SCI_SETSAVEPOINT);
        m_bLackedMayHaveComeIn = false;
        SetDocumentRules();
        if (rowsBroken)
            AllowRowBreaks(*this);
        m_nCaretLine = 0;
        return true;
    }

    bool IsModified() const override { return SendScintilla(SCI_GETMODIFY) != 0; }

    void SetSavePoint() override {
        SendScintilla(SCI_SETSAVEPOINT);
        m_bLackedMayHaveComeIn = false;
    }

    bool LackedMayHaveComeIn() const override { return m_bLackedMayHaveComeIn; }

    // Notes text that comes into the editor.
    void NoteComingIn(std::string_view utf8) const {
        if (m_bLackedMayHaveComeIn)
            return;
        LackedCharacters lacked;
        CountWhatGbkLacks(utf8, lacked);
        m_bLackedMayHaveComeIn = !lacked.Empty();
    }
    // An undo or redo may bring back any text.
    void NoteUndoOrRedo() { m_bLackedMayHaveComeIn = true; }

    bool Find(std::string_view utf8, bool matchCase, bool down) override {
        const long from = SendScintilla(down ? SCI_GETSELECTIONEND : SCI_GETSELECTIONSTART);
        const long to = down ? static_cast<long>(Length()) : 0;
        SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
        SendScintilla(SCI_SETSEARCHFLAGS,
                      matchCase ? static_cast<unsigned long>(SCFIND_MATCHCASE) : 0UL);
        std::string what(utf8);
        PutStandIns(what);
        std::optional<TextMatch> found;
        if (SendScintilla(SCI_SEARCHINTARGET, static_cast<uintptr_t>(what.size()), what.data()) >=
            0)
            found = TextMatch{SendScintilla(SCI_GETTARGETSTART), SendScintilla(SCI_GETTARGETEND)};
        if (HoldsRows(*this))
            FindAcrossRowBreaks(Range(0, Length()),
                                QString::fromUtf8(what.data(), static_cast<qsizetype>(what.size())),
                                matchCase, from, down, found);
        if (!found)
            return false;
        // The caret goes to the end the search moves on from, and is brought into view.
        if (down)
            SendScintilla(SCI_SETSEL, static_cast<unsigned long>(found->start), found->end);
        else
            SendScintilla(SCI_SETSEL, static_cast<unsigned long>(found->end), found->start);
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

    void ForEachRun(std::size_t at, std::size_t length,
                    const std::function<void(std::string_view run)>& use) const override {
        ::ForEachRun(Range(at, length), use);
    }

    void ForEachRunOf(std::string_view bytes,
                      const std::function<void(std::string_view run)>& use) const override {
        ::ForEachRun(bytes, use);
    }

    void SelectAll() override { selectAll(true); }

    std::string SelectedText() const override { return TextOf(selectedText().toUtf8()); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        // Tab types a tab in place of the selection, as in a plain edit; Scintilla's own Tab
        // would indent every line of a selection of several.
        if (event->key() == Qt::Key_Tab && modifiers == Qt::NoModifier && !isReadOnly()) {
            replaceSelectedText(QStringLiteral("\t"));
            return;
        }
        // A key bound to none of the plain edit's commands is typed only when it is a
        // character typed with no Ctrl or Alt; any other (Esc, Insert, Ctrl with a key) goes
        // on to the window, whose Cancel or shortcut it may be, and never types a character.
        const QsciCommand* command =
            standardCommands()->boundTo(Keys(QKeyCombination(modifiers, Qt::Key(event->key()))));
        const bool bound = command != nullptr;
        if (bound && (command->command() == Command::Undo || command->command() == Command::Redo))
            NoteUndoOrRedo();
        const bool typed =
            event->key() < Qt::Key_Escape &&
            !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (!bound && !typed) {
            event->ignore();
            return;
        }
        if (typed)
            NoteComingIn(event->text().toStdString());
        if (typed && HoldsOtherLineEnd(event->text())) {
            replaceSelectedText(InEngineForm(event->text()));
            return;
        }
        // Backspace and Delete next to a row break take the character beyond it, as they would
        // at the end of a row the engine wrapped.
        const long caret = SendScintilla(SCI_GETCURRENTPOS);
        if (!hasSelectedText() && HoldsRows(*this) && modifiers == Qt::NoModifier) {
            if (event->key() == Qt::Key_Backspace && IsRowBreakAt(caret - kRowBreakLength))
                SendScintilla(SCI_CHARLEFT);
            else if (event->key() == Qt::Key_Delete && IsRowBreakAt(caret))
                SendScintilla(SCI_CHARRIGHT);
        }
        QsciScintilla::keyPressEvent(event);
        // A move left or right that passed a row break alone passed no character of the text:
        // it goes on to the next.
        const long moved = SendScintilla(SCI_GETCURRENTPOS);
        if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && HoldsRows(*this) &&
            std::abs(moved - caret) == kRowBreakLength && IsRowBreakAt(std::min(caret, moved)))
            QsciScintilla::keyPressEvent(event);
    }

    void inputMethodEvent(QInputMethodEvent* event) override {
        NoteComingIn(event->commitString().toStdString());
        if (!HoldsOtherLineEnd(event->commitString())) {
            QsciScintilla::inputMethodEvent(event);
            return;
        }
        QInputMethodEvent plain(event->preeditString(), event->attributes());
        plain.setCommitString(InEngineForm(event->commitString()), event->replacementStart(),
                              event->replacementLength());
        QsciScintilla::inputMethodEvent(&plain);
    }

    // What is copied or dragged away is the text, without row breaks; what is pasted or dropped
    // in is held in rows like any text.
    QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override {
        const std::string plain = TextOf(text);
        return QsciScintilla::toMimeData(
            QByteArray(plain.data(), static_cast<qsizetype>(plain.size())), rectangular);
    }
    QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override {
        const QByteArray given = QsciScintilla::fromMimeData(source, rectangular);
        std::string text(given.constData(), static_cast<std::size_t>(given.size()));
        PutStandIns(text);
        NoteComingIn(text);
        const std::string rows = InRows(text);
        const std::string& pasted = rows.empty() ? text : rows;
        return QByteArray(pasted.data(), static_cast<qsizetype>(pasted.size()));
    }

    // The wheel scrolls, with or without Ctrl: a plain edit's text does not zoom.
    void wheelEvent(QWheelEvent* event) override {
        if (event->modifiers() & Qt::ControlModifier) {
            QWheelEvent plain(event->position(), event->globalPosition(), event->pixelDelta(),
                              event->angleDelta(), event->buttons(),
                              event->modifiers() & ~Qt::ControlModifier, event->phase(),
                              event->inverted());
            QsciScintilla::wheelEvent(&plain);
            return;
        }
        QsciScintilla::wheelEvent(event);
    }

    // The menu of a plain edit, in the program's language.
    void contextMenuEvent(QContextMenuEvent* event) override {
        QMenu menu(this);
        const bool editable = !isReadOnly();
        const bool selected = hasSelectedText();
        Add(menu, Word("&Undo"), editable && isUndoAvailable(), [this] {
            NoteUndoOrRedo();
            undo();
        });
        Add(menu, Word("&Redo"), editable && isRedoAvailable(), [this] {
            NoteUndoOrRedo();
            redo();
        });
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

    // Whether text typed in holds a character the engine holds as a stand-in.
    static bool HoldsOtherLineEnd(const QString& text) {
        return text.contains(QChar(0x85)) || text.contains(QChar(0x2028)) ||
               text.contains(QChar(0x2029));
    }
    static QString InEngineForm(const QString& text) {
        std::string utf8 = text.toStdString();
        PutStandIns(utf8);
        return QString::fromStdString(utf8);
    }

    // The offset `count` characters on from `from`, counting row breaks; the end of the text
    // when there are not that many.
    long Relative(long from, long count) const {
        if (count <= 0)
            return from;
        const long position =
            SendScintilla(SCI_POSITIONRELATIVE, static_cast<unsigned long>(from), count);
        return position == 0 ? static_cast<long>(Length()) : position;
    }
    // How many row breaks begin at or after `from` and before `to`.
    long RowBreaksIn(long from, long to) const {
        const std::string_view bytes =
            Range(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
        long count = 0;
        for (std::size_t at = bytes.find(kRowBreak); at != bytes.npos;
             at = bytes.find(kRowBreak, at + kRowBreak.size()))
            ++count;
        return count;
    }

    // Whether `view`'s document may hold row breaks.
    static bool HoldsRows(const QsciScintillaBase& view) {
        return view.SendScintilla(SCI_GETLINEENDTYPESACTIVE) != 0;
    }
    // Lets `view`'s document hold row breaks; false when the engine will not. It takes LINE
    // SEPARATOR as a line end once a lexer that reads it so has been set, the C++ lexer, and keeps
    // it after: the lexer goes again, as it would lex 200 MiB in seconds for styles that are
    // kept nowhere. An engine that forgets the line end with the lexer keeps the lexer.
    static bool AllowRowBreaks(const QsciScintillaBase& view) {
        if (HoldsRows(view))
            return true;
        view.SendScintilla(SCI_SETLEXERLANGUAGE, 0UL, "cpp");
        view.SendScintilla(SCI_SETLINEENDTYPESALLOWED,
                           static_cast<unsigned long>(SC_LINE_END_TYPE_UNICODE));
        if (!HoldsRows(view))
            return false;
        view.SendScintilla(SCI_SETLEXER, static_cast<unsigned long>(SCLEX_CONTAINER));
        if (!HoldsRows(view)) {
            view.SendScintilla(SCI_SETLEXERLANGUAGE, 0UL, "cpp");
            view.SendScintilla(SCI_SETLINEENDTYPESALLOWED, 0UL);
            view.SendScintilla(SCI_SETLINEENDTYPESALLOWED,
                               static_cast<unsigned long>(SC_LINE_END_TYPE_UNICODE));
        }
        return HoldsRows(view);
    }

    // The text that the engine's bytes `utf8` hold.
    static std::string TextOf(const QByteArray& utf8) {
        std::string text;
        ::ForEachRun(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                     [&](std::string_view run) { text += run; });
        return text;
    }

    // `text` held in rows, when it has a line too long and this document may hold row breaks;
    // else nothing, and `text` goes in as it is.
    std::string InRows(std::string_view text) const {
        std::string rows;
        RowEnd row;
        if (!BreakRows(text, row, rows) || !AllowRowBreaks(*this))
            rows.clear();
        return rows;
    }

    bool IsRowBreakAt(long position) const {
        return position >= 0 && static_cast<std::size_t>(position) + kRowBreak.size() <= Length() &&
               Range(static_cast<std::size_t>(position), kRowBreak.size()) == kRowBreak;
    }

    template <typename Action>
    static void Add(QMenu& menu, const QString& text, bool enabled, Action action) {
        QAction* item = menu.addAction(text);
        item->setEnabled(enabled);
        QObject::connect(item, &QAction::triggered, &menu, action);
    }

    struct ReleaseLoader {
        void operator()(Loader* loader) const { loader->Release(); }
    };

    static void ThrowUnlessAdded(int status) {
        if (status == SC_STATUS_BADALLOC)
            throw std::bad_alloc();
        if (status != SC_STATUS_OK)
            throw std::runtime_error("the editor could not take the text");
    }

    // Waits for `work`, with `waiting` keeping the windows answering once it takes long: a
    // progress dialog that `waiting` shows at once is not shown for the short work of a small
    // file. False when `waiting` asked to stop, which it does once the work is over: the engine's
    // work cannot be stopped half way.
    template <typename Result>
    static bool Await(std::future<Result>& work, const std::function<bool()>& waiting) {
        if (work.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready)
            return true;
        bool stopped = false;
        while (work.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
            if (!stopped)
                stopped = !waiting();
            else
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return !stopped;
    }

    // A loader with room for `expected` bytes. The engine takes the room at once and fills it
    // with zeros, which for a large file takes seconds (every page of new memory is a fault): it
    // does so on a worker thread, from a view no one else uses. None when `waiting` stopped it:
    // the room is given back. Raises std::bad_alloc when there is not enough.
    static std::unique_ptr<Loader, ReleaseLoader> MakeLoader(std::uint64_t expected,
                                                             const std::function<bool()>& waiting) {
        const unsigned long room = static_cast<unsigned long>(
            std::min<std::uint64_t>(expected, std::numeric_limits<int>::max()));
        long options = SC_DOCUMENTOPTION_STYLES_NONE;
        if (expected >= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            options |= SC_DOCUMENTOPTION_TEXT_LARGE;
        QsciScintillaBase making;
        std::future<Loader*> made = std::async(std::launch::async, [&making, room, options] {
            return reinterpret_cast<Loader*>(
                static_cast<std::intptr_t>(making.SendScintilla(SCI_CREATELOADER, room, options)));
        });
        bool going = false;
        try {
            going = Await(made, waiting);
        } catch (...) {
            // The room goes back before the failure goes on.
            std::unique_ptr<Loader, ReleaseLoader> given(made.get());
            throw;
        }
        std::unique_ptr<Loader, ReleaseLoader> loader(made.get());
        if (!loader)
            throw std::bad_alloc();
        if (!going)
            loader.reset();
        return loader;
    }

    // The engine's own keys are all cleared; only a plain edit's are bound.
    void BindPlainEditKeys() {
        SendScintilla(SCI_CLEARALLCMDKEYS);
        QsciCommandSet& commands = *standardCommands();
        commands.clearKeys();
        commands.clearAlternateKeys();
        for (const KeyBinding& binding : kPlainEditKeys) {
            QsciCommand* command = commands.find(binding.command);
            command->setKey(binding.key);
            command->setAlternateKey(binding.alternateKey);
        }
    }

    // What a document carries of its own, set again for each new one: it is UTF-8 text, with its
    // stand-ins shown as marks, and a new line ends as its first line does (CR LF when it has a
    // single line).
    void SetDocumentRules() {
        setUtf8(true);
        // A stand-in shows as a mark of its name, as a control character does; the engine forgets
        // the marks whenever it is told the text's encoding.
        for (const StandIn& standIn : kStandIns)
            SendScintilla(SCI_SETREPRESENTATION, standIn.standIn.data(), standIn.mark);
        setEolVisibility(false);
        const long length = static_cast<long>(Length());
        long end = SendScintilla(SCI_GETLINEENDPOSITION, 0UL);
        for (unsigned long line = 1; IsRowBreakAt(end); ++line)
            end = SendScintilla(SCI_GETLINEENDPOSITION, line);
        int mode = SC_EOL_CRLF;
        if (end < length) {
            const bool crlf = end + 1 < length && CharAt(end) == '\r' && CharAt(end + 1) == '\n';
            mode = crlf ? SC_EOL_CRLF : CharAt(end) == '\r' ? SC_EOL_CR : SC_EOL_LF;
        }
        SendScintilla(SCI_SETEOLMODE, static_cast<unsigned long>(mode));
    }

    char CharAt(long position) const {
        return static_cast<char>(
            SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(position)));
    }

    long CurrentLine() const {
        return SendScintilla(SCI_LINEFROMPOSITION,
                             static_cast<unsigned long>(SendScintilla(SCI_GETCURRENTPOS)));
    }

    static long LineCount(const QsciScintillaBase& view) {
        return view.SendScintilla(SCI_GETLINECOUNT);
    }

    // How many of the widest characters the view's width holds. A line may be wider than the
    // view when it weighs more, judged from its bytes: a tab weighs as eight of the widest
    // characters, a control character's mark as four, any other byte as one at most (a
    // character of several bytes is never wider than that many).
    long Fits() const {
        const QFontMetrics metrics(QsciScintilla::font());
        int widest = metrics.horizontalAdvance(QChar(0x4E2D)) / 2 + 1;
        for (char c = ' '; c <= '~'; ++c)
            widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(c)));
        // The view's own width, which its template set: its inner part is laid out only once
        // the window is shown, and the text is loaded before.
        const int inner = contentsRect().width() - verticalScrollBar()->sizeHint().width() - 8;
        return std::max(1, inner) / widest;
    }

    static constexpr long kTabWeight = 8;

    // Goes on weighing a line that weighed `weight` before `bytes`, which may end it and start
    // others (a CR or an LF ends a line); true as soon as a line weighs more than `fits`.
    static bool WeighsMore(std::string_view bytes, long& weight, long fits) {
        for (std::size_t at = 0; at < bytes.size();) {
            // A stretch up to the next LF that cannot weigh more, whatever it holds, is passed
            // over at once: records' lines are short.
            const std::size_t lf = std::min(bytes.find('\n', at), bytes.size());
            if ((weight + static_cast<long>(lf - at)) * kTabWeight <= fits) {
                weight = lf < bytes.size() ? 0 : weight + static_cast<long>(lf - at);
                at = lf + 1;
                continue;
            }
            for (; at < bytes.size() && weight <= fits; ++at) {
                const auto c = static_cast<unsigned char>(bytes[at]);
                weight = c == '\r' || c == '\n' ? 0
                         : c == '\t'            ? weight + kTabWeight
                         : c < 0x20             ? weight + 4
                                                : weight + 1;
            }
            if (weight > fits)
                return true;
        }
        return false;
    }

    // Whether a line from `first` to `last` of `view`'s text may be wider than this view.
    bool HasLongLine(const QsciScintillaBase& view, long first, long last) const {
        const long fits = Fits();
        for (long line = first; line <= last; ++line) {
            const long length =
                view.SendScintilla(SCI_LINELENGTH, static_cast<unsigned long>(line));
            if (length * kTabWeight <= fits)
                continue;
            const long start =
                view.SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
            const char* bytes =
                reinterpret_cast<const char*>(static_cast<std::intptr_t>(view.SendScintilla(
                    SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), length)));
            long weight = 0;
            if (WeighsMore({bytes, static_cast<std::size_t>(length)}, weight, fits))
                return true;
        }
        return false;
    }

    void SetWrapping(bool wrap) {
        m_bWrapping = wrap;
        setWrapMode(wrap ? WrapWord : WrapNone);
    }

    std::function<void()> m_changed;
    // Whether text holding characters code page 936 lacks may have come in since the save point.
    mutable bool m_bLackedMayHaveComeIn = false;
    bool m_bWrapping = false;
    long m_nCaretLine = 0;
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
        std::string utf8 = text.toStdString();
        PutStandIns(utf8);
        m_editor->NoteComingIn(utf8);
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE,
                                static_cast<unsigned long>(m_editor->PositionOf(start)),
                                m_editor->PositionOf(end));
        m_editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                                static_cast<uintptr_t>(utf8.size()), utf8.data());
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
