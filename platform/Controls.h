// SPDX-License-Identifier: MIT
#pragma once
// Control objects: a window class keeps one as a field and binds it to its control with
// CDataExchange::Control, to use the control's own operations or answer its mouse.
#include "ControlId.h"
#include "Gbk.h"
#include "GbkText.h"
#include "RowSource.h"

#include <cstdint>
#include <functional>
#include <string_view>

class CFile;
class ByteWriter;
class CDialog;
template <class Id> class CDialogOf;
class CProgress;
class TextEditor;
class TextListModel;

class CControl {
public:
    virtual ~CControl() = default;
    bool IsAttached() const { return m_pDialog != nullptr; }
    int GetDlgCtrlID() const { return m_nId; }
    CDialog& GetParent() const { return *m_pDialog; }
    // Attaches this object to control `id` of `parent` from outside the window's data
    // exchange, as a test or a tool looks at a window's control.
    template <class Window, ControlKind Kind>
    void SubclassDlgItem(ControlIdOf<Window, Kind> id, CDialogOf<Window>& parent) {
        Attach(parent, IdNumber(id));
    }

protected:
    friend class CDataExchange;
    virtual void Attach(CDialog& dialog, int id);

    CDialog* m_pDialog = nullptr;
    int m_nId = 0;
};

class CEdit : public CControl {
public:
    static constexpr ControlKind kKind = ControlKind::Edit;

    // The left button went down in the edit; the edit's usual handling of the click follows.
    virtual void OnLButtonDown() {}

    GbkText GetWindowText() const;
    void SetWindowText(const GbkText& text);
};

// An edit whose own handling reaches other controls of its window, by that window's IDs: it
// can be bound only by a window whose controls are the members of `Id`.
template <class Id> class CEditOf : public CEdit {
public:
    using Window = Id;

    CDialogOf<Id>& GetParent() const { return static_cast<CDialogOf<Id>&>(CEdit::GetParent()); }
};

// A multi-line edit over a text that may be very large: the text goes in and comes back a piece
// at a time, in the program's GBK bytes, never as a second whole copy.
class CMultiLineEdit : public CControl {
public:
    static constexpr ControlKind kKind = ControlKind::MultiLineEdit;

    // Raises std::bad_alloc, reported as "内存不足。", when the text of a file of `bytes` bytes
    // would not fit in the memory available now.
    static void EnsureRoomFor(std::uint64_t bytes);

    // Reads `file` to its end and closes it, a piece at a time into the edit as the text last
    // saved, stepping `progress` from the first piece; undo starts from it. False when the user
    // cancelled: the edit keeps the text it had, as it does when a read or the close fails.
    bool LoadText(CFile& file, CProgress& progress);
    // Writes the edit's text to `out` to be saved, stepping `progress` through TextSize(); the
    // characters code page 936 lacks that it wrote count as saved at the next SetSavePoint().
    void WriteText(ByteWriter& out, CProgress& progress);
    // Writes the edit's text to `out`, to compare it.
    void WriteText(ByteWriter& out) const;
    // The characters code page 936 lacks (written in their four-byte GB18030 forms) that the text
    // holds beyond those of the text as last loaded or saved: what the file held as it was never
    // counts, nor what the user chose to save before.
    LackedCharacters::Excess NewLackedCharacters() const;
    // The size of the work of WriteText.
    std::uint64_t TextSize() const;
    // Whether the text differs from the text as last loaded or saved, as far as the edits since
    // tell; an edit undone by hand still counts.
    bool IsModified() const;
    // The text as it is now has been saved, as WriteText wrote it last.
    void SetSavePoint();
    // Selects the next place after the selection (`down`) or before it that holds `text`, with
    // letters compared with or without their case, and shows it; false when there is none.
    bool Find(const GbkText& text, bool matchCase, bool down);

protected:
    friend class CDataExchange;
    void Attach(CDialog& dialog, int id) override;

private:
    TextEditor* m_editor = nullptr;
    // The characters the code page lacks in the text as last loaded or saved, and in the text
    // as last written.
    LackedCharacters m_lackedAsSaved;
    LackedCharacters m_lackedWritten;
};

// A list box over a list of texts that may be very long: it shows the rows of a row source, only
// those in view, and never copies them. Its owner changes the rows and then tells the list box
// what changed. A row's text is GBK bytes, which a window takes as text (GbkText::FromBytes).
class CListBox : public CControl {
public:
    static constexpr ControlKind kKind = ControlKind::ListBox;

    // Shows `rows`, which outlive the window, from now on.
    void ShowRows(const RowSource& rows);
    // What the owner tells after changing the rows.
    void RowInserted(int index);
    void RowRemoved(int index);
    void RowChanged(int index);
    // Lets `change` change the rows at will; they are shown anew, also when it raises.
    void RowsReplaced(const std::function<void()>& change);

    int GetCount() const;
    // Valid until the rows change.
    std::string_view GetText(int index) const;
    int GetCurSel() const;
    void SetCurSel(int index);
    // Selects the first item that begins with `prefix` (letters compared without regard to
    // case, character by character); returns its index, or -1 when none does and the
    // selection stays.
    int SelectString(const GbkText& prefix);

protected:
    friend class CDataExchange;
    void Attach(CDialog& dialog, int id) override;

private:
    TextListModel* m_model = nullptr;
};

class CComboBox : public CControl {
public:
    static constexpr ControlKind kKind = ControlKind::DropDownList;

    int AddString(const GbkText& text);
    void SetCurSel(int index);
    // The same prefix selection as the list box's.
    int SelectString(const GbkText& prefix);
};
