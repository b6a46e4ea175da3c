#pragma once
// "利息记录管理器": shows a record file as text, lets the user edit and save it, and asks before
// unsaved changes are lost.
#include "Dialog.h"

#include <string>

class CTavoDlg;

class COpenJieGuo : public CDialog {
public:
    explicit COpenJieGuo(CTavoDlg* parent);

    std::string m_strTitle;
    std::string m_strPath;
    std::string m_strText;
    std::string m_strTitleModified;
    std::string m_strLoadedText;
    int m_bSaved = 0;
};
