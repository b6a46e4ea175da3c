// SPDX-License-Identifier: MIT
// Every file operation of every command that touches a file fails in turn, with each cause
// that can befall it. Each time, the report must be the cause's own message with the right
// name, the window must stay open and answer its next command, and every file on disk must be
// either as it was or wholly what the command meant to write. With CORVEL_FAULT_TABLE set, each
// test appends its rows of the failure table (markdown) to that file.
#include "Constants.h"
#include "FailureReporter.h"
#include "FaultInjector.h"
#include "FileDialog.h"
#include "Gbk.h"
#include "MainWindowFixture.h"
#include "ModalHost.h"
#include "OpenJieGuo.h"
#include "RateListKeeper.h"
#include "ResourceIds.h"
#include "SaveJieGuoDlg.h"
#include "UserInput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sys/mount.h>

namespace {

namespace fs = std::filesystem;
using Call = FaultInjector::Call;

// The causes a disk gives, with the message that reports each; %1 is the file's name.
struct Cause {
    const char* name;
    int error;
    const char* message;
    bool shortWrite = false;
};
const Cause kNotFound{"ENOENT", ENOENT, "没有找到 %1。"};
const Cause kDenied{"EACCES", EACCES, "对 %1 的存取被拒绝。"};
const Cause kFull{"ENOSPC", ENOSPC, "在存取 %1 时磁盘已满。"};
const Cause kFullAfterPart{"ENOSPC after a short write", ENOSPC, "在存取 %1 时磁盘已满。", true};
const Cause kBroken{"EIO", EIO, "在存取 %1 时一个硬件输入/输出错误被报告。"};

// `rewrites`: the command rewrites a file, for which a look that finds nothing at the name
// means a new file (whose rename then refuses to replace the file that is there after all).
std::vector<Cause> CausesOf(const FaultInjector::Record& record, bool rewrites) {
    if (rewrites && record.call == Call::openat && record.handleOnly)
        return {kDenied, kFull, kBroken};
    switch (record.call) {
    case Call::open:
    case Call::openat:
    case Call::openNoLinks:
        // A scratch file the folder refuses is no failure where the file itself may be
        // written: the rewrite goes in place then (the file rules' own tests show it).
        if (record.replacement)
            return {kNotFound, kFull, kBroken};
        return {kNotFound, kDenied, kFull, kBroken};
    case Call::write:
        return {kFull, kFullAfterPart, kBroken};
    case Call::fsync:
    case Call::close:
        return {kFull, kBroken};
    case Call::renameat2:
    case Call::fchmod:
        return {kDenied, kFull, kBroken};
    default:
        return {kBroken};
    }
}

// The name a report carries: an open's is the name as given, any other the full path the file
// had when it was opened.
enum class Naming { asOpened, fullPath, notReported };

// Answers every modal moment and writes down what was shown: choosers pick `choice`, questions
// get `answer`, nested dialogs run their driver.
class RecordingModals : public ModalHost {
public:
    RecordingModals() : m_scope(*this) {}

    MessageAnswer MessageBox(CDialog*, const GbkText& text, const GbkText& caption,
                             MessageStyle type) override {
        moments.push_back("box " + GbkToUtf8(caption) + ": " + GbkToUtf8(text));
        if (type == (MB_ICONSTOP | MB_OK))
            failures.push_back(GbkToUtf8(text));
        return (type & MB_YESNOCANCEL) == MB_YESNOCANCEL ? answer : IDOK;
    }
    int RunFileDialog(CFileDialog& chooser) override {
        moments.push_back("chooser " + GbkToUtf8(chooser.m_strTitle));
        if (!choice)
            return IDCANCEL;
        chooser.Accept(*choice);
        return IDOK;
    }
    int RunDialog(CDialog& dialog) override {
        moments.push_back("dialog " + std::to_string(dialog.TemplateId()));
        dialog.ShowWindow(true);
        if (const auto driver = drivers.find(dialog.TemplateId()); driver != drivers.end())
            driver->second(dialog);
        if (!dialog.IsEnded())
            dialog.EndDialog(IDCANCEL);
        return dialog.EndCode();
    }
    bool ShellOpen(CDialog*, const std::filesystem::path& path, int) override {
        moments.push_back("shell " + path.native());
        return true;
    }
    // A report that went to the console, as at the end of the session.
    void Console(const std::string& output) {
        const std::string prefix = GbkToUtf8(ProgramName()) + ": ";
        ASSERT_EQ(output.rfind(prefix, 0), 0u) << output;
        failures.push_back(output.substr(prefix.size(), output.size() - prefix.size() - 1));
        moments.push_back("console: " + failures.back());
    }

