// SPDX-License-Identifier: MIT
#pragma once
// A record block written to a record file: as a new file's whole content, or at the end of an
// existing one.
#include "File.h"
#include "GbkText.h"

#include <filesystem>

// Writes `block` as the whole of the record file `name`, replacing what was there only once the
// block is wholly written. What another program put there after the name was chosen is kept
// beside it: the result tells where.
CReplaceFile::Committed SaveRecordBlock(const std::filesystem::path& name, const GbkText& block);

// Appends `block` to the record file `name`, which must exist. A last line left open (a file
// edited by hand) is ended first, so that the block starts a line. A failed write leaves the
// file as it was, without part of the block.
void AppendRecordBlock(const std::filesystem::path& name, const GbkText& block);
