// The start-up fixture: its private folders, the language libraries beside the test's program
// folder, and starting and ending an application object.
#include "StartupFixture.h"

#include "CLumivueView.h"

#include "core/Paths.h"
#include "mfc/CView.h"
#include "mfc/CWnd.h"
#include "testsupport/MessagePump.h"
#include "user/Application.h"
#include "win32/module.h"
#include "win32/profile.h"
#include "win32/resource.h"
#include "win32/winuser.h"

#include <sys/stat.h>

namespace shelltest {

// Runs an application object inside a private program folder and takes it down again. SetUp
// prepares the folder, language libraries and runtime directory, which must be in place before
// Start calls InitInstance. Stop closes the main window and calls ExitInstance, and TearDown calls
// it before releasing the object. The pump functions let queued messages take effect between these
// steps.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    return testsupport::PumpMessagesUntil(done, timeout);
}

void PumpPending()
{
    testsupport::PumpPendingMessages();
}

ScopedLanguage::ScopedLanguage(int nLanguage)
{
    const std::wstring path =
        platform::core::ProgramFolder() + L"Lan_" + std::to_wstring(nLanguage) + L".dll";
    m_hModule = ::LoadLibraryW(path.c_str());
    m_hPrevious = AfxGetResourceHandle();
    // When loading fails the current resource module stays in use, and the destructor has nothing
    // to undo.
    if (m_hModule)
        AfxSetResourceHandle(m_hModule);
}

ScopedLanguage::~ScopedLanguage()
{
    if (!m_hModule)
        return;
    // The previous module is restored before the library is freed, so the resource handle does not
    // refer to an unloaded one.
    AfxSetResourceHandle(m_hPrevious);
    ::FreeLibrary(m_hModule);
}

void StartupFixture::SetUp()
{
    platform::user::EnsureApplication();
    std::filesystem::create_directories(ProgramDir());
    // The language libraries of the build, as if installed beside the program.
    const std::filesystem::path built(platform::core::WideToUtf8(platform::core::ProgramFolder()));
    // create_symlink throws if the name already exists, so the program folder has to be new for
    // each test.
    for (const char* name : {"libLan_0.so", "libLan_1.so"})
        std::filesystem::create_symlink(built / name, ProgramDir() / name);
    // XDG_RUNTIME_DIR is expected to be accessible to its owner only, hence mode 0700.
    const std::filesystem::path runtime = m_dir.Path() / "runtime";
    std::filesystem::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    m_runtime = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", runtime.string());
    theApp.SetAppFolderForTesting(ProgramFolderText());
}

void StartupFixture::TearDown()
{
    Stop();
    m_pApp.reset();
    PumpPending();
    // The folder was set on the global theApp, not on m_pApp, so it outlives the test unless
    // cleared here.
    theApp.SetAppFolderForTesting(CString());
    CWnd::DeleteTempMap();
}

CString StartupFixture::ProgramFolderText() const
{
    return CString((ProgramDir().wstring() + L"/").c_str());
}

void StartupFixture::SetOption(const wchar_t* pszKey, const std::wstring& value,
                               const wchar_t* pszSection)
{
    const std::wstring config = ProgramDir().wstring() + L"/Config.ini";
    ASSERT_TRUE(::WritePrivateProfileStringW(pszSection, pszKey, value.c_str(), config.c_str()));
}

std::wstring StartupFixture::Option(const wchar_t* pszKey, const wchar_t* pszSection) const
{
    const std::wstring config = ProgramDir().wstring() + L"/Config.ini";
    // Holds 511 characters and the terminator; a longer value comes back cut.
    WCHAR value[512] = {};
    ::GetPrivateProfileStringW(pszSection, pszKey, L"<missing>", value, 512, config.c_str());
    return value;
}

BOOL StartupFixture::Start(const std::wstring& commandLine)
{
    m_pApp = std::make_unique<CLumivueApp>();
    m_bExited = false;
    // Kept in a member because AfxWinInit receives a pointer into this string's buffer.
    m_strCmdLine = commandLine.c_str();
    AfxWinInit(nullptr, nullptr, m_strCmdLine.GetBuffer(), SW_SHOWNORMAL);
    const BOOL bStarted = m_pApp->InitInstance();
    PumpPending();
    return bStarted;
}

void StartupFixture::Stop()
{
    // Makes a second call harmless, so a test may stop the application itself before TearDown
    // does.
    if (!m_pApp || m_bExited)
        return;
    // The window may already be gone, or may not exist if InitInstance failed; ExitInstance still
    // runs.
    if (m_pApp->m_pMainWnd && m_pApp->m_pMainWnd->m_hWnd)
        m_pApp->m_pMainWnd->DestroyWindow();
    PumpPending();
    m_pApp->ExitInstance();
    m_bExited = true;
}

CFrameWnd* StartupFixture::MainFrame() const
{
    // Gives null before Start, and View() passes that null on.
    return m_pApp ? DYNAMIC_DOWNCAST(CFrameWnd, m_pApp->m_pMainWnd) : nullptr;
}

CLumivueView* StartupFixture::View() const
{
    CFrameWnd* pFrame = MainFrame();
    return pFrame ? DYNAMIC_DOWNCAST(CLumivueView, pFrame->GetActiveView()) : nullptr;
}

} // namespace shelltest
