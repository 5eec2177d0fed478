// CInstlaunchApp: Instlaunch's application object. Its start-up runs the "Installing" dialog
// modally as the main window and then ends the program.
#pragma once

#include "mfc/CWinApp.h"

class CInstlaunchApp : public CWinApp {
public:
    CInstlaunchApp();
    BOOL InitInstance() override;
};
