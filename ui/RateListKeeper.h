// SPDX-License-Identifier: MIT
#pragma once
// The keeper of the program folder's files, as the main window shows them: the rules are the
// files' own (CProgramFiles); the keeper shows the read-me on the first start, a progress dialog
// while the list is written, and words for what came of it, which the window puts in its boxes.
#include "GbkText.h"
#include "ProgramFiles.h"
#include "RateList.h"

#include <cstdint>
#include <filesystem>
#include <optional>

class CDialog;

class CRateListKeeper {
public:
    // From this many bytes of work (a rate table read, or the list compared with its file and
    // written), "打开利率表" and the closing step a progress dialog, which shows once the work
    // looks like taking over half a second. A list of a million entries (30 MB) opens in about
    // 0.1 s here and is written in 0.05 s: below this size only a cold disk or a slow machine
    // takes that long.
    static constexpr std::uint64_t kLongRateWork = 64 << 20;

    // The files and their rules: the list's load and whether it changed.
    CProgramFiles& Files() { return m_files; }
    const CProgramFiles& Files() const { return m_files; }

    // Takes the files of `programFolder` (CProgramFiles::Take), tells over `owner` once it shows
    // what was done about saves cut short, and on the first start shows the read-me over it.
    void Start(CHeldFolder programFolder, CDialog* owner);
    // The list's writes (CProgramFiles), long work shown over `owner`.
    std::filesystem::path SaveRateList(const CRateList& list, CDialog* owner);
    std::filesystem::path SaveRateListAtSessionEnd(const CRateList& list, CDialog* owner);
    // When the last closing's failure stands, the question whether to quit without the list,
    // which the window asks with No as its default.
    std::optional<GbkText> SaveRateListForClosing(const CRateList& list, CDialog* owner);
    // The sentences that tell where list files were copied aside, as the user is yet to be told
    // them after a closing; empty when there are none.
    GbkText AsidesToTell() const;
    // What the last session's end could not tell; empty when there is nothing to tell.
    GbkText SessionEndNoteToTell();

private:
    CProgramFiles m_files;
};
