// SPDX-License-Identifier: MIT
#include "ScriptedModals.h"

#include "Constants.h"
#include "Dialog.h"
#include "FailureReporter.h"
#include "FileDialog.h"
#include "GbkText.h"
#include "Progress.h"
#include "QtModalHost.h"

#include <QApplication>
#include <QFileDialog>
#include <gtest/gtest.h>

namespace {

// No window of the program stays on the desktop hidden while another moment comes: a chooser's
// window is gone once its run has ended, before the box that reports the choice, and a dialog
// that steps aside leaves the desktop until it comes back. A screen reader walks hidden windows
// too.
void ExpectNoWindowLeftHidden(const std::string& came) {
    // topLevelWidgets lists hidden windows as well as visible ones, which is what lets this find
    // them.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Tested before QDialog, since a QFileDialog is one too. A chooser is reported even while
        // visible; other dialogs only once shown and hidden again.
        if (qobject_cast<QFileDialog*>(window))
            ADD_FAILURE() << "the chooser \"" << window->windowTitle().toStdString()
                          << "\" is still there when " << came << " comes";
        // Shown once, then hidden (a window the test made and never showed is left out).
        else if (qobject_cast<QDialog*>(window) && window->windowHandle() && window->isHidden() &&
                 window->testAttribute(Qt::WA_WState_ExplicitShowHide))
            ADD_FAILURE() << "the window \"" << window->windowTitle().toStdString()
                          << "\" is still there hidden when " << came << " comes";
    }
}

// Answers the steps of a piece of work: each must come further than the one before and stay
// within the whole; at the step the script names, the user cancels. Work that is to fail must
// have come part of the way, and no further.
class ScriptedProgress : public ProgressWindow {
public:
    ScriptedProgress(std::optional<int> cancelAtStep, bool cutShort)
        : m_cancelAtStep(cancelAtStep), m_bCutShort(cutShort) {}

    // The ending is judged here, when the work lets go of the window. A scripted cancel takes
    // precedence over the cut-short check: with a cancel at step 3, work that ends after 2 steps
    // fails the test.
    ~ScriptedProgress() override {
        if (m_cancelAtStep)
            EXPECT_TRUE(m_bCancelled) << "the work ended after " << m_steps
                                      << " steps, before the cancel at step " << *m_cancelAtStep;
        else if (m_bCutShort)
            EXPECT_TRUE(m_steps > 0 && m_done < m_total) << "the work was not cut short on its way";
        else
            EXPECT_TRUE(m_steps > 0 && m_done == m_total) << "the work did not report its end";
    }

    bool Step(std::uint64_t done, std::uint64_t total) override {
        EXPECT_FALSE(m_bCancelled) << "a step after the user cancelled";
        // The count starts at 0, so even the first step must report more than 0. Failed checks
        // here do not stop the step from being recorded.
        EXPECT_GT(done, m_done) << "a step that came no further";
        EXPECT_LE(done, total);
        m_done = done;
        m_total = total;
        ++m_steps;
        // An empty optional equals no number, so without a scripted step nothing is cancelled.
        // With 3, the first two steps return true and the third returns false.
        m_bCancelled = m_cancelAtStep == m_steps;
        return !m_bCancelled;
    }

    // Waits are no steps: the script cancels only at a step.
    bool Wait() override {
        EXPECT_FALSE(m_bCancelled) << "a wait after the user cancelled";
        return true;
    }

private:
    std::optional<int> m_cancelAtStep;
    bool m_bCutShort;
    bool m_bCancelled = false;
    int m_steps = 0;
    std::uint64_t m_done = 0;
    std::uint64_t m_total = 0;
};

} // namespace

// The Expect methods queue moments, each with one callback filled in for its kind. The program's
// modal calls arrive at the overrides at the end of the file, which take the front moment and run
// that callback. The queue is shared by all kinds, so their order relative to each other is
// checked too.
ScriptedModals::ScriptedModals() : m_scope(*this) {}

ScriptedModals::~ScriptedModals() {
    VerifyDone();
}

// Clearing the queue keeps the destructor from reporting the same moments again when a test has
// already called this.
void ScriptedModals::VerifyDone() {
    for (const Moment& moment : m_expected)
        ADD_FAILURE() << "expected, never came: " << moment.what;
    m_expected.clear();
}

// Also ends the keeping of messages: later boxes go through the script again. Gives an empty list
// when none were being kept.
std::vector<ScriptedModals::Message> ScriptedModals::TakeKeptMessages() {
    std::vector<Message> kept = m_kept.value_or(std::vector<Message>());
    m_kept.reset();
    return kept;
}

