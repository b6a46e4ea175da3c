// SPDX-License-Identifier: MIT
#pragma once
// Long reads and writes of the model's files, as the user sees them go: the window side makes
// them progress dialogs; the model only hands each byte through.
#include "ByteStream.h"
#include "VersionedFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

// A long write as the user sees it go, from its making to its end.
class ShownWrite {
public:
    virtual ~ShownWrite() = default;
    // Writes `content` to `file`, showing each byte as it goes.
    virtual void Write(ByteWriter& file, const FileContent& content) = 0;
    // The work ended before all its bytes went by: it is done all the same.
    virtual void Done() = 0;
};
// Makes the ShownWrite of work of `total` bytes on the file `name`.
using ShowWrite = std::function<std::unique_ptr<ShownWrite>(const std::filesystem::path& name,
                                                            std::uint64_t total)>;

// Reads what a file holds into what the model makes of it.
using FileReading = std::function<void(ByteReader&)>;

// A long read as the user sees it go, from its making to its end; the user may stop it, which
// raises CProgress::Cancelled from the read.
class ShownRead {
public:
    virtual ~ShownRead() = default;
    // Hands `reading` the bytes of `file`, showing each as it goes.
    virtual void Read(ByteReader& file, const FileReading& reading) = 0;
};
// Makes the ShownRead of the file `name`, of `total` bytes.
using ShowRead = std::function<std::unique_ptr<ShownRead>(const std::filesystem::path& name,
                                                          std::uint64_t total)>;
