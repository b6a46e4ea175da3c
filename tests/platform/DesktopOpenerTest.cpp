// SPDX-License-Identifier: MIT
// The desktop's opener answers once it is done: the user is told when no program could open the
// document, or when there is no opener at all, and only then.
#include "DesktopOpener.h"
#include "Constants.h"
#include "FailureReporter.h"
#include "ProgramFolder.h"
#include "ScriptedModals.h"
#include "Shell.h"

#include <QPointer>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

namespace fs = std::filesystem;

TEST(DesktopOpener, TellsTheUserWhenNothingCouldOpenTheDocument) {
    ProgramFolder folder;
    folder.Write("Help/用前必读.txt", "read me");
    const fs::path document = folder / "Help/用前必读.txt";
    const std::string noProgram = "没有可以打开“" + document.string() + "”的程序。";
    const std::string missing = (folder / "no-opener").string();
    struct Case {
        const char* opener; // the opener's script; none: no opener at that name
        std::optional<std::string> box;
    };
    const Case cases[] = {
        {"exit 0", std::nullopt},
        // A program opened the document, then ended with a failure of its own.
        {"exit 4", std::nullopt},
        // xdg-open's answer when it has no way to open the document.
        {"echo 'xdg-open: no method available' >&2; exit 3", noProgram},
        // Ended from outside: no answer about the document.
        {"kill -TERM $$", std::nullopt},
        {nullptr, "无法打开“" + document.string() + "”：找不到桌面的打开程序 " + missing + "。"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.opener ? test.opener : "no opener");
        std::string opener = missing;
        if (test.opener) {
            opener = (folder / "opener").string();
            folder.Write("opener", std::string("#!/bin/sh\n") + test.opener + "\n");
            fs::permissions(opener, fs::perms::owner_all);
        }
        ScriptedModals modals;
        if (test.box)
            modals.ExpectMessage(GbkToUtf8(ProgramName()), *test.box, MB_ICONEXCLAMATION);
        const QPointer<QProcess> process = OpenWithDesktop(nullptr, document, opener.c_str());
        // The process deletes itself once it has ended and given its answer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.isNull(); }, 10000));
        modals.VerifyDone();
    }
}

// The opener gets the document's own bytes back, whatever script its name is in.
TEST(DesktopOpener, GivesTheOpenerTheDocumentsOwnBytes) {
    ProgramFolder folder;
    const std::string opener = (folder / "opener").string();
    folder.Write("opener", "#!/bin/sh\nprintf '%s' \"$1\" >given\n");
    fs::permissions(opener, fs::perms::owner_all);
    const fs::path utf8 = folder / "Help/用前必读.txt";
    // "测试" in GBK, as a folder made by an older program may be named.
    const fs::path gbk = folder.Path() / "\xB2\xE2\xCA\xD4" / "a b%.txt";
    const std::string gbkUrl = "file://" + folder.Path().string() + "/%B2%E2%CA%D4/a%20b%25.txt";
    const std::pair<fs::path, std::string> cases[] = {{utf8, utf8.string()}, {gbk, gbkUrl}};
    for (const auto& [document, given] : cases) {
        SCOPED_TRACE(document.string());
        ScriptedModals modals;
        const QPointer<QProcess> process = OpenWithDesktop(nullptr, document, opener.c_str());
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.isNull(); }, 10000));
        EXPECT_EQ(folder.Read("given"), given);
    }
}

// A read-me in a folder whose name is not UTF-8 (GBK, as an older program named it) reaches the
// desktop's opener, as its own bytes: a folder named in any script is no reason to show nothing.
TEST(DesktopOpener, TheDesktopIsHandedADocumentInAFolderNamedInAnyScript) {
    ProgramFolder folder;
    fs::create_directories(folder.Path() / "bin");
    folder.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" >\"$(dirname \"$0\")/given\"\n");
    fs::permissions(folder / "bin/xdg-open", fs::perms::owner_all);
    const fs::path gbk = folder.Path() / "\xB2\xE2\xCA\xD4";
    fs::create_directories(gbk / "Help");
    WriteBytes(gbk / "Help" / u8"用前必读.txt", "read me");
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (folder.PathText("bin") + ":" + path).c_str(), 1);
    const bool handed = ShellOpen(nullptr, gbk / "Help" / u8"用前必读.txt", SW_SHOW);
    const bool given = QTest::qWaitFor([&] { return folder.Exists("bin/given"); }, 10000);
    setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(handed);
    ASSERT_TRUE(given);
    EXPECT_EQ(folder.Read("bin/given"),
              "file://" + folder.Path().string() + "/%B2%E2%CA%D4/Help/" +
                  QByteArray("用前必读.txt").toPercentEncoding().toStdString());
}

} // namespace
