// SPDX-License-Identifier: MIT
#include "Application.h"
#include "CommandLine.h"

// Starts the application unless the command line already gave an exit status.
int main(int argc, char** argv) {
    if (const auto status = AnswerCommandLine(argc, argv))
        return *status;
    return RunApplication(argc, argv);
}
