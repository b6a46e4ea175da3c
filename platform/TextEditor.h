#pragma once
// The multi-line edit: a text engine made for large text, built into a plugin that the program
// loads the first time a window has one, so that starting the program does not load it.
// Its text is UTF-8, line breaks as they were put in (CR LF, LF or CR); Enter types CR LF.
#include <cstddef>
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
    // `changed` is called after every change of the text.
    virtual void SetChangeHandler(std::function<void()> changed) = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void SetTextFont(const QFont& font) = 0;

    // Replaces the text and forgets what undo would take back.
    virtual void SetText(std::string_view utf8) = 0;
    // Replaces the text by one taken a piece at a time: `next` puts the next piece into its
    // argument, an empty one when there is no more, and returns false to stop. A stopped load
    // leaves the editor as it was and returns false. Raises std::bad_alloc when memory runs
    // out, the editor as it was.
    virtual bool Load(const std::function<bool(std::string& piece)>& next) = 0;

    // The text's length in bytes.
    virtual std::size_t Length() const = 0;
    // The bytes at `at`, valid until the text changes.
    virtual std::string_view Range(std::size_t at, std::size_t length) const = 0;

    virtual void SelectAll() = 0;
    virtual std::string SelectedText() const = 0;
};

// The name of the function the plugin exports to make an editor.
#define CORVEL_NEW_TEXT_EDITOR "CorvelNewTextEditor"
using NewTextEditorFunction = TextEditor* (*)(QWidget* parent);
