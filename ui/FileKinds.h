#pragma once
// The two kinds of file the program's choosers offer, each described once: record files
// (".tavo"), which the save-record dialog writes and the record manager edits, and rate tables
// (".lilv"), which hold a preset-rate list.
#include "FileDialog.h"

const FileKind& RecordFileKind();
const FileKind& RateTableFileKind();
