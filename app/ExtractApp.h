#pragma once
#include "framework/Application.h"

class CExtractApp : public CApplication {
public:
    BOOL InitInstance() override;
    int ParseParam();

    // After a successful extraction the deployment run installs and cleans up;
    // cleared by a target folder given with /T.
    bool m_bInstall = true;
    // Interactive run unless /S was given.
    bool m_bShowDialog = true;
    wchar_t m_szTargetFolder[1024] = {};
    wchar_t m_szPipeName[256] = {};

private:
    void RunInteractive();
    void RunDeployment();
};

extern CExtractApp theApp;
