// SPDX-License-Identifier: MIT
#include "VersionedFile.h"

// Rewrites a file, or compares it with what would be written, against a version the caller keeps:
// a rewrite updates that version, a comparison only reads it.
CReplaceFile::Committed RewriteVersion(const std::filesystem::path& name, FileVersion& version,
                                       const FileContent& content, CReplaceFile::Loaded held) {
    CReplaceFile file(name, version, held);
    content(file);
    // Comes after content has run, so a throw while writing leaves the caller's version as it was.
    version = FileVersion::Unknown();
    const CReplaceFile::Committed committed = file.Commit();
    version = committed.version;
    return committed;
}

bool HoldsVersion(const std::filesystem::path& name, const FileVersion& version,
                  const FileContent& content) {
    CFileComparison comparison(name);
    if (!version.Is(comparison.Identity()))
        return false;
    content(comparison);
    return comparison.Holds();
}
