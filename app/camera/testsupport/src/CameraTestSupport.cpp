// The program folder of the camera front end's tests, and their application object.
#include "CameraTestSupport.h"

#include "ProgramFolders.h"

#include "mfc/CWinApp.h"
#include "win32/profile.h"

namespace cameratest {

namespace {

// Lumivue's theApp lives in the shell; the camera front end's test programs use this one, so
// that the class library finds an application and a main thread object as in the program.
// Defined beside ScopedAppFolder, so every program that uses the program folder links it.
CWinApp g_testApp(L"LumivueCameraTests");

} // namespace

ScopedAppFolder::ScopedAppFolder()
{
    appcore::SetProgramFolderForTesting(Folder());
}

ScopedAppFolder::~ScopedAppFolder()
{
    appcore::SetProgramFolderForTesting(CString());
}

int ScopedAppFolder::ReadConfigInt(const wchar_t* pszSection, const wchar_t* pszKey,
                                   int nDefault) const
{
    return static_cast<int>(::GetPrivateProfileIntW(pszSection, pszKey, nDefault, ConfigPath()));
}

void ScopedAppFolder::WriteConfigInt(const wchar_t* pszSection, const wchar_t* pszKey,
                                     int nValue) const
{
    ::WritePrivateProfileStringW(pszSection, pszKey, std::to_wstring(nValue).c_str(), ConfigPath());
}

} // namespace cameratest
