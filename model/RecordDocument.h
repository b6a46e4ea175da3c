#pragma once
// A record file as the record manager edits it: the file with the version its text stands for,
// and its name as shown. The text itself is the manager's edit's, which tells whether it changed
// since it was loaded or saved; the document is handed what writes it out.
#include "GbkText.h"
#include "VersionedFile.h"

#include <filesystem>

class CRecordDocument {
public:
    // The text of the file at `path`, shown as `name`, stands for `version` of it.
    CRecordDocument(std::filesystem::path path, GbkText name, FileVersion version)
        : m_file(std::move(path), version), m_name(std::move(name)) {}

    const std::filesystem::path& Path() const { return m_file.Name(); }
    const GbkText& Name() const { return m_name; }
    // The text has been loaded from `version` of the file.
    void Loaded(FileVersion version) { m_file.StandsFor(version); }

    // Whether the text, which `modified` says has been edited, is unsaved: it is unlike the file
    // as last saved, or as loaded when never saved. Edits undone need no saving, nor a text
    // edited back by hand to what the file still holds.
    bool IsUnsaved(bool modified, const CVersionedFile::Content& text) const {
        return modified && !m_file.Holds(text);
    }
    // Replaces the file with the text once it is wholly written. What another program wrote into
    // the file since the text was loaded or saved here is kept beside it, not lost under this
    // text: the result tells where.
    CReplaceFile::Committed Save(const CVersionedFile::Content& text) {
        return m_file.Rewrite(text);
    }

private:
    CVersionedFile m_file;
    GbkText m_name;
};
