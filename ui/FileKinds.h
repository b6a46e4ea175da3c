// SPDX-License-Identifier: MIT
#pragma once
// The two kinds of file the choosers offer, each described once: records and rate tables.
// Record files (".tavo") are what the save-record dialog writes and the record manager edits;
// rate tables (".lilv") hold a preset-rate list.
#include "FileDialog.h"

const FileKind& RecordFileKind();
const FileKind& RateTableFileKind();
