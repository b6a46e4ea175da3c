#pragma once
// The record manager: shows a record file as text and lets the user edit and save it.
// "利息记录管理器" asks before unsaved changes are lost.
#include "Controls.h"
#include "Dialog.h"
#include "GbkText.h"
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

    // `file` is the record file as read, `path` its full path, `title` its name as shown.
    COpenJieGuo(CDialog* parent, RecordFile file, std::filesystem::path path, GbkText title);

    GbkText m_strTitle;
    std::filesystem::path m_strPath;
    // Edit 1017, which holds the text: it gives it back a piece at a time to be compared or
    // saved, as a record file may be hundreds of megabytes.
    CMultiLineEdit m_editText;
    GbkText m_strTitleModified;
    // The text as it was last loaded from a file, the one copy of it beside the edit's.
    std::string m_strLoadedText;
    int m_bSaved = 0;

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
    void OnTextChange();

    // Puts the text of the file `name` into the edit as the text to compare with, showing its
    // progress. Every byte is kept, line breaks as they are: a zero byte or a byte that is no
    // GBK character shows as a mark and is written back unchanged. False when the user
    // cancelled: nothing changed.
    bool ShowText(std::string bytes, const GbkText& name);
    // Whether the current text may go: it has no unsaved changes, or the user had it saved or
    // chose to drop it. False when the user cancelled.
    bool LetTextGo();

    // The file's bytes until the edit has taken them in.
    std::string m_strFileText;
    // The version of the file that the text was loaded from or last saved to: a save finds
    // out from it whether another program has written the file since.
    FileVersion m_fileVersion = FileVersion::Unknown();
    GbkText m_strFileName;
    // Whether the user changed the text since it was loaded; a text never changed needs no
    // comparing, however large.
    bool m_bEdited = false;
};
