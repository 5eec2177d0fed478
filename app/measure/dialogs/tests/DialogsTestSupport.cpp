// The dialog tests' support.
#include "DialogsTestSupport.h"

#include "IniSettings.h"
#include "ProgramFolders.h"

#include "testsupport/MessagePump.h"
#include "user/Application.h"

#include "mfc/CWinApp.h"
#include "mfc/CWnd.h"

#include "win32/commctrl.h"
#include "win32/module.h"

#include <filesystem>
#include <fstream>

namespace dialogstest {

// Gives each dialog test its own program folder, the language library as resource module and a
// fake frame, and undoes all of it afterwards. The order matters: the library is loaded from the
// real program folder before that folder is redirected to the temporary one. The helpers then read
// and write files in that temporary folder.
void DialogsTest::SetUp()
{
    ASSERT_NE(platform::user::EnsureApplication(), nullptr);
    m_hLanguage = ::LoadLibraryW(appcore::ProgramFolder() + L"Lan_0.dll");
    ASSERT_NE(m_hLanguage, nullptr) << "the language library is missing";
    m_hOldResources = AfxGetResourceHandle();
    AfxSetResourceHandle(m_hLanguage);
    appcore::SetProgramFolderForTesting(CString(m_folder.WideFolder().c_str()));
    m_pOldFrame = measure::SetActiveFrame(&m_frame);
}

void DialogsTest::TearDown()
{
    // Messages still queued are handled while the fake frame and the resources are in place.
    testsupport::PumpPendingMessages();
    measure::SetActiveFrame(m_pOldFrame);
    appcore::SetProgramFolderForTesting(CString());
    // The old handle goes back before the library is freed, so that resource lookups do not use an
    // unloaded module.
    AfxSetResourceHandle(m_hOldResources);
    CWnd::DeleteTempMap();
    if (m_hLanguage)
        ::FreeLibrary(m_hLanguage);
}

void DialogsTest::WriteFile(const std::string& name, const std::string& text) const
{
    m_folder.WriteFile(name, text);
}

std::string DialogsTest::ReadFile(const std::string& name) const
{
    return m_folder.ReadFile(name);
}

bool DialogsTest::FileExists(const std::string& name) const
{
    return std::filesystem::exists(m_folder.Path() / name);
}

CString DialogsTest::Scale(const CString& section, const CString& key) const
{
    CIniSettings settings;
    // The path is set explicitly; Config below leaves it alone and so reads the default settings
    // file.
    settings.path = CString(m_folder.WideFolder().c_str()) + L"scale.ini";
    CString strValue;
    settings.ReadString(&strValue, section, key);
    return strValue;
}

CString DialogsTest::Config(const CString& section, const CString& key) const
{
    CIniSettings settings;
    CString strValue;
    settings.ReadString(&strValue, section, key);
    return strValue;
}

void SelectRow(HWND hDlg, int nList, int nRow)
{
    LVITEMW item{};
    // The mask names the bits to change; without it the state below would be ignored.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendDlgItemMessageW(hDlg, nList, LVM_SETITEMSTATE, static_cast<WPARAM>(nRow),
                          reinterpret_cast<LPARAM>(&item));
}

} // namespace dialogstest
