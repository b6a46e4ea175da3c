// SPDX-License-Identifier: MIT
#pragma once
// The one reporter of failures, at the boundary where the toolkit hands a notification to the
// program: a failure that a handler raised is shown in a stop box and the window goes on.
#include "GbkText.h"

#include <functional>

class CDialog;

// Runs `handler`; a failure it raises is reported and swallowed. Returns false after a failure.
// Work the user cancelled through its progress dialog ends here too, without a report.
bool RunReportingFailures(CDialog* owner, const std::function<void()>& handler);

// Inside a catch: reports the failure being handled as the boundary would, for a handler that
// goes on after telling the user. Rethrows what is not a failure of the program's.
void ReportCurrentFailure(CDialog* owner);

// The program's name: the executable's file name without its extension.
GbkText ProgramName();

// The same where no window can be shown (the session is ending): the message goes to the
// standard error stream.
bool RunReportingFailuresToConsole(const std::function<void()>& handler);