    std::vector<std::string> moments;
    std::vector<std::string> failures;
    std::optional<std::string> choice;
    MessageAnswer answer = IDYES;
    std::map<int, std::function<void(CDialog&)>> drivers;

private:
    ScopedModalHost m_scope;
};

// A file kept aside is named after the file and the second it was kept; runs at other seconds
// name it alike.
std::string WithoutTime(const std::string& name) {
    static const std::regex kTime(R"( \d{4}-\d\d-\d\d \d{6}( \(\d+\))?(?=(\.[^./]*)?$))");
    return std::regex_replace(name, kTime, " 〈时间〉");
}

// Every regular file under a folder, by relative path, with its bytes.
using Files = std::map<std::string, std::string>;

Files Snapshot(const fs::path& root) {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[WithoutTime(fs::relative(entry.path(), root).string())] = ReadBytes(entry.path());
    return files;
}

struct Outcome {
    std::string folder;
    std::vector<FaultInjector::Record> calls;
    std::vector<std::string> moments; // while the command ran
    std::vector<std::string> failures;
    bool hasWindow = false; // the command ran in a window (not at the session's end)
    bool stillOpen = false;
    bool answered = false; // the window answered a harmless command afterwards
    Files before;
    Files after;
};

// One run of a command in a fresh program folder, with at most one fault.
class FaultRun {
public:
    explicit FaultRun(std::optional<FaultInjector::Fault> fault) : m_fault(fault) {}

    CTavoDlg& OpenWindow() {
        window = std::make_unique<CTavoDlg>(keeper);
        window->Create();
        return *window;
    }
    void AddRate(const std::string& utf8) {
        TypeInto(*window, MainWindowId::RateEntry, utf8);
        window->SendCommand(MainWindowId::AddRate);
    }

    // Runs the command under test with the fault armed; `issue` returns the window that
    // handled it, or none.
    void Command(const std::function<CDialog*()>& issue) {
        outcome.folder = folder.Path().string();
        outcome.before = Snapshot(folder.Path());
        const std::size_t shown = modals.moments.size();
        const std::size_t failed = modals.failures.size();
        injector.Arm(m_fault);
        CDialog* target = issue();
        injector.Disarm();
        outcome.calls = injector.Calls();
        // Each run has its own folder; what was shown is compared without it.
        for (auto moment = modals.moments.begin() + shown; moment != modals.moments.end();
             ++moment) {
            std::string text = *moment;
            for (std::size_t at; (at = text.find(outcome.folder)) != std::string::npos;)
                text.replace(at, outcome.folder.size(), "〈程序文件夹〉");
            outcome.moments.push_back(text);
        }
        outcome.failures.assign(modals.failures.begin() + failed, modals.failures.end());
        outcome.after = Snapshot(folder.Path());
        outcome.hasWindow = target != nullptr;
        if (target) {
            outcome.stillOpen = !target->IsEnded();
            outcome.answered = Answers(*target);
        }
    }

    ProgramFolder folder;
    RecordingModals modals;
    FaultInjector injector;
    CRateListKeeper keeper;
    std::unique_ptr<CTavoDlg> window;
    Outcome outcome;

private:
    // A harmless command with a visible answer, for each kind of window.
    bool Answers(CDialog& target) {
        const std::size_t shown = modals.moments.size();
        switch (target.TemplateId()) {
        case IDD_MAIN:
            dynamic_cast<CTavoDlg&>(target).SendCommand(MainWindowId::Compute);
            return modals.moments.size() == shown + 1 &&
                   modals.moments.back().rfind("box 计算利息: 利息：", 0) == 0;
        case IDD_SAVE_RECORD:
            modals.choice.reset();
            dynamic_cast<CSaveJieGuoDlg&>(target).SendCommand(SaveRecordId::AppendRecord);
            return modals.moments.size() == shown + 1 &&
                   modals.moments.back() == "chooser 追加利息信息" && target.IsWindowVisible();
        case IDD_RECORD_MANAGER:
            TypeInto(dynamic_cast<COpenJieGuo&>(target), RecordManagerId::Text, "x");
            return GbkToUtf8(target.GetWindowText()).ends_with("* - 利息记录管理器");
        default:
            ADD_FAILURE() << "no harmless command known for dialog " << target.TemplateId();
            return false;
        }
    }

