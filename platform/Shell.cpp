#include "Shell.h"

#include "ModalHost.h"
#include "QtText.h"

#include <QDir>

bool ShellOpen(CDialog* owner, const std::string& path, int showCommand) {
    return ModalHost::Current().ShellOpen(owner, path, showCommand);
}

std::string GetCurrentDirectory() {
    return FromQt(QDir::currentPath());
}
