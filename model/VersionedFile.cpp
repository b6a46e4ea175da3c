#include "VersionedFile.h"

CReplaceFile::Committed CVersionedFile::Rewrite(const Content& content, CReplaceFile::Loaded held) {
    CReplaceFile file(m_name, m_version, held);
    content(file);
    // Until the commit tells what it wrote, the version is not known: a commit that fails after
    // putting the content in place must not make the next rewrite see another program's change.
    m_version = FileVersion::Unknown();
    const CReplaceFile::Committed committed = file.Commit();
    m_version = committed.version;
    return committed;
}

bool CVersionedFile::Holds(const Content& content) const {
    CFileComparison comparison(m_name);
    if (!m_version.Is(comparison.Identity()))
        return false;
    content(comparison);
    return comparison.Holds();
}
