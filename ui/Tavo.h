#pragma once
#include "Application.h"

// The application: runs the main window and ends when it closes.
class CTavoApp : public CWinApp {
public:
    bool InitInstance() override;
    void OnHelp() override;
    void OnEndSession() override;
};