    std::optional<FaultInjector::Fault> m_fault;
};

struct Scenario {
    const char* command;
    // The files the command reads or writes, under the program folder.
    std::vector<std::string> files;
    // Opened by their full path (the program's own files, the manager's file) rather than by
    // the bare name a chooser gives.
    bool byFullPath;
    std::function<void(FaultRun&)> run;
    // The file is closed by its object when the command ends, which reports nothing.
    bool closedByObject = false;
    // The file is rewritten in place, whose cutting and reserving of space are reported.
    bool inPlace = false;
};

const std::string kRecord = "记录.tavo";
const std::string kOtherRecord = "另一个.tavo";
const std::string kTable = "利率.lilv";
const std::string& kList = CProgramFiles::kListFile;
const std::string& kFlag = CProgramFiles::kFirstStartFlag;
const std::string& kNote = CProgramFiles::kSessionEndNote;

// The start looks for these without a word when they cannot be opened: without a flag file there
// is nothing to ask for, without a note nothing to tell.
bool LookedForQuietly(const std::string& file) {
    return file == kFlag || file == kNote;
}

std::string BaseName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// The scenario's file that a call was made on; a rewrite's new file is named after its target,
// and the folder a file is reached through stands for the file.
const std::string& FileOf(const FaultInjector::Record& call, const Scenario& scenario) {
    // Calls on the working directory itself: naming it, or opening it when it has no name.
    static const std::string kWorkingDirectory = "〈工作目录〉";
    // The folder of a file is named by its own path: "." for a bare name, the program folder
    // (a scratch folder of the tests) or one under it.
    for (const std::string& file : scenario.files) {
        const std::size_t slash = file.rfind('/');
        const bool folder =
            slash == std::string::npos
                ? call.path == "." || BaseName(call.path).starts_with("corvel-test-")
                : call.path == file.substr(0, slash) ||
                      call.path.ends_with("/" + file.substr(0, slash));
        if (folder)
            return file;
    }
    if (call.path.empty() || call.path == ".")
        return kWorkingDirectory;
    // A rewrite's scratch file or journal (hidden, after the file: ".name.corvel-…"), or a copy
    // kept aside.
    std::string base = BaseName(call.path);
    if (base.starts_with('.') && base.find(".corvel-") != std::string::npos)
        base.erase(0, 1);
    std::string name = base.substr(0, base.find(".corvel-"));
    name = std::regex_replace(WithoutTime(name), std::regex(" 〈时间〉"), "");
    for (const std::string& file : scenario.files)
        if (BaseName(file) == name)
            return file;
    ADD_FAILURE() << "a call on a file the command does not use: " << call.path;
    return scenario.files.front();
}

// How the table names the file of a call: the folder it is reached through is named as such.
std::string RowName(const FaultInjector::Record& call, const Scenario& scenario) {
    const std::string& file = FileOf(call, scenario);
    const std::string name = BaseName(file);
    // A scratch file or journal is hidden: its name is the file's after a ".".
    const std::string base = BaseName(call.path);
    return base.starts_with(name) || base.starts_with("." + name) || call.path.empty() ||
                   call.path == "."
               ? name
               : name + " 所在的文件夹";
}

// The start is the one command that reads the flag file.
bool AtStart(const Scenario& scenario) {
    return std::find(scenario.files.begin(), scenario.files.end(), kFlag) != scenario.files.end();
}

Naming NamingOf(const FaultInjector::Record& call, const Scenario& scenario) {
    switch (call.call) {
    case Call::getcwd:
        // A working directory without a name is reached through a handle instead.
        return Naming::notReported;
    case Call::lstat:
        // At start it only asks whether anything stands at the list's name; a rewrite that
        // cannot look at its target reports it.
        return AtStart(scenario) ? Naming::notReported : Naming::asOpened;
    case Call::access:
    case Call::flock:
    case Call::fchown:
    case Call::flistxattr:
    case Call::fgetxattr:
    case Call::fsetxattr:
    case Call::fremovexattr:
        return Naming::asOpened;
    case Call::setfl:
        return Naming::fullPath;
    case Call::open:
    case Call::openat:
    case Call::openNoLinks:
        return LookedForQuietly(FileOf(call, scenario)) ? Naming::notReported : Naming::asOpened;
    case Call::ftruncate:
    case Call::fallocate:
        return scenario.inPlace ? Naming::fullPath : Naming::notReported;
    case Call::write:
    case Call::fsync:
    case Call::syncFolder:
    case Call::fchmod:
    case Call::renameat2:
        return Naming::fullPath;
    case Call::close:
        // A handle that only names a file is let go without a word, and so is a rewrite's new
        // file, flushed and renamed into place before it is closed.
        // So is a file rewritten in place, flushed before it is closed.
        return call.handleOnly || call.replacement || scenario.closedByObject || scenario.inPlace
                   ? Naming::notReported
                   : Naming::fullPath;
    case Call::fstat:
        // The look at what a name leads to is part of the open.
        if (call.handleOnly)
            return LookedForQuietly(FileOf(call, scenario)) ? Naming::notReported
                                                            : Naming::asOpened;
        return Naming::fullPath;
    case Call::read:
    case Call::lseek:
        return Naming::fullPath;
    default:
        return Naming::notReported; // clean-up after a failure already on its way
    }
}

std::string WithName(const char* message, const std::string& name) {
    std::string text = message;
    text.replace(text.find("%1"), 2, name);
    return text;
}

std::string ReportedName(Naming naming, const FaultInjector::Record& call, const Scenario& scenario,
                         const std::string& folder) {
    const std::string& file = FileOf(call, scenario);
    // The working directory, held at start, is named by its own full path.
    const std::string full = file == "〈工作目录〉" ? folder : folder + "/" + file;
    return naming == Naming::asOpened && !scenario.byFullPath ? BaseName(file) : full;
}

// How the table names a report's file.
std::string NamingLabel(Naming naming, const Scenario& scenario) {
    return naming == Naming::asOpened && !scenario.byFullPath ? "〈文件名〉" : "〈完整路径〉";
}

void PrepareList(FaultRun& run) {
    run.folder.Write(kList, EncodeRateList({"0.035 一年定期", "0.04 两年定期"}));
}

// The main window with a list that differs from the file, so a save changes it.
void OpenWithNewRate(FaultRun& run) {
    PrepareList(run);
    run.OpenWindow();
    run.AddRate("0.02 活期");
}

// The same over a list file with bytes after its last entry, which a save keeps aside first.
void OpenWithNewRateOverExtraBytes(FaultRun& run) {
    run.folder.Write(kList, EncodeRateList({"0.035 一年定期"}) + "more");
    run.OpenWindow();
    run.AddRate("0.02 活期");
}

void PrepareRecords(FaultRun& run) {
    run.folder.Write(kRecord, Utf8ToGbk("本金：10000，共 5 位数\r\n旧的记录\r\n"));
    run.folder.Write(kOtherRecord, Utf8ToGbk("另一个文件的记录\r\n"));
    run.modals.choice = run.folder.PathText(kRecord);
}

// The save-record dialog on the worked example, with the year chosen; `command` is its button.
void InSaveRecordDialog(FaultRun& run, SaveRecordId command) {
    PrepareList(run);
    PrepareRecords(run);
    CTavoDlg& window = run.OpenWindow();
    ComputeWorkedExample(window);
    run.modals.drivers[IDD_SAVE_RECORD] = [&run, command](CDialog& opened) {
        auto& dialog = dynamic_cast<CSaveJieGuoDlg&>(opened);
        ChooseUnit(dialog, 1);
        run.Command([&] {
            dialog.SendCommand(command);
            return &dialog;
        });
    };
    window.SendCommand(MainWindowId::SaveRecord);
}

// The record manager on the first record file, where `act` runs the command under test.
void InRecordManager(FaultRun& run, const std::function<void(FaultRun&, COpenJieGuo&)>& act) {
    PrepareList(run);
    PrepareRecords(run);
    CTavoDlg& window = run.OpenWindow();
    run.modals.drivers[IDD_RECORD_MANAGER] = [&run, act](CDialog& manager) {
        act(run, dynamic_cast<COpenJieGuo&>(manager));
    };
    window.SendCommand(MainWindowId::OpenRecord);
}

void ManagerCommand(FaultRun& run, COpenJieGuo& manager, RecordManagerId command) {
    run.Command([&] {
        manager.SendCommand(command);
        return &manager;
    });
}

void EditAndRun(FaultRun& run, COpenJieGuo& manager, RecordManagerId command) {
    TypeInto(manager, RecordManagerId::Text, "改过的记录\r\n");
    ManagerCommand(run, manager, command);
}

std::function<void(FaultRun&)> MainWindowCommand(MainWindowId command) {
    return [command](FaultRun& run) {
        run.Command([&] {
            run.window->SendCommand(command);
            return run.window.get();
        });
    };
}

std::function<void(FaultRun&)> Then(void (*prepare)(FaultRun&),
                                    std::function<void(FaultRun&)> command) {
    return [prepare, command](FaultRun& run) {
        prepare(run);
        command(run);
    };
}

const Scenario kScenarios[] = {
    {"启动：标志文件与利率表",
     {kList, kFlag, kNote},
     true,
     [](FaultRun& run) {
         PrepareList(run);
         run.folder.Write(kFlag, "1\nkept");
         run.Command([&] { return &run.OpenWindow(); });
     }},
    {"关闭：Esc", {kList}, true, Then(OpenWithNewRate, MainWindowCommand(MainWindowId::Cancel))},
    {"关闭：退出(&X)", {kList}, true, Then(OpenWithNewRate, MainWindowCommand(MainWindowId::Exit))},
    {"会话结束",
     {kList},
     true,
     [](FaultRun& run) {
         OpenWithNewRate(run);
         run.Command([&]() -> CDialog* {
             testing::internal::CaptureStderr();
             RunReportingFailuresToConsole([&] {
                 run.keeper.SaveRateListAtSessionEnd(run.window->RatesShown(), run.window.get());
             });
             const std::string output = testing::internal::GetCapturedStderr();
             if (!output.empty())
                 run.modals.Console(output);
             return nullptr;
         });
     }},
    {"利率表另存为(&B)",
     {kTable},
     false,
     [](FaultRun& run) {
         OpenWithNewRate(run);
         run.folder.Write(kTable, EncodeRateList({"0.1 旧的利率表"}));
         run.modals.choice = run.folder.PathText(kTable);
         MainWindowCommand(MainWindowId::SaveRateTable)(run);
     }},
    {"打开利率表(&L)",
     {kTable},
     false,
     [](FaultRun& run) {
         OpenWithNewRate(run);
         run.folder.Write(kTable, EncodeRateList({"0.1 另一张表", "0.2 第二项"}));
         run.modals.choice = run.folder.PathText(kTable);
         MainWindowCommand(MainWindowId::OpenRateTable)(run);
     }},
    {"保存到新文件",
     {kRecord},
     false,
     [](FaultRun& run) { InSaveRecordDialog(run, SaveRecordId::Ok); }},
    {"追加到现有文件",
     {kRecord},
     false,
     [](FaultRun& run) { InSaveRecordDialog(run, SaveRecordId::AppendRecord); },
     true},
    {"打开利息记录(&O)",
     {kRecord},
     false,
     [](FaultRun& run) {
         PrepareList(run);
         PrepareRecords(run);
         run.OpenWindow();
         MainWindowCommand(MainWindowId::OpenRecord)(run);
     }},
    {"记录管理器：打开(&O)",
     {kOtherRecord},
     false,
     [](FaultRun& run) {
         InRecordManager(run, [](FaultRun& inManager, COpenJieGuo& manager) {
             inManager.modals.choice = inManager.folder.PathText(kOtherRecord);
             ManagerCommand(inManager, manager, RecordManagerId::Open);
         });
     }},
    {"记录管理器：保存(&S)",
     {kRecord},
     true,
     [](FaultRun& run) {
         InRecordManager(run, [](FaultRun& inManager, COpenJieGuo& manager) {
             EditAndRun(inManager, manager, RecordManagerId::Save);
         });
     }},
    {"记录管理器：关闭时保存",
     {kRecord},
     true,
     [](FaultRun& run) {
         InRecordManager(run, [](FaultRun& inManager, COpenJieGuo& manager) {
             inManager.modals.answer = IDYES;
             EditAndRun(inManager, manager, RecordManagerId::Cancel);
         });
     }},
    // A second name makes the save go in place: the old bytes wait in a scratch file without a
    // name, and go back when the rewrite fails.
    {"记录管理器：保存有第二个名字的文件",
     {kRecord},
     true,
     [](FaultRun& run) {
         InRecordManager(run, [](FaultRun& inManager, COpenJieGuo& manager) {
             fs::remove(inManager.folder / kOtherRecord);
             fs::create_hard_link(inManager.folder / kRecord, inManager.folder / kOtherRecord);
             EditAndRun(inManager, manager, RecordManagerId::Save);
         });
     },
     false,
     true},
    // The list file is copied aside; the source of the copy is closed without a report.
    {"关闭：先保留原有的利率列表文件",
     {kList},
     true,
     Then(OpenWithNewRateOverExtraBytes, MainWindowCommand(MainWindowId::Cancel)),
     true},
};

Outcome RunOnce(const Scenario& scenario, std::optional<FaultInjector::Fault> fault) {
    FaultRun run(fault);
    scenario.run(run);
    return std::move(run.outcome);
}

// The flag file is the one file written in place: its first byte, the one that counts, goes
// first, so a write cut short leaves the new first byte before the old rest.
bool FlagCutShort(const std::string& path, const std::optional<std::string>& now,
                  const std::optional<std::string>& before,
                  const std::optional<std::string>& written) {
    return path == kFlag && now && before && written && now->size() == before->size() &&
           now->front() == written->front() && now->substr(1) == before->substr(1);
}

// What became of the files: all as before, the command's new content, or each one of the two.
std::string FilesVerdict(const Outcome& clean, const Outcome& faulty) {
    std::set<std::string> paths;
    for (const Files* files : {&clean.after, &faulty.before, &faulty.after})
        for (const auto& [path, bytes] : *files)
            paths.insert(path);
    const auto at = [](const Files& files, const std::string& path) {
        const auto found = files.find(path);
        return found == files.end() ? std::optional<std::string>() : found->second;
    };
    bool cutShort = false;
    for (const std::string& path : paths) {
        const auto now = at(faulty.after, path);
        const auto before = at(faulty.before, path);
        const auto written = at(clean.after, path);
        if (now == before || now == written)
            continue;
        cutShort = FlagCutShort(path, now, before, written);
        EXPECT_TRUE(cutShort) << path << " is neither as it was nor wholly the new content";
    }
    if (cutShort)
        return "标志文件首字节已改写，其余原样";
    if (faulty.after == faulty.before)
        return "全部原样";
    if (faulty.after == clean.after)
        return "全部为新内容";
    return "各自原样或为新内容";
}

void AppendTableRows(const std::vector<std::string>& rows) {
    const char* table = std::getenv("CORVEL_FAULT_TABLE");
    if (!table)
        return;
    std::ofstream out(table, std::ios::app);
    for (const std::string& row : rows)
        out << row << '\n';
}

class EveryFileOperationFails : public testing::TestWithParam<std::size_t> {};

TEST_P(EveryFileOperationFails, ReportsItsCauseKeepsTheWindowAndLeavesEveryFileWhole) {
    const std::size_t number = GetParam();
    const Scenario& scenario = kScenarios[number];
    const Outcome clean = RunOnce(scenario, std::nullopt);
    ASSERT_TRUE(clean.failures.empty()) << clean.failures.front();
    ASSERT_FALSE(clean.calls.empty()) << "the command made no file operation";

    std::vector<std::string> rows;
    for (std::size_t index = 0; index < clean.calls.size(); ++index) {
        const FaultInjector::Record& call = clean.calls[index];
        const Naming naming = NamingOf(call, scenario);
        std::string causes, files;
        const bool rewrites =
            std::any_of(clean.calls.begin(), clean.calls.end(),
                        [](const FaultInjector::Record& record) { return record.replacement; });
        std::vector<Cause> possible = CausesOf(call, rewrites);
        // Space for a rewrite in place is reserved first, so a write into the file itself does
        // not run out part way; and once the disk stays full, nothing could be put back.
        if (scenario.inPlace && call.call == Call::write && !call.replacement)
            std::erase_if(possible, [](const Cause& cause) { return cause.shortWrite; });
        for (const Cause& cause : possible) {
            SCOPED_TRACE(std::string(scenario.command) + ", call " + std::to_string(index + 1) +
                         " (" + FaultInjector::NameOf(call.call) + ") fails with " + cause.name);
            const Outcome faulty =
                RunOnce(scenario, FaultInjector::Fault{index, cause.error, cause.shortWrite});
            ASSERT_GT(faulty.calls.size(), index);
            ASSERT_EQ(faulty.calls[index].call, call.call) << "the command made other calls";
            EXPECT_EQ(faulty.before, clean.before);
            if (naming == Naming::notReported) {
                EXPECT_EQ(faulty.failures, std::vector<std::string>{});
            } else {
                const std::string expected =
                    WithName(cause.message, ReportedName(naming, call, scenario, faulty.folder));
                ASSERT_EQ(faulty.failures, std::vector<std::string>{expected});
                // Up to the report, the command showed what it shows when all goes well.
                const auto report = std::find_if(
                    faulty.moments.begin(), faulty.moments.end(), [](const std::string& moment) {
                        return moment.starts_with("console: ") ||
                               moment.starts_with("box " + GbkToUtf8(ProgramName()) + ": ");
                    });
                const auto shownBefore = static_cast<std::size_t>(report - faulty.moments.begin());
                ASSERT_LE(shownBefore, clean.moments.size());
                EXPECT_TRUE(std::equal(faulty.moments.begin(), report, clean.moments.begin()));
                if (faulty.hasWindow) {
                    EXPECT_TRUE(faulty.stillOpen) << "the window closed";
                    EXPECT_TRUE(faulty.answered) << "the window does not answer";
                }
            }
            causes += (causes.empty() ? "" : ", ") + std::string(cause.name);
            const std::string verdict = FilesVerdict(clean, faulty);
            if (files.find(verdict) == std::string::npos)
                files += (files.empty() ? "" : "; ") + verdict;
        }
        const std::string report =
            naming == Naming::notReported
                ? "不报告，命令照常进行"
                : "报告原因的消息，文件名为" + NamingLabel(naming, scenario) +
                      (clean.hasWindow ? "；窗口仍开着并响应下一个命令" : "（写到控制台）");
        char key[48];
        std::snprintf(key, sizeof key, "%02zu.%02zu", number + 1, index + 1);
        rows.push_back(std::string("| ") + key + " | " + scenario.command + " | " +
                       FaultInjector::NameOf(call.call) + " " + RowName(call, scenario) + " | " +
                       causes + " | " + report + " | " + files + " |");
    }
    AppendTableRows(rows);
}

INSTANTIATE_TEST_SUITE_P(Commands, EveryFileOperationFails,
                         testing::Range<std::size_t>(0, std::size(kScenarios)));

// The same failures, caused for real: a missing or misplaced "App" folder, a full and a
// read-only file system, a device that is always full.
class RealFailures : public MainWindowFixture {
protected:
    ~RealFailures() override {
        if (m_bMounted)
            umount2(folder.PathText("App").c_str(), MNT_DETACH);
    }
    std::string ListPath() const { return folder.PathText(kList); }

