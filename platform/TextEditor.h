// SPDX-License-Identifier: MIT
#pragma once
// The multi-line edit: a text engine made for large text, built into a plugin that the program
// loads the first time a window has one, so that starting the program does not load it.
// Its text is UTF-8, line breaks as they were put in (CR LF, LF or CR); Enter types the break
// the text's first line ends with (CR LF when it has none). A line longer than a few thousand
// bytes is held in rows, with row breaks between them that are not the text's: the editor
// leaves them out of what it gives as text. It takes the keys of a plain text
// field and no others: the rest (Esc, the window's shortcuts) go on to its window.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QFont;
class QWidget;

class TextEditor {
public:
    virtual ~TextEditor() = default;

    // The editor as a widget; its parent owns it.
    virtual QWidget& Widget() = 0;
    // `changed` is called when the text comes to differ from the text as last saved, and when
    // it comes back to it by undo or redo.
    virtual void SetChangeHandler(std::function<void()> changed) = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void SetTextFont(const QFont& font) = 0;

    // Replaces the whole text, as the user would by selecting all and typing: undo takes it back.
    virtual void SetText(std::string_view utf8) = 0;
    // Replaces the text by one taken a piece at a time, as the text last saved, with nothing to
    // undo: `next` puts the next piece into its argument, an empty one when there is no more,
    // and returns false to stop. `expected` is about how many bytes the text will take: the
    // room for them is taken first. While the editor's own work on the room or on a piece takes
    // long, `waiting` is called again and again, to keep the windows answering, and returns false
    // to stop. A stopped load leaves the
    // editor as it was and returns false. Raises std::bad_alloc when memory runs out, the
    // editor as it was.
    virtual bool Load(std::uint64_t expected, const std::function<bool(std::string& piece)>& next,
                      const std::function<bool()>& waiting) = 0;

    // Whether the text differs from the text as last saved (or loaded), as far as the edits
    // since tell: an edit typed back by hand still counts.
    virtual bool IsModified() const = 0;
    // The text as it is now is the text as last saved.
    virtual void SetSavePoint() = 0;
    // Whether text holding characters code page 936 lacks may have come in (typed, pasted,
    // dropped, put in, or brought back by undo or redo) since the text was last saved or loaded.
    virtual bool LackedMayHaveComeIn() const = 0;

    // Selects the next place, after the selection (`down`) or before it, that holds `utf8`,
    // letters compared with or without their case, and shows it; false when there is none.
    virtual bool Find(std::string_view utf8, bool matchCase, bool down) = 0;

    // The length in bytes of what the editor holds: the text, and the row breaks it puts into
    // long lines.
    virtual std::size_t Length() const = 0;
    // The bytes the editor holds at `at`, valid until the text changes; a range that begins and
    // ends between characters holds whole row breaks or none.
    virtual std::string_view Range(std::size_t at, std::size_t length) const = 0;
    // Calls `use` with the text in `Range(at, length)`, a run at a time, leaving out the row
    // breaks and giving back the characters the editor holds as stand-ins (NEL, LINE SEPARATOR,
    // PARAGRAPH SEPARATOR, which are line ends to its engine).
    virtual void ForEachRun(std::size_t at, std::size_t length,
                            const std::function<void(std::string_view run)>& use) const = 0;
    // The same for `bytes` taken from Range() while the text stays as it is: it asks nothing of
    // the editor, so any thread may call it.
    virtual void ForEachRunOf(std::string_view bytes,
                              const std::function<void(std::string_view run)>& use) const = 0;

    virtual void SelectAll() = 0;
    virtual std::string SelectedText() const = 0;
};

// The name of the function the plugin exports to make an editor.
#define CORVEL_NEW_TEXT_EDITOR "CorvelNewTextEditor"
using NewTextEditorFunction = TextEditor* (*)(QWidget* parent);

// The name of the variable the plugin exports for its engine's taking of each piece of a text
// being loaded: the engine's worker calls it with the engine's own work on the piece, `take`, and
// gets what that returns. The program keeps the plugin's own, which just calls `take`; the tests of
// the windows' answering put one in place that makes the engine slow, as it is on a very large
// text. Changed only while no text is being loaded.
#define CORVEL_ENGINE_TAKING "CorvelEngineTaking"
using EngineTaking = int (*)(const std::function<int()>& take);
