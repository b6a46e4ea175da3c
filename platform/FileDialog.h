// SPDX-License-Identifier: MIT
#pragma once
// The open and save file choosers. Choosing a file makes its folder the working directory,
// so the program opens the chosen file by its bare name.
#include "Constants.h"
#include "GbkText.h"
#include "TextOf.h"

#include <filesystem>
#include <memory>

class CDialog;
class QAbstractFileIconProvider;
class QFileDialog;

// A kind of file the choosers offer.
// Which names a chooser lists ("*.tavo"), and the extension a name is given, without its dot
// ("tavo").
using NamePattern = TextOf<struct Pattern>;
using Extension = TextOf<struct ExtensionWithoutDot>;

struct FileKind {
    GbkText description; // what the chooser calls the kind
    NamePattern pattern;
    Extension extension;

    // Whether `name` ends in this kind's extension, in any letter case.
    bool Names(const std::filesystem::path& name) const;
};

// What a chooser does with the name the user picks or types.
enum class ChooserAction {
    Open,              // opens the name as it stands
    OpenWithExtension, // opens the name, given the kind's extension when it has none
    Save,              // saves under the name, given the kind's extension when it has none
};

// The controls of the chooser's window, by the IDs choosers have always had.
enum class ChooserControl {
    AcceptButton = 1,
    NameBox = 1152,
};

class CFileDialog {
public:
    // A chooser of files of `kind`. `flags` are the OFN_ flags (OFN_OVERWRITEPROMPT asks before
    // a file is replaced); `initialName` is what the name box holds at first.
    CFileDialog(ChooserAction action, const FileKind& kind, CDialog* parent,
                unsigned flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                GbkText initialName = GbkText());
    virtual ~CFileDialog();
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // Returns IDOK or IDCANCEL. The chooser's window is gone by then.
    int DoModal();
    // The chosen file's name without its folder (its folder is now the working directory),
    // and its full path: file-system names, shown through DisplayName.
    std::filesystem::path GetFileName() const;
    std::filesystem::path GetPathName() const { return m_strPathName; }

    GbkText m_strTitle;

    // What the chooser was asked to be, for whoever answers it.
    bool IsOpenDialog() const { return m_action != ChooserAction::Save; }
    const GbkText& DefaultExtension() const;
    const GbkText& InitialName() const { return m_strInitialName; }
    unsigned Flags() const { return m_nFlags; }
    const GbkText& FilterDescription() const { return m_kind.description; }
    const GbkText& FilterPattern() const { return m_kind.pattern.text; }

    // Builds the chooser's window and runs OnInitDone on it. It opens in the folder that
    // ChooserFolder.h tells, and shows files without opening any (NameOnlyIcons).
    QFileDialog& Prepare();
    // Takes `path` as the user's choice: its folder becomes the working directory.
    void Accept(const std::filesystem::path& path);

    // Controls of the chooser's window by ID.
    bool HasControl(ChooserControl id) const;
    GbkText GetControlText(ChooserControl id) const;
    void SetControlText(ChooserControl id, const GbkText& text);
    bool IsControlReadOnly(ChooserControl id) const;
    void SetControlReadOnly(ChooserControl id);

protected:
    // The chooser's window was made; a derived chooser adjusts it here.
    virtual void OnInitDone() {}

private:
    ChooserAction m_action;
    FileKind m_kind;
    CDialog* m_pParent;
    unsigned m_nFlags;
    GbkText m_strInitialName;
    // Closes the window without handing the folders it visited on to other programs.
    struct CloseWindow {
        void operator()(QFileDialog* window) const;
    };
    // What the window shows for each file; it outlives the window, whose list asks it.
    std::unique_ptr<QAbstractFileIconProvider> m_pIcons;
    std::unique_ptr<QFileDialog, CloseWindow> m_pWindow;
    std::filesystem::path m_strPathName;
    bool m_bInFolder = false;
};
