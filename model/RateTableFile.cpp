// SPDX-License-Identifier: MIT
#include "RateTableFile.h"

#include "Failures.h"
#include "File.h"
#include "RateTable.h"

#include <memory>
#include <utility>

// Moves a rate list to and from disk: saving encodes into a replacement file that takes effect at
// Commit, opening decodes inside the read that the caller's display runs.
void SaveRateTable(const std::filesystem::path& name, const CRateList& entries) {
    CReplaceFile file(name);
    EncodeRateTable(entries, file);
    file.Commit();
}

std::optional<CRateList> OpenRateTable(const std::filesystem::path& name, const ShowRead& show,
                                       const TableCutShort& cutShort) {
    CFile file(name, CFile::modeRead);
    const std::unique_ptr<ShownRead> shown = show(name, file.ExpectedSize());
    CRateList entries;
    try {
        shown->Read(file, [&](ByteReader& reader) { DecodeRateTable(reader, entries); });
    } catch (const CException&) {
        // The lambda fills entries by reference, so what was decoded before the throw is still
        // here to move out.
        cutShort(std::move(entries));
        return std::nullopt;
    }
    file.Close();
    return entries;
}
