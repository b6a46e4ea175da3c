// SPDX-License-Identifier: MIT
#pragma once
// A test's answers to the modal moments of the windows under test, given in the order they
// are expected. A moment that comes out of turn, or never comes, fails the test. Texts are
// written as UTF-8 and compared with what the program shows.
#include "ModalHost.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ScriptedModals : public ModalHost {
public:
    ScriptedModals();
    ~ScriptedModals() override;

    // A message box with this caption, text and kind, answered with `answer`.
    ScriptedModals& ExpectMessage(const std::string& caption, const std::string& text,
                                  MessageStyle type, int answer = IDOK);
    // The same, with a text that can only be made when the box comes (it names a file the
    // program has just made, for instance).
    ScriptedModals& ExpectComposedMessage(const std::string& caption,
                                          std::function<std::string()> text, MessageStyle type,
                                          int answer = 1 /* IDOK */);
    // The stop box of a reported failure.
    ScriptedModals& ExpectFailure(const std::string& text);
    // A file chooser: `answer` looks at it and names the file to choose, or nothing to cancel.
    ScriptedModals& ExpectChooser(std::function<std::optional<std::string>(CFileDialog&)> answer);
    ScriptedModals& ExpectChooserChoosing(const std::string& path);
    ScriptedModals& ExpectChooserCancelled();
    // A nested dialog of class Window, made from this template, driven by `drive`, which must
    // end it.
    template <class Window>
    ScriptedModals& ExpectDialog(int templateId, std::function<void(Window&)> drive) {
        return ExpectAnyDialog(templateId, [drive = std::move(drive)](CDialog& dialog) {
            drive(dynamic_cast<Window&>(dialog));
        });
    }
    // A progress dialog with this text, offering Cancel or not. With `cancelAtStep` the user
    // cancels when the work reports that step, counted from 1; without it the work must run to
    // its end.
    ScriptedModals& ExpectProgress(const std::string& text, bool cancellable,
                                   std::optional<int> cancelAtStep = std::nullopt);
    // A progress dialog of work that fails on its way: it must report some steps, not its end.
    ScriptedModals& ExpectProgressCutShort(const std::string& text, bool cancellable);
    // A progress dialog with this text, as the program shows it: Qt's own, which the user sees
    // and answers, left to run to the work's end.
    ScriptedModals& ExpectRealProgress(const std::string& text, bool cancellable);
    // A request to the shell to open this document; `opened` is the desktop's answer.
    ScriptedModals& ExpectShellOpen(const std::string& path, int showCommand, bool opened = true);
    // The same, where `answer` looks at the request and gives the desktop's answer.
    ScriptedModals& ExpectShellOpen(std::function<bool(const std::filesystem::path&, int)> answer,
                                    const std::string& what);

    // Fails the test for every expected moment that has not come yet.
    void VerifyDone();

    // A message box as it came.
    struct Message {
        std::string caption, text;
        MessageStyle type;
    };
    // From here on, every message box is answered with OK and kept, for texts only known after
    // the fact, until TakeKeptMessages; the other moments still keep to the script.
    void KeepMessages() { m_kept.emplace(); }
    std::vector<Message> TakeKeptMessages();

    MessageAnswer MessageBox(CDialog* owner, const GbkText& text, const GbkText& caption,
                             MessageStyle type) override;
    int RunFileDialog(CFileDialog& chooser) override;
    int RunDialog(CDialog& dialog) override;
    bool ShellOpen(CDialog* owner, const std::filesystem::path& path, int showCommand) override;
    std::unique_ptr<ProgressWindow> BeginProgress(CDialog* owner, const GbkText& text,
                                                  bool cancellable) override;

private:
    ScriptedModals& ExpectProgressEnding(const std::string& text, bool cancellable,
                                         std::optional<int> cancelAtStep, bool cutShort);
    struct Moment {
        std::string what; // for failure messages
        std::function<MessageAnswer(const GbkText&, const GbkText&, MessageStyle)> message;
        std::function<int(CFileDialog&)> chooser;
        std::function<int(CDialog&)> dialog;
        std::function<bool(const std::filesystem::path&, int)> shell;
        std::function<std::unique_ptr<ProgressWindow>(const GbkText&, bool)> progress;
    };
    std::optional<Moment> Next(const std::string& came);
    ScriptedModals& ExpectAnyDialog(int templateId, std::function<void(CDialog&)> drive);

    std::deque<Moment> m_expected;
    std::optional<std::vector<Message>> m_kept;
    ScopedModalHost m_scope;
};
