// CWinApp: profile settings in the registry under Software\<key>\<application>, or in the
// private profile file without a registry key; the recent-file list and its profile entries;
// and the program's entry running InitInstance, the message loop and ExitInstance.
#include "WndTestSupport.h"

#include "testsupport/TempDir.h"
#include "win32/profile.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace mfc_test {
namespace {

// kAppKeyPath has to stay "Software", kRegistryKey and kAppName joined by backslashes, because
// RawValue opens that path on its own. If they drift apart, the tests that expect a type fail, and
// the one that expects nothing in the registry passes without checking anything.
constexpr const wchar_t* kRegistryKey = L"Scopyra Test Key";
constexpr const wchar_t* kAppName = L"Window Test App";
constexpr const wchar_t* kAppKeyPath = L"Software\\Scopyra Test Key\\Window Test App";

// A private registry file for the test.
class AppTest : public WndTest {
protected:
    void SetUp() override
    {
        WndTest::SetUp();
        const char* previous = std::getenv("SCOPYRA_REGISTRY_FILE");
        // Copied into a string because setenv may invalidate the pointer that getenv returned. An
        // unset and an empty variable both end up as an empty string, and TearDown unsets the
        // variable for both.
        m_previous = previous ? previous : "";
        setenv("SCOPYRA_REGISTRY_FILE", (m_dir.Path() / "registry").c_str(), 1);
    }
    void TearDown() override
    {
        if (m_previous.empty())
            unsetenv("SCOPYRA_REGISTRY_FILE");
        else
            setenv("SCOPYRA_REGISTRY_FILE", m_previous.c_str(), 1);
        WndTest::TearDown();
    }

