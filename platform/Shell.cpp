#include "Shell.h"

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
    return ModalHost::Current().ShellOpen(owner, NamedForOtherProcesses(path), showCommand);
}
