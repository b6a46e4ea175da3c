// SPDX-License-Identifier: MIT
#pragma once
// A scratch program folder (with "App", and "Help" holding the read-me and the help page) that is
// the working directory while the fixture lives, and small helpers for the bytes of its files.
#include <filesystem>
#include <set>
#include <string>

class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // A path under the folder, from a UTF-8 relative name.
    std::filesystem::path operator/(const std::string& relative) const;
    std::string PathText(const std::string& relative) const;

    void Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

// The bytes of a file.
std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// The names in a folder.
std::set<std::string> NamesIn(const std::filesystem::path& folder);
