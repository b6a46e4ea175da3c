// SPDX-License-Identifier: MIT
// The file choosers: the filter they show and the files it lists, the folder they open in, and
// what they do to the files they list (nothing: they never open one).
#include "ChooserFolder.h"
#include "Constants.h"
#include "FileDialog.h"
#include "ProgramFolder.h"
#include "TestText.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QSettings>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The names of the files that the chooser lists in its folder, once it has read it.
QStringList FilesListed(QFileDialog& chooser) {
    auto* view = chooser.findChild<QListView*>(QStringLiteral("listView"));
    auto* model = qobject_cast<QFileSystemModel*>(view->model());
    bool loaded = false;
    // The folder may be read again later (a file in it changed): only this reading is waited on.
    const QMetaObject::Connection connection = QObject::connect(
        model, &QFileSystemModel::directoryLoaded, &chooser, [&] { loaded = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded; }));
    QObject::disconnect(connection);
    QStringList names;
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        if (!model->isDir(index))
            names << model->fileName(index);
    }
    return names;
}

TEST(Chooser, ShowsTheFilterByItsDescriptionAndListsOnlyItsFiles) {
    ProgramFolder folder;
    // "d.lilv.txt" has the wanted extension in the middle of its name: a filter that looked for
    // ".lilv" anywhere would list it, while "*.lilv" must match to the end.
    for (const char* name : {"a.lilv", "b.tavo", "c.txt", "d.lilv.txt"})
        folder.Write(name, "");
    struct Case {
        const char* description;
        const char* pattern;
        QStringList listed;
    };
    const Case cases[] = {
        {"利率表文件（.lilv）", "*.lilv", {QStringLiteral("a.lilv")}},
        {"利息信息记录文件（.tavo）", "*.tavo", {QStringLiteral("b.tavo")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Each case has a chooser of its own, so the folder is read afresh under that case's
        // filter.
        CFileDialog chooser(ChooserAction::Open,
                            FileKind{.description = Gbk(c.description),
                                     .pattern = NamePattern(Gbk(c.pattern)),
                                     .extension = Extension()},
                            nullptr, OFN_HIDEREADONLY);
        QFileDialog& window = chooser.Prepare();
        auto* types = window.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        // One entry exactly: no second choice, such as one for all files, is added beside the kind
        // asked for.
        ASSERT_EQ(types->count(), 1);
        EXPECT_EQ(types->itemText(0).toStdString(), c.description);
        window.show();
        EXPECT_EQ(FilesListed(window), c.listed);
        window.hide();
    }
}

FileKind RecordKind() {
    return FileKind{.description = "利息信息记录文件（.tavo）"_gbk,
                    .pattern = NamePattern("*.tavo"_gbk),
                    .extension = Extension("tavo"_gbk)};
}

std::string FolderOf(CFileDialog& chooser) {
    return QFile::encodeName(chooser.Prepare().directory().absolutePath()).toStdString();
}

// The names of the files in `folder` that something opened since the watch began (inotify).
class OpenWatch {
public:
    explicit OpenWatch(const std::filesystem::path& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(inotify_add_watch(m_fd, folder.c_str(), IN_OPEN), 0);
    }
    ~OpenWatch() { close(m_fd); }
    std::set<std::string> Opened() {
        std::set<std::string> names;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && !(event->mask & IN_ISDIR))
                    names.insert(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int m_fd;
};

// Another user's program trades a listed file and a FIFO back and forth under their two names
// for as long as it lives, while a watchdog opens whichever is the FIFO for writing: that open
// succeeds only when something has it open for reading, which it then lets go at once (an empty
// write end), so an open that would have held the chooser for ever is counted, not waited on.
class FifoSwapper {
public:
    FifoSwapper(std::filesystem::path file, std::filesystem::path fifo)
        : m_file(std::move(file)), m_fifo(std::move(fifo)) {
        WriteBytes(m_file, "本金：10000\r\n");
        EXPECT_EQ(mkfifo(m_fifo.c_str(), 0600), 0);
        m_swapper = std::thread([this] {
            while (!m_stop)
                renameat2(AT_FDCWD, m_file.c_str(), AT_FDCWD, m_fifo.c_str(), RENAME_EXCHANGE);
        });
        m_watchdog = std::thread([this] {
            while (!m_stop) {
                for (const auto* name : {&m_file, &m_fifo}) {
                    // Only a FIFO is opened for writing: through a handle on what stands at the
                    // name, so that a regular file swapped in meanwhile is never opened.
                    const int at = open(name->c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
                    struct stat info;
                    if (at >= 0 && fstat(at, &info) == 0 && S_ISFIFO(info.st_mode)) {
                        const std::string again = "/proc/self/fd/" + std::to_string(at);
                        const int writer = open(again.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                        if (writer >= 0) {
                            ++m_readersReleased;
                            close(writer);
                        }
                    }
                    if (at >= 0)
                        close(at);
                }
            }
        });
    }
    ~FifoSwapper() {
        m_stop = true;
        m_swapper.join();
        m_watchdog.join();
    }
    int ReadersReleased() const { return m_readersReleased; }

private:
    std::filesystem::path m_file;
    std::filesystem::path m_fifo;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_readersReleased = 0;
    std::thread m_swapper;
    std::thread m_watchdog;
};

// A chooser lists a folder and tells each file's type without opening any file in it: a FIFO
// swapped in under a listed name (by another user, in a shared folder) would otherwise hold the
// window until somebody writes to it, and a slow file or a device would hold it too.
TEST(Chooser, ListsAFolderWithoutOpeningAnyOfItsFiles) {
    ProgramFolder folder;
    for (const char* name : {"记录.tavo", "表.lilv", "说明"})
        folder.Write(name, "利息信息");
    OpenWatch watch(folder.Path());
    const FifoSwapper swapper(folder / "交换.tavo", folder / "管道.tavo");
    for (int i = 0; i < 20; ++i) {
        CFileDialog chooser(ChooserAction::Open, RecordKind(), nullptr, OFN_HIDEREADONLY);
        QFileDialog& window = chooser.Prepare();
        window.show();
        EXPECT_TRUE(FilesListed(window).contains(QStringLiteral("记录.tavo")));
        // The name box looks names up as they are typed, the way the user picks a file.
        window.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("交换.tavo"));
        QCoreApplication::processEvents();
        window.hide();
    }
    EXPECT_EQ(swapper.ReadersReleased(), 0) << "the chooser opened a FIFO swapped in";
    std::set<std::string> opened = watch.Opened();
    opened.erase("交换.tavo"); // the watchdog's own opens
    opened.erase("管道.tavo");
    EXPECT_EQ(opened, std::set<std::string>{});
}

// Qt's chooser keeps the folders it visited in a settings file that every Qt program of the user
// shares, whose choosers then list them: a chooser of ours hands no folder on.
TEST(Chooser, HandsTheFoldersItVisitedOnToNoOtherProgram) {
    ProgramFolder folder;
    std::filesystem::create_directory(folder / "私人");
    {
        CFileDialog chooser(ChooserAction::Open, RecordKind(), nullptr, OFN_HIDEREADONLY);
        QFileDialog& window = chooser.Prepare();
        window.show();
        window.setDirectory(QString::fromStdString(folder.PathText("私人")));
        QCoreApplication::processEvents();
        chooser.Accept(folder / "私人/记录.tavo");
    }
    QSettings shared(QSettings::UserScope, QStringLiteral("QtProject"));
    shared.beginGroup(QStringLiteral("FileDialog"));
    for (const char* key : {"history", "lastVisited"}) {
        SCOPED_TRACE(key);
        const QString kept = shared.value(QLatin1String(key)).toStringList().join(QLatin1Char(' '));
        EXPECT_FALSE(kept.contains(QString::fromStdString(folder.Path().string())))
            << kept.toStdString();
    }
}

// Started in a folder of its own, the program's choosers open in its working folder, and after a
// choice in the chosen file's folder, which the choice makes the working folder.
TEST(Chooser, OpensInTheWorkingFolderWhenStartedInAFolderOfItsOwn) {
    ProgramFolder folder;
    std::filesystem::create_directory(folder / "其他");
    unsetenv("CORVEL_LAUNCHED_FROM");
    TakeChooserStartFolder();
    CFileDialog first(ChooserAction::Open, RecordKind(), nullptr);
    EXPECT_EQ(FolderOf(first), folder.Path().string());
    first.Accept(folder / "其他/记录.tavo");
    CFileDialog next(ChooserAction::Open, RecordKind(), nullptr);
    EXPECT_EQ(FolderOf(next), (folder / "其他").string());
}

// Started by the launcher in the user's hidden program folder, the first chooser opens where the
// user was when they started the program, or in their documents, or home; later ones in the
// folder of the last choice.
TEST(Chooser, OpensWhereTheUserWasWhenStartedByTheLauncher) {
    ProgramFolder folder; // the program folder the launcher started the program in
    const ProgramFolder user;
    std::filesystem::current_path(folder.Path());
    std::filesystem::create_directories(user / "home/文档");
    std::filesystem::create_directories(user / "config");
    std::filesystem::create_directories(user / "工作");
    WriteBytes(user / "config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n");
    const std::string home = user.PathText("home");
    const char* keptHome = std::getenv("HOME");
    const std::string oldHome = keptHome ? keptHome : "";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", user.PathText("config").c_str(), 1);
    const struct {
        std::string launchedFrom;
        std::string first;
    } cases[] = {
        {user.PathText("工作"), user.PathText("工作")},
        // The program folder, or a folder in it, is the program's own, not the user's.
        {folder.Path().string(), home + "/文档"},
        {folder.PathText("App"), home + "/文档"},
        {folder.PathText("App/../App"), home + "/文档"},
        {user.PathText("不在"), home + "/文档"},
        {"", home + "/文档"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.launchedFrom);
        setenv("CORVEL_LAUNCHED_FROM", c.launchedFrom.c_str(), 1);
        TakeChooserStartFolder();
        for (int i = 0; i < 2; ++i) {
            CFileDialog chooser(ChooserAction::Save, RecordKind(), nullptr);
            EXPECT_EQ(FolderOf(chooser), c.first) << "a chooser cancelled is no choice";
        }
        CFileDialog chosen(ChooserAction::Open, RecordKind(), nullptr);
        chosen.Prepare();
        chosen.Accept(user / "工作/记录.tavo");
        CFileDialog next(ChooserAction::Open, RecordKind(), nullptr);
        EXPECT_EQ(FolderOf(next), user.PathText("工作"));
        std::filesystem::current_path(folder.Path());
    }
    // With no documents folder, home.
    std::filesystem::remove(user / "home/文档");
    EXPECT_EQ(FirstChooserFolder(folder.Path(), folder.Path()).string(), home);
    unsetenv("CORVEL_LAUNCHED_FROM");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", oldHome.c_str(), 1);
    TakeChooserStartFolder();
}

} // namespace
