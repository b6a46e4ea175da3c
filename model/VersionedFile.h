// SPDX-License-Identifier: MIT
#pragma once
// A file that the program loaded and writes back whole, and the version of it that what the
// program holds stands for (the one loaded, or last written). A rewrite finds out from that
// version whether another program wrote the file since, and keeps what it wrote aside.
#include "ByteStream.h"
#include "File.h"

#include <filesystem>
#include <functional>

// Writes a file's content to the writer given.
using FileContent = std::function<void(ByteWriter&)>;

// Puts what `content` writes in place of the file `name` once it is wholly written. Another
// version than `version` found at the name is kept aside, and `version` too when `held` says
// so. `version` becomes the version written; until the commit tells it, it is unknown, so that a
// commit that fails after putting the content in place does not make the next rewrite see
// another program's change.
CReplaceFile::Committed RewriteVersion(const std::filesystem::path& name, FileVersion& version,
                                       const FileContent& content,
                                       CReplaceFile::Loaded held = CReplaceFile::Loaded::replaced);

// Whether the file `name` is still `version` and holds exactly what `content` writes.
bool HoldsVersion(const std::filesystem::path& name, const FileVersion& version,
                  const FileContent& content);
