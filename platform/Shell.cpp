// SPDX-License-Identifier: MIT
#include "Shell.h"

#include "File.h"
#include "ModalHost.h"

#include <string>
#include <unistd.h>

namespace {

// A folder too deep to be named is reached through a handle of this process's, under
// /proc/self; the opener runs in another process, for which /proc/<pid> names the same handle.
std::filesystem::path NamedForOtherProcesses(const std::filesystem::path& path) {
    const std::filesystem::path self("/proc/self");
    auto part = path.begin();
    for (auto own = self.begin(); own != self.end(); ++own, ++part) {
        if (part == path.end() || *part != *own)
            return path;
    }
    std::filesystem::path named = std::filesystem::path("/proc") / std::to_string(getpid());
    for (; part != path.end(); ++part)
        named /= *part;
    return named;
}

} // namespace

bool ShellOpen(CDialog* owner, const std::filesystem::path& path, int showCommand) {
    // The opener opens what it is given by name, with the program's rights: only a file that
    // nobody else could have put there, or swapped since, is given to it.
    const std::optional<std::filesystem::path> trusted = TrustedName(path);
    return trusted &&
           ModalHost::Current().ShellOpen(owner, NamedForOtherProcesses(*trusted), showCommand);
}