    // Puts a small file system of its own under "App"; false where the system does not allow it.
    bool MountSmallFileSystem() {
        m_bMounted =
            mount("corvel-test", folder.PathText("App").c_str(), "tmpfs", 0, "size=64k") == 0;
        return m_bMounted;
    }
    // Fills the file system under "App" to the last byte.
    void FillApp() {
        std::ofstream filler(folder / "App/filler", std::ios::binary);
        const std::string page(4096, 'x');
        while (filler.write(page.data(), page.size()))
            filler.flush();
        filler.clear();
        while (filler.put('x') && filler.flush()) {
        }
    }
    void MakeReadOnly() {
        ASSERT_EQ(mount(nullptr, folder.PathText("App").c_str(), nullptr, MS_REMOUNT | MS_RDONLY,
                        nullptr),
                  0);
    }
    void AddRate() {
        Type(MainWindowId::RateEntry, "0.02 活期");
        m_dialog->SendCommand(MainWindowId::AddRate);
    }
    // Closing is refused with `message`; every later way of closing asks whether to quit
    // without the list, and No keeps the window. The list file is left as it was.
    void ClosingFails(const std::string& message) {
        const std::optional<std::string> before =
            folder.Exists(kList) ? std::optional(folder.Read(kList)) : std::nullopt;
        modals.ExpectFailure(message);
        m_dialog->SendCommand(MainWindowId::Cancel);
        for (const MainWindowId command : {MainWindowId::Cancel, MainWindowId::Exit}) {
            SCOPED_TRACE(IdNumber(command));
            modals.ExpectMessage("提示", message + "\n" + kQuitWithoutListQuestion,
                                 MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2, IDNO);
            m_dialog->SendCommand(command);
            modals.VerifyDone();
            EXPECT_FALSE(m_dialog->IsEnded());
            EXPECT_EQ(folder.Exists(kList) ? std::optional(folder.Read(kList)) : std::nullopt,
                      before);
        }
    }
    // The save-record dialog on the worked example with a unit chosen; `drive` must end it.
    void InSaveRecordDialog(const std::function<void(CSaveJieGuoDlg&)>& drive) {
        modals.ExpectMessage("计算利息", "利息：350.00，共 3 位数", MB_OK);
        ComputeWorkedExample(*m_dialog);
        modals.ExpectDialog<CSaveJieGuoDlg>(IDD_SAVE_RECORD, [&](CSaveJieGuoDlg& dialog) {
            ChooseUnit(dialog, 1);
            drive(dialog);
        });
        m_dialog->SendCommand(MainWindowId::SaveRecord);
        modals.VerifyDone();
    }

