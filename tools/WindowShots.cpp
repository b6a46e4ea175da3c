// SPDX-License-Identifier: MIT
// Renders every window of the program to PNG files, for the README and the help page.
//
//   corvel_window_shots DIST_FOLDER OUTPUT_FOLDER SUFFIX
//
// The real main window opens in a scratch program folder seeded from DIST_FOLDER/App; the
// program's own commands then open each nested window, and a modal host that answers like the
// desktop's grabs each window once it is up, then closes it. Run it under a real display server
// (tools/screenshots uses Xvfb) so the rendering is the one users see.
#include "Constants.h"
#include "Dialog.h"
#include "DialogWindow.h"
#include "FileDialog.h"
#include "Gbk.h"
#include "ModalHost.h"
#include "QtModalHost.h"
#include "RateListKeeper.h"
#include "RecordText.h"
#include "ResourceIds.h"
#include "SaveJieGuoDlg.h"
#include "TavoDlg.h"
#include "TextEditorPlugin.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

// Long enough for a window to be shown and painted once.
constexpr int kSettleMs = 300;

constexpr int kPresetOneYear = 3; // "0.0165 一年定期" of the shipped list
constexpr int kUnitYear = 1;

void Settle() {
    QEventLoop loop;
    QTimer::singleShot(kSettleMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void WriteFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()))
        throw std::runtime_error("cannot write " + path.toStdString());
}

// The desktop's answers to modal moments, with a picture of each window taken on the way.
class ShotHost : public ModalHost {
public:
    ShotHost(const QString& outputFolder, const QString& suffix, std::filesystem::path recordPath)
        : m_outputFolder(outputFolder), m_suffix(suffix), m_recordPath(std::move(recordPath)) {}

    // The next modal moment is saved as `name`, after `prepare` has set its window up.
    void Expect(const QString& name, std::function<void(CDialog&)> prepare = {}) {
        m_name = name;
        m_prepare = std::move(prepare);
    }

    void Save(QWidget& window) {
        const QString path = m_outputFolder + QLatin1Char('/') + m_name + QLatin1Char('-') +
                             m_suffix + QStringLiteral(".png");
        if (!window.grab().save(path))
            throw std::runtime_error("cannot write " + path.toStdString());
        std::printf("%s\n", qPrintable(path));
    }

    MessageAnswer MessageBox(CDialog* owner, const GbkText& text, const GbkText& caption,
                             MessageStyle type) override {
        QTimer::singleShot(kSettleMs, [this] {
            QWidget* box = QApplication::activeModalWidget();
            Save(*box);
            box->close();
        });
        return m_real.MessageBox(owner, text, caption, type);
    }

    // Every chooser picks the sample record file.
    int RunFileDialog(CFileDialog& chooser) override {
        chooser.Accept(m_recordPath);
        return IDOK;
    }

    int RunDialog(CDialog& dialog) override {
        QTimer::singleShot(kSettleMs, [this, &dialog] {
            if (m_prepare)
                m_prepare(dialog);
            Save(dialog.Window());
            dialog.Window().close();
        });
        return m_real.RunDialog(dialog);
    }

    bool ShellOpen(CDialog*, const std::filesystem::path&, int) override { return false; }

private:
    QtModalHost m_real;
    QString m_outputFolder;
    QString m_suffix;
    std::filesystem::path m_recordPath;
    QString m_name;
    std::function<void(CDialog&)> m_prepare;
};

int Run(const QString& distFolder, const QString& outputFolder, const QString& suffix) {
    QTemporaryDir programFolder;
    const QDir folder(programFolder.path());
    folder.mkpath(QStringLiteral("App"));
    folder.mkpath(QStringLiteral("Help"));
    if (!QFile::copy(distFolder + QStringLiteral("/App/ListData.lsd"),
                     folder.filePath(QStringLiteral("App/ListData.lsd"))))
        throw std::runtime_error("no shipped rate list under " + distFolder.toStdString());
    WriteFile(folder.filePath(QStringLiteral("App/QiDong.init")), "0");
    const QString record = folder.filePath(QStringLiteral("存款利息.tavo"));
    const GbkText records = RecordBlock(RecordFields{.principal = PrincipalText("10000"_gbk),
                                                     .principalLabel = DigitLabel(5),
                                                     .rate = RateText("0.0165"_gbk),
                                                     .time = TimeText("1 年"_gbk),
                                                     .interest = "165.00"_gbk,
                                                     .interestLabel = DigitLabel(3)}) +
                            RecordBlock(RecordFields{.principal = PrincipalText("50,000"_gbk),
                                                     .principalLabel = DigitLabel(5),
                                                     .rate = RateText("0.0195"_gbk),
                                                     .time = TimeText("3 年"_gbk),
                                                     .interest = "2,925.00"_gbk,
                                                     .interestLabel = DigitLabel(4)});
    WriteFile(record, records.Bytes());
    QDir::setCurrent(folder.path());

    ShotHost host(outputFolder, suffix, QFile::encodeName(record).toStdString());
    ScopedModalHost scope(host);

    CRateListKeeper keeper;
    CTavoDlg mainWindow(keeper);
    mainWindow.Create();
    mainWindow.SetDlgItemText(MainWindowId::Principal, "10000"_gbk);
    mainWindow.SetDlgItemText(MainWindowId::Time, "1"_gbk);
    CListBox rates;
    rates.SubclassDlgItem(MainWindowId::RateList, mainWindow);
    rates.SetCurSel(kPresetOneYear);
    mainWindow.SendNotify(Notify::DoubleClick, MainWindowId::RateList);
    mainWindow.Window().show();
    Settle();
    host.Expect(QStringLiteral("main-window"));
    host.Save(mainWindow.Window());

    host.Expect(QStringLiteral("compute-result"));
    mainWindow.SendCommand(MainWindowId::Compute);

    host.Expect(QStringLiteral("save-record"), [](CDialog& dialog) {
        auto& saveRecord = static_cast<CSaveJieGuoDlg&>(dialog);
        CComboBox units;
        units.SubclassDlgItem(SaveRecordId::TimeUnit, saveRecord);
        units.SetCurSel(kUnitYear);
        saveRecord.SendNotify(Notify::SelChange, SaveRecordId::TimeUnit);
    });
    mainWindow.SendCommand(MainWindowId::SaveRecord);

    host.Expect(QStringLiteral("record-manager"));
    mainWindow.SendCommand(MainWindowId::OpenRecord);

    host.Expect(QStringLiteral("about"));
    mainWindow.SendCommand(MainWindowId::About);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    SetTextEditorFolder(CORVEL_EDITOR_FOLDER);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DIST_FOLDER OUTPUT_FOLDER SUFFIX\n", argv[0]);
        return 2;
    }
    return Run(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
               QString::fromLocal8Bit(argv[3]));
}
