// SPDX-License-Identifier: MIT
#include "SavesCutShort.h"

#include "Constants.h"
#include "Dialog.h"
#include "File.h"
#include "Texts.h"

// Runs the recovery for one file and shows its outcome in a box, or no box when the text is empty.
void RecoverSavesOf(const std::filesystem::path& name, CDialog& owner) {
    const GbkText recovered = Texts::InterruptedSaves(RecoverInterruptedSaves(name));
    if (!recovered.empty())
        owner.MessageBox(recovered, Texts::NoticeCaption(), MB_ICONINFORMATION);
}
