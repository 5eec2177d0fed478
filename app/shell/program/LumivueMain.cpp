// Lumivue's entry: the program's arguments become its command line, the compressor choice of
// the recording commands is shown as a dialog, and the class library's entry runs the
// application object theApp.
#include "CommandLineHandOver.h"
#include "LumivueApp.h"

#include "mfc/CWinApp.h"
#include "vfw/CompressorDialog.h"

int main(int argc, char** argv)
{
    // theApp is built before main runs; naming it here also links it into the program.
    if (AfxGetApp() != &theApp)
        return -1;
    platform::vfw::InstallCompressorDialog();
    CString strCommandLine = shell::JoinCommandLine(argc, argv);
    return AfxWinMain(nullptr, nullptr, strCommandLine.GetBuffer(), SW_SHOWNORMAL);
}
