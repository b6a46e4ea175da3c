// SPDX-License-Identifier: MIT
#include "ChooserFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Where the first chooser opens, when it is not the working folder; none once a choice moved the
// working folder, or when the program was not started by the launcher.
std::optional<fs::path> g_firstFolder;

bool IsFolder(const fs::path& path) {
    std::error_code failed;
    return !path.empty() && fs::is_directory(path, failed);
}

// Whether `folder` is `outer` or lies inside it, however either is spelt (links, "..").
bool IsWithin(const fs::path& folder, const fs::path& outer) {
    std::error_code failed;
    for (fs::path path = folder.lexically_normal();; path = path.parent_path()) {
        if (fs::equivalent(path, outer, failed))
            return true;
        if (path == path.parent_path())
            return false;
    }
}

fs::path DocumentsOrHome() {
    // The documents folder the desktop names (xdg-user-dirs), which is home when it names none.
    const fs::path documents =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .toStdString();
    if (IsFolder(documents))
        return documents;
    return QFile::encodeName(QDir::homePath()).toStdString();
}

} // namespace

fs::path FirstChooserFolder(const fs::path& launchedFrom, const fs::path& programFolder) {
    if (launchedFrom.is_absolute() && IsFolder(launchedFrom) &&
        !IsWithin(launchedFrom, programFolder))
        return launchedFrom;
    return DocumentsOrHome();
}

void TakeChooserStartFolder() {
    const char* launchedFrom = std::getenv("CORVEL_LAUNCHED_FROM");
    std::error_code failed;
    if (!launchedFrom)
        g_firstFolder.reset();
    else
        g_firstFolder = FirstChooserFolder(launchedFrom, fs::current_path(failed));
}

std::optional<fs::path> NextChooserFolder() {
    return g_firstFolder;
}

void ChooserFolderChosen() {
    g_firstFolder.reset();
}
