// SPDX-License-Identifier: MIT
#pragma once
// A record file as the record manager edits it: its path, its name as shown, and the version of
// it that the text stands for. The text itself is the manager's edit's, which tells whether it
// changed since it was loaded or saved; the document is handed what writes it out.
#include "GbkText.h"
#include "VersionedFile.h"

#include <filesystem>
#include <utility>

class CRecordDocument {
public:
    // The text of the file at `path`, shown as `name`, stands for `version` of it.
    CRecordDocument(std::filesystem::path path, GbkText name, FileVersion version)
        : m_strPath(std::move(path)), m_strFileName(std::move(name)), m_fileVersion(version) {}

    const std::filesystem::path& Path() const { return m_strPath; }
    const GbkText& Name() const { return m_strFileName; }
    // The text has been loaded from `version` of the file.
    void TextLoadedFrom(FileVersion version) { m_fileVersion = version; }

    // Whether the text, which `modified` says has been edited, is unsaved: it is unlike the file
    // as last saved, or as loaded when never saved. Edits undone need no saving, nor a text
    // edited back by hand to what the file still holds.
    bool IsUnsaved(bool modified, const FileContent& text) const {
        return modified && !HoldsVersion(m_strPath, m_fileVersion, text);
    }
    // Replaces the file with the text once it is wholly written. What another program wrote into
    // the file since the text was loaded or saved here is kept beside it, not lost under this
    // text: the result tells where.
    CReplaceFile::Committed Save(const FileContent& text) {
        return RewriteVersion(m_strPath, m_fileVersion, text);
    }

private:
    std::filesystem::path m_strPath;
    GbkText m_strFileName;
    FileVersion m_fileVersion;
};
