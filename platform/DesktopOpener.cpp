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
    process->setArguments({QFile::decodeName(path.c_str())});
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
