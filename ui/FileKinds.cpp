#include "FileKinds.h"

#include "Texts.h"

const FileKind& RecordFileKind() {
    static const FileKind kind{
        .description = Texts::RecordFilterDescription(),
        .pattern = "*.tavo"_gbk,
        .extension = "tavo"_gbk,
    };
    return kind;
}

const FileKind& RateTableFileKind() {
    static const FileKind kind{
        .description = Texts::RateTableFilterDescription(),
        .pattern = "*.lilv"_gbk,
        .extension = "lilv"_gbk,
    };
    return kind;
}
