#pragma once
// What the user does in a window, as the tests do it: typing into an edit, choosing a time
// unit, computing the worked example.
#include <string>

class CDialog;

// Types text into an edit as the user would: the text, then the edit's change notification.
void TypeInto(CDialog& dialog, int id, const std::string& utf8);
// Types the three inputs into the main window and computes; the test answers the result's box.
void Compute(CDialog& mainWindow, const std::string& principal, const std::string& rate,
             const std::string& time);
// Computes 10000 × 0.035 × 1, whose box says "利息：350.00，共 3 位数".
void ComputeWorkedExample(CDialog& mainWindow);
// Chooses the time unit at `index` ("年" is 1) in the save-record dialog, as the user would.
void ChooseUnit(CDialog& saveRecord, int index);
