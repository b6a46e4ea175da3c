// SPDX-License-Identifier: MIT
#include "ProgramFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Makes a uniquely named scratch folder the process's working directory, then on destruction goes
// back and deletes it. Names given to the methods are resolved against the stored path, not
// against the working directory. The free helpers at the end do the reading and writing in binary
// and throw std::runtime_error when a file cannot be opened or written. The working directory
// belongs to the whole process, so two of these alive at once must end in reverse order.
ProgramFolder::ProgramFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder");
    // mkdtemp has replaced the X's in the buffer itself, so the pattern is now the real name.
    m_path = pattern;
    std::filesystem::create_directory(m_path / "App");
    std::filesystem::create_directory(m_path / "Help");
    // The documents the program hands to the desktop, as shipped.
    std::ofstream(m_path / "Help" / u8"用前必读.txt") << "read me";
    std::ofstream(m_path / "Help" / u8"目录.html") << "<html></html>";
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_path);
}

ProgramFolder::~ProgramFolder() {
    std::filesystem::current_path(m_previous);
    std::error_code ignored;
    // A test may have taken rights away. The root gets them back first, or it could not be listed;
    // each subfolder gets them in the loop body, before the iterator steps into it.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

// An absolute name replaces the folder instead of being appended, as with any std::filesystem
// path.
std::filesystem::path ProgramFolder::operator/(const std::string& relative) const {
    return m_path / std::filesystem::path(relative);
}

std::string ProgramFolder::PathText(const std::string& relative) const {
    return (*this / relative).string();
}

void ProgramFolder::Write(const std::string& relative, const std::string& bytes) const {
    WriteBytes(*this / relative, bytes);
}

std::string ProgramFolder::Read(const std::string& relative) const {
    return ReadBytes(*this / relative);
}

bool ProgramFolder::Exists(const std::string& relative) const {
    return std::filesystem::exists(*this / relative);
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Lists one level, without descending. The set gives a sorted result, as directory order is
// unspecified.
std::set<std::string> NamesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().native());
    return names;
}
