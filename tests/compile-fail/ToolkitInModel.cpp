// SPDX-License-Identifier: MIT
// The model shows nothing: a long write is handed what shows it (ShownWork.h), never the
// toolkit's progress dialog, whose headers are not in the model's include path.
#include "ShownWork.h"

#ifdef CORVEL_MISTAKE
#include "Progress.h"
#endif

void WriteShown(ShownWrite& shown, ByteWriter& file) {
    shown.Write(file, [](ByteWriter& through) { through.Write("0", 1); });
}
