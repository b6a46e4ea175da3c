// SPDX-License-Identifier: MIT
#include "FailureReporter.h"

#include "Constants.h"
#include "Failures.h"
#include "ModalHost.h"
#include "Progress.h"
#include "QtText.h"

#include <QCoreApplication>
#include <cstdio>
#include <new>

namespace {

// The failure in flight as (message, icon); rethrows what is not a failure of the program's.
std::pair<GbkText, MessageStyle> CurrentFailure() {
    try {
        throw;
    } catch (const CException& failure) {
        return {failure.GetErrorMessage(), MB_ICONSTOP};
    } catch (const std::bad_alloc&) {
        return {OutOfMemoryMessage(), MB_ICONEXCLAMATION | MB_TOPMOST};
    }
}

} // namespace

GbkText ProgramName() {
    // The name the program was started by (Qt takes it from the arguments), without its last
    // extension: a box's caption, for which no file is looked at.
    const QString name = QCoreApplication::applicationName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return FromQt(dot > 0 ? name.left(dot) : name);
}

bool RunReportingFailures(CDialog* owner, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const CProgress::Cancelled&) {
        // The user stopped the work: nothing failed, and what it was to change stays as it was.
        return true;
    } catch (...) {
        ReportCurrentFailure(owner);
        return false;
    }
}

void ReportCurrentFailure(CDialog* owner) {
    const auto [message, icon] = CurrentFailure();
    ModalHost::Current().MessageBox(owner, message, ProgramName(), icon | MB_OK);
}

bool RunReportingFailuresToConsole(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (...) {
        const std::string message = GbkToUtf8(CurrentFailure().first);
        std::fprintf(stderr, "%s: %s\n", GbkToUtf8(ProgramName()).c_str(), message.c_str());
        return false;
    }
}
