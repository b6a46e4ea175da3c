// SPDX-License-Identifier: MIT
// A record's and a file kind's texts are given by name and kind: a record or a file kind
// written as a row of bare texts, in which any two could be swapped, must not compile.
#include "FileDialog.h"
#include "RecordText.h"

#ifdef CORVEL_MISTAKE
const FileKind kRecords{"利息记录"_gbk, "*.tavo"_gbk, "tavo"_gbk};
#else
const FileKind kRecords{"利息记录"_gbk, NamePattern("*.tavo"_gbk), Extension("tavo"_gbk)};
#endif