    bool m_bMounted = false;
};

TEST_F(RealFailures, WithoutAnAppFolderTheWindowStaysOpenUntilTheListCanBeWritten) {
    fs::remove_all(folder / "App");
    modals.ExpectFailure("没有找到 " + ListPath() + "。");
    Open();
    // A list the user made; an unchanged one would not be written at all.
    AddRate();
    ClosingFails("没有找到 " + ListPath() + "。");
    fs::create_directory(folder / "App");
    m_dialog->SendCommand(MainWindowId::Cancel);
    EXPECT_TRUE(m_dialog->IsEnded());
    EXPECT_EQ(ListOnDisk(), std::vector<std::string>{"0.02 活期"});
}

TEST_F(RealFailures, AFileStandingWhereTheAppFolderShouldBeIsABadPath) {
    fs::remove_all(folder / "App");
    folder.Write("App", "not a folder");
    modals.ExpectFailure(ListPath() + " 中包含无效的路径。");
    Open();
    AddRate();
    ClosingFails(ListPath() + " 中包含无效的路径。");
    EXPECT_EQ(folder.Read("App"), "not a folder");
    modals.ExpectMessage("提示", ListPath() + " 中包含无效的路径。\n" + kQuitWithoutListQuestion,
                         MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2, IDYES);
    m_dialog->SendCommand(MainWindowId::Cancel);
    modals.VerifyDone();
    EXPECT_TRUE(m_dialog->IsEnded()) << "Yes quits without the list";
    EXPECT_EQ(folder.Read("App"), "not a folder");
}

TEST_F(RealFailures, AFullFileSystemKeepsEveryOldFileWhole) {
    if (!MountSmallFileSystem())
        GTEST_SKIP() << "no permission to mount a small file system here";
    WriteList({"0.035 一年定期"});
    // A record file that fills its last block, so anything appended needs a new one.
    const std::string record(4096, 'r');
    folder.Write("App/记录.tavo", record);
    Open();
    AddRate();
    FillApp();

    ClosingFails("在存取 " + ListPath() + " 时磁盘已满。");

    modals.ExpectChooserChoosing(folder.PathText("App/利率.lilv"));
    modals.ExpectFailure("在存取 " + folder.PathText("App/利率.lilv") + " 时磁盘已满。");
    m_dialog->SendCommand(MainWindowId::SaveRateTable);
    modals.VerifyDone();
    EXPECT_FALSE(folder.Exists("App/利率.lilv"));

    InSaveRecordDialog([&](CSaveJieGuoDlg& dialog) {
        for (const SaveRecordId command :
             std::initializer_list<SaveRecordId>{SaveRecordId::Ok, SaveRecordId::AppendRecord}) {
            SCOPED_TRACE(IdNumber(command));
            modals.ExpectChooserChoosing(folder.PathText("App/记录.tavo"));
            modals.ExpectFailure("在存取 " + folder.PathText("App/记录.tavo") + " 时磁盘已满。");
            dialog.SendCommand(command);
            modals.VerifyDone();
            EXPECT_FALSE(dialog.IsEnded());
            EXPECT_EQ(folder.Read("App/记录.tavo"), record);
        }
        dialog.SendCommand(SaveRecordId::Cancel);
    });

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder / "App"))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{CProgramFiles::kListFileName, "filler", "记录.tavo"}))
        << "no scratch file is left behind";

    fs::remove(folder / "App/filler");
    m_dialog->SendCommand(MainWindowId::Cancel);
    EXPECT_EQ(ListOnDisk(), (std::vector<std::string>{"0.035 一年定期", "0.02 活期"}));
}

TEST_F(RealFailures, AReadOnlyFileSystemRefusesTheListAndKeepsIt) {
    if (!MountSmallFileSystem())
        GTEST_SKIP() << "no permission to mount a small file system here";
    WriteList({"0.035 一年定期"});
    MakeReadOnly();
    Open();
    AddRate();
    ClosingFails("对 " + ListPath() + " 的存取被拒绝。");
    EXPECT_EQ(ListOnDisk(), std::vector<std::string>{"0.035 一年定期"});
}

TEST_F(RealFailures, AppendingToADeviceIsRefused) {
    WriteList({});
    Open();
    InSaveRecordDialog([&](CSaveJieGuoDlg& dialog) {
        modals.ExpectChooserChoosing("/dev/full");
        modals.ExpectFailure("对 full 的存取被拒绝。");
        dialog.SendCommand(SaveRecordId::AppendRecord);
        modals.VerifyDone();
        EXPECT_FALSE(dialog.IsEnded());
        EXPECT_TRUE(dialog.IsWindowVisible());
        dialog.SendCommand(SaveRecordId::Cancel);
    });
}

} // namespace
