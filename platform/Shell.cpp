#include "Shell.h"

#include "ModalHost.h"

bool ShellOpen(CDialog* owner, const std::filesystem::path& path, int showCommand) {
    return ModalHost::Current().ShellOpen(owner, path, showCommand);
}