    // A value of HKEY_CURRENT_USER\<kAppKeyPath>\<section>, read directly; type 0 when missing.
    static std::vector<BYTE> RawValue(LPCWSTR section, LPCWSTR entry, DWORD& type)
    {
        type = 0;
        HKEY hKey = nullptr;
        const std::wstring path = std::wstring(kAppKeyPath) + L"\\" + section;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return {};
        // The size goes in as the capacity and comes back as the byte count. A value over 512
        // bytes fails the query, so the type goes back to 0 and the value reads as missing.
        std::vector<BYTE> data(512);
        DWORD size = static_cast<DWORD>(data.size());
        if (::RegQueryValueExW(hKey, entry, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
            type = 0;
        ::RegCloseKey(hKey);
        data.resize(type ? size : 0);
        return data;
    }

    testsupport::TempDir m_dir;
    std::string m_previous;
};

TEST_F(AppTest, ProfileIntegersAreDwordsUnderTheApplicationsKey)
{
    CWinApp app(kAppName);
    app.SetRegistryKey(kRegistryKey);
    EXPECT_EQ(app.m_pszProfileName, CString(kAppName));

    EXPECT_EQ(app.GetProfileInt(L"Settings", L"Width", 17), 17u); // missing: the default
    ASSERT_TRUE(app.WriteProfileInt(L"Settings", L"Width", 640));
    ASSERT_TRUE(app.WriteProfileInt(L"Settings", L"Offset", -5));
    EXPECT_EQ(app.GetProfileInt(L"Settings", L"Width", 0), 640u);
    // -5 is stored as the DWORD 0xFFFFFFFB and comes back as the UINT 4294967291; the cast
    // restores the sign.
    EXPECT_EQ(static_cast<int>(app.GetProfileInt(L"Settings", L"Offset", 0)), -5);

    DWORD type = 0;
    const auto raw = RawValue(L"Settings", L"Width", type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    ASSERT_EQ(raw.size(), sizeof(DWORD));
    // 640 is 0x0280, stored low byte first as 80 02 00 00, so 0x80 | (0x02 << 8) gives 640 again.
    EXPECT_EQ(raw[0] | (raw[1] << 8), 640);
}

TEST_F(AppTest, ProfileStringsRoundTripAndDelete)
{
    CWinApp app(kAppName);
    app.SetRegistryKey(kRegistryKey);
    EXPECT_EQ(app.GetProfileString(L"Paths", L"Last", L"none"), L"none");
    ASSERT_TRUE(app.WriteProfileString(L"Paths", L"Last", L"/data/pictures/a.jpg"));
    ASSERT_TRUE(app.WriteProfileString(L"Paths", L"Other", L"μm"));
    EXPECT_EQ(app.GetProfileString(L"Paths", L"Last"), L"/data/pictures/a.jpg");
    EXPECT_EQ(app.GetProfileString(L"Paths", L"Other"), L"μm");
    DWORD type = 0;
    RawValue(L"Paths", L"Last", type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));

    // A value of the other type reads as missing.
    EXPECT_EQ(app.GetProfileInt(L"Paths", L"Last", 3), 3u);
    ASSERT_TRUE(app.WriteProfileInt(L"Paths", L"Count", 4));
    EXPECT_EQ(app.GetProfileString(L"Paths", L"Count", L"no text"), L"no text");

    // A null value deletes this one entry, so Other must survive it; the null entry name further
    // down deletes the section with what is left in it.
    ASSERT_TRUE(app.WriteProfileString(L"Paths", L"Last", nullptr)); // the entry
    EXPECT_EQ(app.GetProfileString(L"Paths", L"Last", L"gone"), L"gone");
    EXPECT_EQ(app.GetProfileString(L"Paths", L"Other"), L"μm");
    ASSERT_TRUE(app.WriteProfileString(L"Paths", nullptr, nullptr)); // the section
    EXPECT_EQ(app.GetProfileString(L"Paths", L"Other", L"gone"), L"gone");
}

TEST_F(AppTest, WithoutRegistryKeyTheProfileFileIsUsed)
{
    CWinApp app(kAppName);
    const std::wstring iniPath = m_dir.WidePath("app.ini");
    // With no SetRegistryKey call the profile name is taken as a file path, and a full path keeps
    // the file inside the test's directory.
    app.m_pszProfileName = iniPath.c_str();
    ASSERT_TRUE(app.WriteProfileInt(L"Settings", L"Width", 320));
    ASSERT_TRUE(app.WriteProfileString(L"Settings", L"Name", L"scope"));
    EXPECT_EQ(::GetPrivateProfileIntW(L"Settings", L"Width", 0, iniPath.c_str()), 320u);
    EXPECT_EQ(app.GetProfileString(L"Settings", L"Name"), L"scope");
    DWORD type = 0;
    RawValue(L"Settings", L"Width", type);
    EXPECT_EQ(type, 0u); // nothing went to the registry
}

TEST_F(AppTest, RecentFileListKeepsFourMostRecentFirstWithoutDuplicates)
{
    {
        // The block ends this application's life before the second one is built, so the second can
        // get the list only from the profile.
        CWinApp app(kAppName);
        app.SetRegistryKey(kRegistryKey);
        app.LoadStdProfileSettings(4);
        ASSERT_NE(app.m_pRecentFileList, nullptr);
        // The five adds leave e, d, c, b, with a pushed out. Adding c again gives c, e, d, b, and
        // adding C gives C, c, e, d, which drops b.
        for (const wchar_t* path :
             {L"/data/a.jpg", L"/data/b.jpg", L"/data/c.jpg", L"/data/d.jpg", L"/data/e.jpg"})
            app.AddToRecentFileList(path);
        app.AddToRecentFileList(L"/data/c.jpg"); // moves to the front
        app.AddToRecentFileList(L"/data/C.jpg"); // another file: names are case-sensitive
        CRecentFileList& list = *app.m_pRecentFileList;
        ASSERT_EQ(list.GetSize(), 4);
        EXPECT_EQ(list[0], L"/data/C.jpg");
        EXPECT_EQ(list[1], L"/data/c.jpg");
        EXPECT_EQ(list[2], L"/data/e.jpg");
        EXPECT_EQ(list[3], L"/data/d.jpg");
        app.ExitInstance(); // saves the list
    }
    DWORD type = 0;
    const auto raw = RawValue(L"Recent File List", L"File2", type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));

    CWinApp app(kAppName);
    app.SetRegistryKey(kRegistryKey);
    app.LoadStdProfileSettings(4);
    CRecentFileList& list = *app.m_pRecentFileList;
    EXPECT_EQ(list[0], L"/data/C.jpg");
    EXPECT_EQ(list[3], L"/data/d.jpg");

    // Entries of removed files leave the profile when the list is written.
    list.Remove(0);
    // The first removal moved the rest up one place, so index 0 now holds c. That leaves e and d
    // for File1 and File2, and WriteList has to clear the File3 entry saved earlier.
    list.Remove(0);
    list.WriteList();
    EXPECT_EQ(app.GetProfileString(L"Recent File List", L"File1"), L"/data/e.jpg");
    EXPECT_EQ(app.GetProfileString(L"Recent File List", L"File3", L"none"), L"none");
}

TEST_F(AppTest, RecentFilesAreKeptAsAbsolutePaths)
{
    CWinApp app(kAppName);
    app.SetRegistryKey(kRegistryKey);
    app.LoadStdProfileSettings(4);
    WCHAR folder[MAX_PATH] = {};
    ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, folder), 0u);
    app.AddToRecentFileList(L"relative.jpg");
    app.AddToRecentFileList((std::wstring(folder) + L"/relative.jpg").c_str()); // the same file
    CRecentFileList& list = *app.m_pRecentFileList;
    EXPECT_EQ(list[0], CString(folder) + L"/relative.jpg");
    // An empty second slot shows that the relative and the absolute spelling became one entry;
    // unused slots read as empty strings.
    EXPECT_TRUE(list[1].IsEmpty());
}

