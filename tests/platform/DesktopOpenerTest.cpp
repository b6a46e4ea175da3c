// The desktop's opener answers once it is done: the user is told when no program could open the
// document, or when there is no opener at all, and only then.
#include "DesktopOpener.h"
#include "Constants.h"
#include "FailureReporter.h"
#include "ProgramFolder.h"
#include "ScriptedModals.h"

#include <QPointer>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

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

} // namespace
