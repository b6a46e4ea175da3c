#pragma once
// A file that the program loaded and writes back whole: its name, and the version of it that what
// the program holds stands for (the one loaded, or last written). A rewrite finds out from it
// whether another program wrote the file since, and keeps that version aside.
#include "ByteStream.h"
#include "File.h"

#include <filesystem>
#include <functional>
#include <utility>

class CVersionedFile {
public:
    // Writes the content of the file to the writer given.
    using Content = std::function<void(ByteWriter&)>;

    CVersionedFile() = default;
    CVersionedFile(std::filesystem::path name, FileVersion version)
        : m_name(std::move(name)), m_version(version) {}

    const std::filesystem::path& Name() const { return m_name; }
    const FileVersion& Version() const { return m_version; }
    // What the program holds stands for `version` of the file from now on.
    void StandsFor(FileVersion version) { m_version = version; }

    // Puts what `content` writes in place of the file once it is wholly written. Another version
    // found at the name is kept aside, and so is the version held when `held` says so; the
    // version written is held from then on.
    CReplaceFile::Committed Rewrite(const Content& content,
                                    CReplaceFile::Loaded held = CReplaceFile::Loaded::replaced);
    // Whether the file is still the version held, and holds exactly what `content` writes.
    bool Holds(const Content& content) const;

private:
    std::filesystem::path m_name;
    FileVersion m_version = FileVersion::Unknown();
};
