// SPDX-License-Identifier: MIT
#pragma once
// The words the program's windows say in their boxes, captions and choosers, each composed whole,
// with the names and numbers it carries as arguments. Each window's words are in its own file
// beside its template and menu: res/MainWindow.cpp, res/SaveRecordDialog.cpp,
// res/RecordManager.cpp, res/FindDialog.cpp; what several windows say is in res/Shared.cpp. The
// toolkit's own words (chooser labels, box buttons) are in platform/ToolkitTexts.cpp, and the
// failures' messages, which any window's box may show, in core/Failures.cpp. A record's words
// (its labels, the time units, "共 n 位数", "溢出"), which its file holds too, are the record
// text's, in core/RecordText.cpp, core/TimeUnit.cpp and core/Interest.cpp.
#include "File.h"
#include "GbkText.h"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace Texts {

// Message box captions (res/Shared.cpp).
const GbkText& NoticeCaption();
const GbkText& WarningCaption();

// The main window (res/MainWindow.cpp).
const GbkText& RatePlaceholder();
const GbkText& AddCaption();
const GbkText& ConfirmCaption();
const GbkText& InterestCaption();
GbkText InterestResult(const GbkText& interest, const GbkText& digitLabel);
const GbkText& AlreadyZero();
const GbkText& HelpFailed();
const GbkText& SupportCaption();
GbkText SupportInformation();
const GbkText& NothingTyped();
const GbkText& ModifiedDone();
const GbkText& NoSelectionWarning();
const GbkText& AlreadyEditing();
const GbkText& DeletingEdited();
const GbkText& RateListEmpty();

// The rate tables, which the main window opens and saves (res/MainWindow.cpp).
const GbkText& RateTableFilterDescription();
const GbkText& SaveRateTableTitle();
const GbkText& OpenRateTableTitle();
// Whether the `count` entries of the table named `table` are to replace the preset list; when
// the table broke, the entries read before the break.
GbkText ReplaceListQuestion(const GbkText& table, std::size_t count);
GbkText ReplaceListWithEntriesReadQuestion(const GbkText& table, std::size_t count);

// The list file, copied to `aside` before it was written, and why, as the main window tells it
// (res/MainWindow.cpp); each sentence ends in a line break.
GbkText ListAlteredKeptAside(const std::filesystem::path& aside);
GbkText ListExtraBytesKeptAside(const std::filesystem::path& aside);
GbkText ListUnreadKeptAside(const std::filesystem::path& aside);
GbkText ListChangedElsewhereKeptAside(const std::filesystem::path& aside);
// Those sentences, kept when the session ended and no box could tell them, told at the next
// start.
GbkText KeptAtSessionEnd(const GbkText& keptAside);
// The note that keeps them, set aside unread to `aside` as it was larger than the program writes
// one, or not in the form it writes; each sentence ends in a line break.
GbkText NoteTooLargeSetAside(const std::filesystem::path& aside);
GbkText NoteUnreadableSetAside(const std::filesystem::path& aside);
// What the start did about saves that were cut short, one sentence each; empty when none.
GbkText InterruptedSaves(const std::vector<RecoveredSave>& recovered);
// The list file could not be written for `failure`; `keptAside` the sentences above.
GbkText QuitWithoutListQuestion(const GbkText& failure, const GbkText& keptAside);

// Progress over the file named `name` (res/Shared.cpp).
GbkText OpeningProgress(const GbkText& name);
GbkText SavingProgress(const GbkText& name);

// The save-record dialog (res/SaveRecordDialog.cpp).
const GbkText& UnitMissing();
const GbkText& SaveRecordTitle();
GbkText SavedTo(const GbkText& name);
const GbkText& SavedCaption();
const GbkText& AppendOnlyToExisting();
const GbkText& AppendRecordTitle();
const GbkText& AppendButton();
GbkText AppendedTo(const GbkText& name);
const GbkText& AppendedCaption();

// The record files (res/Shared.cpp) and their manager (res/RecordManager.cpp).
const GbkText& RecordFilterDescription();
const GbkText& OpenRecordTitle();
GbkText ManagerCaption(const GbkText& name);
GbkText ManagerModifiedCaption(const GbkText& name);
// The record file `name` was written by someone else since it was loaded, or since the user chose
// it to save a record in; that version was copied to `aside`, and the file holds what was saved.
// The manager says the first (res/RecordManager.cpp), the save-record dialog the second
// (res/SaveRecordDialog.cpp).
GbkText RecordChangedElsewhereSaved(const GbkText& name, const std::filesystem::path& aside);
GbkText RecordChangedAfterChoiceSaved(const GbkText& name, const std::filesystem::path& aside);
const GbkText& SaveChangesQuestion();
// The text to be saved holds `count` characters that code page 936 lacks, `first` the first:
// whether to save them in their GB18030 forms.
GbkText LackedCharactersQuestion(std::size_t count, const GbkText& first);
// The record manager's find box found no more of `text` (res/FindDialog.cpp).
GbkText TextNotFound(const GbkText& text);

} // namespace Texts
