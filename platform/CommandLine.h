#pragma once
// The program's command line. It takes no arguments of its own beyond asking for its usage or
// its version; the toolkit's options (-platform, -style, ...) belong to the toolkit. Messages
// are in Chinese under a Chinese locale, in English otherwise.
#include <optional>

// Before the toolkit starts: answers --help and --version, and makes sure there is a display
// to open. Returns the exit status when the program ends here.
std::optional<int> AnswerCommandLine(int argc, char** argv);

// After the toolkit has taken its own options out of argv, whatever is left is not understood.
// Returns the exit status when the program ends here.
std::optional<int> RejectLeftoverArguments(int argc, char** argv);

// Ends the program, with status 1, when the toolkit found no display to open.
[[noreturn]] void EndWithoutDisplay();