// Takes the front moment off the queue before its callback runs, so a modal call made from inside
// that callback meets the next moment. The moment is used up even if it turns out to be of another
// kind. Returns nothing, with the failure already reported, when the script is empty.
std::optional<ScriptedModals::Moment> ScriptedModals::Next(const std::string& came) {
    ExpectNoWindowLeftHidden(came);
    if (m_expected.empty()) {
        ADD_FAILURE() << "unexpected: " << came;
        return std::nullopt;
    }
    Moment moment = std::move(m_expected.front());
    m_expected.pop_front();
    return moment;
}

ScriptedModals& ScriptedModals::ExpectMessage(const std::string& caption, const std::string& text,
                                              MessageStyle type, int answer) {
    ExpectComposedMessage(
        caption, [text] { return text; }, type, answer);
    // The moment just queued is the last one; its description gains the text so that a failure
    // report tells boxes with the same caption apart.
    m_expected.back().what += ": " + text;
    return *this;
}

// For text that is not known when the script is written: the function is called when the box
// comes, not here.
ScriptedModals& ScriptedModals::ExpectComposedMessage(const std::string& caption,
                                                      std::function<std::string()> text,
                                                      MessageStyle type, int answer) {
    Moment moment;
    moment.what = "message box \"" + caption + "\"";
    // Captures by value, because the callback runs after this call's arguments are gone.
    moment.message = [=](const GbkText& shownText, const GbkText& shownCaption,
                         MessageStyle shownType) {
        const std::string expected = text();
        EXPECT_EQ(GbkToUtf8(shownCaption), caption);
        EXPECT_EQ(GbkToUtf8(shownText), expected);
        EXPECT_EQ(shownType, type) << "message box kind of: " << expected;
        // The scripted answer is given even if the checks above failed, so the program carries on
        // along the planned path.
        return static_cast<MessageAnswer>(answer);
    };
    m_expected.push_back(std::move(moment));
    return *this;
}

ScriptedModals& ScriptedModals::ExpectFailure(const std::string& text) {
    return ExpectMessage(GbkToUtf8(ProgramName()), text, MB_ICONSTOP | MB_OK);
}

// The function gets the chooser and returns the path to choose, or nothing to cancel.
ScriptedModals&
ScriptedModals::ExpectChooser(std::function<std::optional<std::string>(CFileDialog&)> answer) {
    Moment moment;
    moment.what = "a file chooser";
    moment.chooser = [answer = std::move(answer)](CFileDialog& chooser) {
        // Prepared before the function sees it; a cancelled chooser is never given a path to
        // accept.
        chooser.Prepare();
        const std::optional<std::string> path = answer(chooser);
        if (!path)
            return IDCANCEL;
        chooser.Accept(*path);
        return IDOK;
    };
    m_expected.push_back(std::move(moment));
    return *this;
}

ScriptedModals& ScriptedModals::ExpectChooserChoosing(const std::string& path) {
    return ExpectChooser([path](CFileDialog&) { return path; });
}

ScriptedModals& ScriptedModals::ExpectChooserCancelled() {
    return ExpectChooser([](CFileDialog&) { return std::nullopt; });
}

// The script function must end the dialog itself, as a user would by pressing a button.
ScriptedModals& ScriptedModals::ExpectAnyDialog(int templateId,
                                                std::function<void(CDialog&)> drive) {
    Moment moment;
    moment.what = "dialog " + std::to_string(templateId);
    moment.dialog = [templateId, drive = std::move(drive)](CDialog& dialog) {
        EXPECT_EQ(dialog.TemplateId(), templateId);
        dialog.ShowWindow(true);
        drive(dialog);
        EXPECT_TRUE(dialog.IsEnded()) << "dialog " << templateId << " still open after its script";
        // Ended here so that the caller still gets an end code after the failure is reported.
        if (!dialog.IsEnded())
            dialog.EndDialog(IDCANCEL);
        return dialog.EndCode();
    };
    m_expected.push_back(std::move(moment));
    return *this;
}

// Steps count from 1, so a cancel at 1 stops the work at its first report. A cancel at 0 matches
// no step and fails when the window is destroyed.
ScriptedModals& ScriptedModals::ExpectProgress(const std::string& text, bool cancellable,
                                               std::optional<int> cancelAtStep) {
    return ExpectProgressEnding(text, cancellable, cancelAtStep, false);
}

ScriptedModals& ScriptedModals::ExpectProgressCutShort(const std::string& text, bool cancellable) {
    return ExpectProgressEnding(text, cancellable, std::nullopt, true);
}

