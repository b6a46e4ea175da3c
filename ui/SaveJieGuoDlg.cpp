#include "SaveJieGuoDlg.h"

#include "Resource.h"
#include "TavoDlg.h"

CSaveJieGuoDlg::CSaveJieGuoDlg(CTavoDlg* parent) : CDialog(kSaveRecordDialog, parent) {}
