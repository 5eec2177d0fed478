// The window-layer demo program: one frame with a menu, two tool bars, a status bar, a docking
// bar of controls and a scroll view that draws shapes and text, for a person to try the window
// layer on a display. It ends when its frame is closed (or File > Exit).
#include "DemoSession.h"

#include "mfc/CWinApp.h"

#include <memory>

namespace {

class CUiDemoApp : public CWinApp {
public:
    CUiDemoApp() : CWinApp(L"Window Layer Demo") {}

    BOOL InitInstance() override
    {
        m_pSession = std::make_unique<uidemo::CDemoSession>();
        m_pMainWnd = m_pSession->OpenFrame();
        return m_pMainWnd != nullptr;
    }

    int ExitInstance() override
    {
        m_pSession.reset();
        return CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<uidemo::CDemoSession> m_pSession;
};

CUiDemoApp theApp;

} // namespace

int main()
{
    WCHAR szCommandLine[1] = {};
    return AfxWinMain(nullptr, nullptr, szCommandLine, SW_SHOWNORMAL);
}