// An application that opens a main window and closes it when its loop first goes idle.
class CRunApp : public CWinApp {
public:
    CRunApp() : CWinApp(kAppName) {}
    int m_nIdle = 0;
    bool m_bExited = false;

    BOOL InitInstance() override
    {
        // The end of the loop hangs on m_pMainWnd: without it, destroying m_wnd would not count as
        // the main window's end and AfxWinMain would not return.
        m_pMainWnd = &m_wnd;
        if (!m_wnd.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                            0, 100, 100, nullptr, nullptr))
            return FALSE;
        return TRUE;
    }
    BOOL OnIdle(LONG lCount) override
    {
        // The post-increment lets only the first idle call post WM_CLOSE. Posting lets OnIdle
        // return first, and the loop then fetches the message like any other.
        if (m_nIdle++ == 0)
            m_wnd.PostMessage(WM_CLOSE);
        return CWinApp::OnIdle(lCount);
    }
    int ExitInstance() override
    {
        m_bExited = true;
        // The base call still does its own exit work, such as saving the recent files; its result
        // is dropped so that 42 can be recognised as AfxWinMain's return value.
        CWinApp::ExitInstance();
        return 42;
    }

    CWnd m_wnd; // WM_CLOSE's default destroys it, and the main window's end ends the loop
};

TEST_F(AppTest, EntryRunsInitInstanceLoopAndExitInstance)
{
    // Building the object is enough to make it the current application and thread. AfxWinMain
    // depends on that, as it takes no application argument.
    CRunApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxGetThread(), &app);
    EXPECT_EQ(AfxWinMain(nullptr, nullptr, const_cast<LPTSTR>(L"-x"), SW_SHOW), 42);
    EXPECT_TRUE(app.m_bExited);
    EXPECT_GT(app.m_nIdle, 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.m_wnd.m_hWnd, nullptr);
    EXPECT_EQ(CString(app.m_lpCmdLine), L"-x");
    EXPECT_FALSE(CString(app.m_pszExeName).IsEmpty());
}

} // namespace
} // namespace mfc_test
