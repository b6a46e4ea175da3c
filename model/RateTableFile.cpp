/*
 * Encodes a rate list straight into a replacement file, then commits it.
 */
#include "RateTableFile.h"

#include "File.h"
#include "RateTable.h"

void SaveRateTable(const std::filesystem::path& name, const CRateList& entries) {
    CReplaceFile file(name);
    EncodeRateTable(entries, file);
    file.Commit();
}
