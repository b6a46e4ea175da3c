#pragma once
// The open and save file choosers. Choosing a file makes its folder the working directory,
// so the program opens the chosen file by its bare name.
#include "GbkText.h"

#include <filesystem>

class CDialog;
class QFileDialog;

class CFileDialog {
public:
    // `filterDescription` is what the chooser shows; `filterPattern` which names it lists.
    CFileDialog(bool openFileDialog, GbkText defaultExtension, GbkText initialName, unsigned flags,
                GbkText filterDescription, GbkText filterPattern, CDialog* parent);
    virtual ~CFileDialog();
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // Returns IDOK or IDCANCEL.
    int DoModal();
    // The chosen file's name without its folder (its folder is now the working directory),
    // and its full path: file-system names, shown through DisplayName.
    std::filesystem::path GetFileName() const;
    std::filesystem::path GetPathName() const { return m_strPathName; }

    GbkText m_strTitle;

    // What the chooser was asked to be, for whoever answers it.
    bool IsOpenDialog() const { return m_bOpen; }
    const GbkText& DefaultExtension() const { return m_strDefaultExtension; }
    const GbkText& InitialName() const { return m_strInitialName; }
    unsigned Flags() const { return m_nFlags; }
    const GbkText& FilterDescription() const { return m_strFilterDescription; }
    const GbkText& FilterPattern() const { return m_strFilterPattern; }

    // Builds the chooser's window and runs OnInitDone on it.
    QFileDialog& Prepare();
    // Takes `path` as the user's choice: its folder becomes the working directory.
    void Accept(const std::filesystem::path& path);

    // Controls of the chooser's window by ID: 1 is the accept button, 1152 the name box.
    bool HasControl(int id) const;
    GbkText GetControlText(int id) const;
    void SetControlText(int id, const GbkText& text);
    bool IsControlReadOnly(int id) const;
    void SetControlReadOnly(int id);

protected:
    // The chooser's window was made; a derived chooser adjusts it here.
    virtual void OnInitDone() {}

private:
    bool m_bOpen;
    GbkText m_strDefaultExtension;
    GbkText m_strInitialName;
    unsigned m_nFlags;
    GbkText m_strFilterDescription;
    GbkText m_strFilterPattern;
    CDialog* m_pParent;
    QFileDialog* m_pWindow = nullptr;
    std::filesystem::path m_strPathName;
    bool m_bInFolder = false;
};

// Control IDs of the chooser's window.
constexpr int kChooserAcceptButton = 1;
constexpr int kChooserNameBox = 1152;
