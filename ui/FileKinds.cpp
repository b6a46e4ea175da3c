// SPDX-License-Identifier: MIT
#include "FileKinds.h"

#include "Texts.h"

// Builds each kind on its first call and returns that same object from then on, so references to
// it stay valid. The pattern carries star and dot, the extension neither.
const FileKind& RecordFileKind() {
    static const FileKind kind{
        .description = Texts::RecordFilterDescription(),
        .pattern = NamePattern("*.tavo"_gbk),
        .extension = Extension("tavo"_gbk),
    };
    return kind;
}

const FileKind& RateTableFileKind() {
    static const FileKind kind{
        .description = Texts::RateTableFilterDescription(),
        .pattern = NamePattern("*.lilv"_gbk),
        .extension = Extension("lilv"_gbk),
    };
    return kind;
}
