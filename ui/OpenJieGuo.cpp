#include "OpenJieGuo.h"

#include "Resource.h"
#include "TavoDlg.h"

COpenJieGuo::COpenJieGuo(CTavoDlg* parent) : CDialog(kRecordManagerDialog, parent) {}
