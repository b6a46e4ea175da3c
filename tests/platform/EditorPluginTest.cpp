// SPDX-License-Identifier: MIT
// The multi-line edit's plugin that cannot be loaded: the failure is reported in a stop box that
// names the plugin's full path, the loader's words converted, as the user's file names are.
#include "FailureReporter.h"
#include "ScriptedModals.h"
#include "TextEditorPlugin.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

// In a process of its own, started for it alone: the plugin is loaded once a run, and the other
// tests of this program load it.
TEST(EditorPluginDeathTest, AFailedLoadShowsItsReasonConvertedInAStopBox) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto tellsTheFailure = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "编辑器-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::_Exit(2);
        SetTextEditorFolder(pattern);
        // The loader's words in English, whatever the user's language.
        setlocale(LC_MESSAGES, "C");
        {
            ScriptedModals modals;
            modals.ExpectFailure("无法载入文本编辑组件：" + pattern +
                                 "/corvel-editor.so: cannot open shared object file: No such "
                                 "file or directory");
            EXPECT_FALSE(RunReportingFailures(nullptr, [] { NewTextEditor(nullptr); }));
            modals.VerifyDone();
        }
        std::filesystem::remove(pattern);
        std::_Exit(testing::Test::HasFailure() ? 1 : 0);
    };
    EXPECT_EXIT(tellsTheFailure(), testing::ExitedWithCode(0), "");
}

} // namespace
