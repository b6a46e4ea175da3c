// SPDX-License-Identifier: MIT
#pragma once
// The application object: the program has exactly one, made before main runs.
#include <filesystem>

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // The program's entry; its return is the program's end.
    virtual bool InitInstance() = 0;
    // The standard help command (F1) that no window answered.
    virtual void OnHelp() {}
    // The desktop session ends or the program is told to stop: its last moment to save.
    virtual void OnEndSession() {}
    // Whether ending now, without OnEndSession, would lose something of the user's. Asked from
    // another thread while the main thread is busy, so it reads only what is safe to read there.
    virtual bool HoldsUnsavedWork() const { return false; }

    // The file named on the command line, or empty. A relative name is relative to the working
    // folder, or to the one the launcher was started in when it started the program.
    std::filesystem::path m_strCommandLineFile;

    static CWinApp* Current();
};

// Runs the application object under the toolkit; main's whole body.
int RunApplication(int argc, char** argv);

// Puts Qt's own words (a chooser's questions, an edit's context menu) in Chinese, like the
// program's, from here on. They are read when first needed: the first window shows none.
void LoadQtWords();
