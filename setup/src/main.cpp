// Instlaunch: runs the application installer and then the driver installer of the medium it
// lies on, and ends.
#include "CInstlaunchApp.h"

namespace {

CInstlaunchApp theApp;

} // namespace

int main()
{
    WCHAR szCommandLine[1] = {};
    return AfxWinMain(nullptr, nullptr, szCommandLine, SW_SHOWNORMAL);
}
