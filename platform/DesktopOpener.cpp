// SPDX-License-Identifier: MIT
#include "DesktopOpener.h"

#include "Constants.h"
#include "Dialog.h"
#include "DialogWindow.h"
#include "FailureReporter.h"
#include "File.h"
#include "ModalHost.h"
#include "ToolkitTexts.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <set>
#include <string>

namespace {

// xdg-open's status when it found no way at all to open the document.
constexpr int kNoMethodAvailable = 3;

// The openers still running. One may outlive the program (it waits for the viewer it started):
// it is neither deleted nor ended when the program ends, and stays reachable until then.
std::set<QProcess*>& Running() {
    static auto* running = new std::set<QProcess*>;
    return *running;
}

// The document as the opener is given it. A name whose bytes are not UTF-8 would not survive
// the trip through text to the opener's argument: it goes as a file URL, its bytes
// percent-encoded, which the opener decodes back to the same bytes.
QString ArgumentFor(const std::filesystem::path& path) {
    const QByteArray bytes(path.c_str());
    const QString name = QFile::decodeName(bytes);
    if (QFile::encodeName(name) == bytes)
        return name;
    return QStringLiteral("file://") +
           QString::fromLatin1(QByteArray(FullPathOf(path).c_str()).toPercentEncoding("/"));
}

void Finish(QProcess* process) {
    Running().erase(process);
    process->deleteLater();
}

} // namespace

QProcess* OpenWithDesktop(CDialog* owner, const std::filesystem::path& path, const char* opener) {
    const QPointer<DialogWindow> window = owner ? &owner->Window() : nullptr;
    const auto tell = [window](const GbkText& text) {
        ModalHost::Current().MessageBox(window ? &window->Owner() : nullptr, text, ProgramName(),
                                        MB_ICONEXCLAMATION);
    };
    auto* process = new QProcess;
    Running().insert(process);
    process->setProgram(QFile::decodeName(opener));
    process->setArguments({ArgumentFor(path)});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished,
                     [process, tell, path](int status, QProcess::ExitStatus exit) {
                         Finish(process);
                         if (exit == QProcess::NormalExit && status == kNoMethodAvailable)
                             tell(ToolkitTexts::NoProgramToOpen(DisplayName(path)));
                     });
    QObject::connect(
        process, &QProcess::errorOccurred,
        [process, tell, path, name = std::string(opener)](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            Finish(process);
            tell(ToolkitTexts::OpenerMissing(DisplayName(path), GbkText::FromUtf8(name)));
        });
    process->start();
    return process;
}