// Shared by the two scripted kinds above. The text and the Cancel offer are checked when the work
// begins, its steps and ending by the window returned here.
ScriptedModals& ScriptedModals::ExpectProgressEnding(const std::string& text, bool cancellable,
                                                     std::optional<int> cancelAtStep,
                                                     bool cutShort) {
    Moment moment;
    moment.what = "progress dialog: " + text;
    moment.progress = [=](const GbkText& shownText, bool shownCancellable) {
        EXPECT_EQ(GbkToUtf8(shownText), text);
        EXPECT_EQ(shownCancellable, cancellable) << "Cancel offered in: " << text;
        return std::make_unique<ScriptedProgress>(cancelAtStep, cutShort);
    };
    m_expected.push_back(std::move(moment));
    return *this;
}

// Checks the text and the Cancel offer, then hands over a real Qt window; the steps are not
// checked here.
ScriptedModals& ScriptedModals::ExpectRealProgress(const std::string& text, bool cancellable) {
    Moment moment;
    moment.what = "progress dialog: " + text;
    moment.progress = [=](const GbkText& shownText, bool shownCancellable) {
        EXPECT_EQ(GbkToUtf8(shownText), text);
        EXPECT_EQ(shownCancellable, cancellable) << "Cancel offered in: " << text;
        return QtModalHost().BeginProgress(nullptr, shownText, shownCancellable);
    };
    m_expected.push_back(std::move(moment));
    return *this;
}

// Compares the path and the show command, and returns `opened` whether or not they match.
ScriptedModals& ScriptedModals::ExpectShellOpen(const std::string& path, int showCommand,
                                                bool opened) {
    return ExpectShellOpen(
        [=](const std::filesystem::path& shownPath, int shownCommand) {
            EXPECT_EQ(shownPath.native(), path);
            EXPECT_EQ(shownCommand, showCommand);
            return opened;
        },
        "shell open of " + path);
}

ScriptedModals&
ScriptedModals::ExpectShellOpen(std::function<bool(const std::filesystem::path&, int)> answer,
                                const std::string& what) {
    Moment moment;
    moment.what = what;
    moment.shell = std::move(answer);
    m_expected.push_back(std::move(moment));
    return *this;
}

MessageAnswer ScriptedModals::MessageBox(CDialog*, const GbkText& text, const GbkText& caption,
                                         MessageStyle type) {
    // While messages are kept, a box is noted and answered with OK; the script is not consulted
    // and its queue stays as it is.
    if (m_kept) {
        ExpectNoWindowLeftHidden("message box \"" + GbkToUtf8(caption) + "\"");
        m_kept->push_back({GbkToUtf8(caption), GbkToUtf8(text), type});
        return IDOK;
    }
    const std::string came = "message box \"" + GbkToUtf8(caption) + "\": " + GbkToUtf8(text);
    const auto moment = Next(came);
    // Next has already reported the failure, so the box is just cancelled.
    if (!moment)
        return IDCANCEL;
    if (!moment->message) {
        ADD_FAILURE() << "expected " << moment->what << ", came " << came;
        return IDCANCEL;
    }
    return moment->message(text, caption, type);
}

int ScriptedModals::RunFileDialog(CFileDialog& chooser) {
    const std::string came = "file chooser \"" + GbkToUtf8(chooser.m_strTitle) + "\"";
    const auto moment = Next(came);
    // An empty script and a moment of another kind both cancel the chooser. Only the second is
    // reported here, as Next has reported the first.
    if (!moment || !moment->chooser) {
        if (moment)
            ADD_FAILURE() << "expected " << moment->what << ", came " << came;
        return IDCANCEL;
    }
    return moment->chooser(chooser);
}

int ScriptedModals::RunDialog(CDialog& dialog) {
    const std::string came = "dialog " + std::to_string(dialog.TemplateId());
    const auto moment = Next(came);
    if (!moment || !moment->dialog) {
        if (moment)
            ADD_FAILURE() << "expected " << moment->what << ", came " << came;
        // The dialog's own state is ended too, so it agrees with the code returned.
        dialog.EndDialog(IDCANCEL);
        return IDCANCEL;
    }
    return moment->dialog(dialog);
}

bool ScriptedModals::ShellOpen(CDialog*, const std::filesystem::path& path, int showCommand) {
    const std::string came = "shell open of " + path.native();
    const auto moment = Next(came);
    if (!moment || !moment->shell) {
        if (moment)
            ADD_FAILURE() << "expected " << moment->what << ", came " << came;
        // The program is told that the opening failed.
        return false;
    }
    return moment->shell(path, showCommand);
}

std::unique_ptr<ProgressWindow> ScriptedModals::BeginProgress(CDialog*, const GbkText& text,
                                                              bool cancellable) {
    const std::string came = "progress dialog: " + GbkToUtf8(text);
    const auto moment = Next(came);
    if (!moment || !moment->progress) {
        if (moment)
            ADD_FAILURE() << "expected " << moment->what << ", came " << came;
        // Without a matching moment the work gets no progress window at all.
        return nullptr;
    }
    return moment->progress(text, cancellable);
}
