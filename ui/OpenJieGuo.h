// SPDX-License-Identifier: MIT
#pragma once
// The record manager: shows a record file as text and lets the user edit and save it.
// "利息记录管理器" asks before unsaved changes are lost.
#include "Controls.h"
#include "Dialog.h"
#include "FindDlg.h"
#include "GbkText.h"
#include "RecordDocument.h"
#include "RecordFiles.h"
#include "ResourceIds.h"

#include <filesystem>
#include <optional>
#include <string>

class COpenJieGuo : public CDialogOf<RecordManagerId> {
public:
    // Which handler answers which control; public so that it can be checked against the
    // window's template.
    static const CCommandTable<COpenJieGuo> kCommands;

    // `file` is the record file opened to be read, `path` its full path, `title` its name as
    // shown.
    COpenJieGuo(CDialog* parent, RecordFile file, std::filesystem::path path, GbkText title);

    // The captions: the file's name, and the name marked while the text has unsaved edits.
    GbkText m_strTitle;
    GbkText m_strTitleModified;
    // Edit 1017, which holds the text: it gives it back a piece at a time to be compared or
    // saved, as a record file may be hundreds of megabytes, and tells whether it was changed
    // since it was loaded or saved.
    CMultiLineEdit m_editText;

protected:
    void DoDataExchange(CDataExchangeOf<Id>& dx) override;
    bool OnInitDialog() override;
    // Enter starts a new line in the edit; nothing closes the manager with OK.
    void OnOK() override {}
    // Closing: asks first when the text has unsaved changes.
    void OnCancel() override;
    bool OnNotify(Notify notify, Id id) override;

private:
    void OnOpenFile();
    void OnSaveFile();
    // Saves the text, asking first when it holds characters the code page lacks that it did not
    // hold as loaded or saved; false when the user chose to go back to the text.
    bool SaveText();
    void OnTextChange();
    // Ctrl+F: the find box. F3: finds again what was last looked for.
    void OnFind();
    void OnFindNext();

    // Reads the file `name` into the edit as the text last saved, showing its progress. Every
    // byte is kept, line breaks as they are: a zero byte or a byte that is no GBK character
    // shows as a mark and is written back unchanged. False when the user cancelled: nothing
    // changed.
    bool ShowText(RecordFile& file, const GbkText& name);
    // Shows the document's name in the caption, unmarked.
    void ShowDocumentName();
    // Whether the current text may go: it has no unsaved changes, or the user had it saved or
    // chose to drop it. False when the user cancelled.
    bool LetTextGo();

    // The file until the edit has read it.
    RecordFile m_file;
    // The file the text was loaded from, with the version the text stands for.
    CRecordDocument m_document;
    FindRequest m_findRequest;
};
