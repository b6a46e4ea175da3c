// SPDX-License-Identifier: MIT
// The command line names the file to open; "--" ends the options, as it does for every program.
#include "CommandLine.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Feeds command lines to TakeFileArgument and compares the path it gives back, then checks that
// AnswerCommandLine has no answer to a --help behind the dashes. FileOf turns a list of strings
// into the argc and argv a main function gets, and swallows what is printed to stderr meanwhile.
std::filesystem::path FileOf(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    // By reference, as the pointers must lead into the arguments themselves; a copy would die at
    // the end of each turn.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    // The closing null is not counted in argc: "corvel -- --" makes four pointers and an argc of
    // 3.
    argv.push_back(nullptr);
    testing::internal::CaptureStderr();
    std::filesystem::path file = TakeFileArgument(static_cast<int>(argv.size() - 1), argv.data());
    testing::internal::GetCapturedStderr();
    return file;
}

TEST(CommandLine, TheFirstArgumentThatIsNoOptionIsTheFileAndDashDashEndsTheOptions) {
    unsetenv("CORVEL_LAUNCHED_FROM");
    const struct {
        std::vector<std::string> arguments;
        std::filesystem::path file;
    } cases[] = {
        {{"corvel"}, ""},
        {{"corvel", "记录.tavo"}, "记录.tavo"},
        {{"corvel", "-x", "记录.tavo", "other.tavo"}, "记录.tavo"},
        {{"corvel", "-dash.tavo"}, ""},
        {{"corvel", "--", "-dash.tavo"}, "-dash.tavo"},
        {{"corvel", "-x", "--", "--help"}, "--help"},
        {{"corvel", "--", "--"}, "--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(FileOf(c.arguments), c.file);
    }
}

// After "--", --help and --version are file names, not questions.
TEST(CommandLine, DashDashEndsTheQuestionsToo) {
    std::string program = "corvel", dashes = "--", help = "--help";
    char* argv[] = {program.data(), dashes.data(), help.data(), nullptr};
    EXPECT_EQ(AnswerCommandLine(3, argv), std::nullopt);
}

} // namespace
