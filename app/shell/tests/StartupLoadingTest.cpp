// The start-up loading: the loading dialog on its own thread, the pictures of the picture
// folder opened one by one, and the loading thread ended whichever way the user ends it. The
// user stands in as a second thread that waits for the dialog (with a deadline) and presses its
// buttons, as the dialog's messages reach it.
#include "CLoadingDlg.h"
#include "CLumivueView.h"
#include "CMainFrame.h"
#include "MeasurementFileSupport.h"
#include "StartupFixture.h"

#include "cximage/CxImage.h"
#include "win32/commctrl.h"
#include "win32/sync.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

namespace shelltest {
namespace {

// What the user saw of the loading dialog and which thread it ran on.
struct SeenDialog {
    bool found = false;
    bool picturesChecked = false;
    bool picturesEnabled = false;
    bool filesEnabled = true;
    DWORD threadId = 0;
};

// Waits for the loading dialog to be shown (as the user sees it: initialised), notes it, and
// presses nButton on it.
SeenDialog PressOnLoadingDialog(int nButton)
{
    SeenDialog seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    HWND hDlg = nullptr;
    while (!hDlg && std::chrono::steady_clock::now() < deadline) {
        hDlg = ::FindWindowW(nullptr, L"Loading");
        if (hDlg && !::IsWindowVisible(hDlg))
            hDlg = nullptr;
        if (!hDlg)
            std::this_thread::yield();
    }
    if (!hDlg)
        return seen;
    seen.found = true;
    seen.threadId = ::GetWindowThreadProcessId(hDlg, nullptr);
    seen.picturesChecked = ::IsDlgButtonChecked(hDlg, CLoadingDlg::IDC_LOAD_PICTURES) == 1;
    seen.picturesEnabled = ::IsWindowEnabled(::GetDlgItem(hDlg, CLoadingDlg::IDC_LOAD_PICTURES));
    seen.filesEnabled = ::IsWindowEnabled(::GetDlgItem(hDlg, CLoadingDlg::IDC_LOAD_FILES));
    ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), 0);
    return seen;
}

class StartupLoadingTest : public StartupFixture {
protected:
    std::filesystem::path Photos() const { return ProgramDir() / "Photos"; }
    // A picture in the picture folder, dated seconds before now.
    std::filesystem::path Put(const std::string& name, DWORD format, int nSecondsAgo)
    {
        const std::filesystem::path path = Photos() / name;
        std::filesystem::create_directories(path.parent_path());
        CxImage image(8, 6, 24, format);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                image.SetPixelColor(x, y, RGB(10 * x, 20 * y, 90));
        EXPECT_TRUE(image.Save(path.wstring().c_str(), format));
        Date(path, nSecondsAgo);
        return path;
    }
    static void Date(const std::filesystem::path& path, int nSecondsAgo)
    {
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::seconds(nSecondsAgo));
    }
    static bool ThreadEnded(DWORD threadId)
    {
        return !::PostThreadMessageW(threadId, WM_NULL, 0, 0);
    }
};

TEST_F(StartupLoadingTest, EveryPictureOfTheFolderIsListedInItsOrder)
{
    const auto bmp = Put("a.bmp", CXIMAGE_FORMAT_BMP, 40);
    const auto jpg = Put("b.jpg", CXIMAGE_FORMAT_JPG, 30);
    const auto png = Put("c.png", CXIMAGE_FORMAT_PNG, 20);
    const auto qmmk = Photos() / "d.qmmk";
    WriteMeasurementFile(qmmk.wstring(), 12, 10, RGB(1, 2, 3));
    Date(qmmk, 10);

    auto user = std::async(std::launch::async, [] { return PressOnLoadingDialog(IDOK); });
    ASSERT_TRUE(Start(L""));
    const SeenDialog seen = user.get();
    ASSERT_TRUE(seen.found) << "no loading dialog";
    EXPECT_TRUE(seen.picturesChecked);
    EXPECT_TRUE(seen.picturesEnabled);
    EXPECT_FALSE(seen.filesEnabled) << "the export folder is empty";
    EXPECT_NE(seen.threadId, ::GetCurrentThreadId());

    CLumivueView* pView = View();
    ASSERT_NE(pView, nullptr);
    ASSERT_EQ(pView->m_canvases.size(), 4u);
    CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, MainFrame());
    const std::vector<CString>& listed = pFrame->GetCompositeBar()->GetPictureList().GetPaths();
    ASSERT_EQ(listed.size(), 4u);
    // Newest first, as the folder scan orders them; the measurement file by its picture.
    EXPECT_EQ(listed[1], CString(png.wstring().c_str()));
    EXPECT_EQ(listed[2], CString(jpg.wstring().c_str()));
    EXPECT_EQ(listed[3], CString(bmp.wstring().c_str()));
    EXPECT_EQ(OpenMeasurementFiles(*pView), std::vector<CString>{qmmk.wstring().c_str()});
    EXPECT_EQ(pView->m_pLoadThread, nullptr);
    EXPECT_TRUE(ThreadEnded(seen.threadId)) << "the loading thread ended with the last step";
}

TEST_F(StartupLoadingTest, CancelLoadsNothingAndEndsTheThread)
{
    Put("a.bmp", CXIMAGE_FORMAT_BMP, 10);
    auto user = std::async(std::launch::async, [] { return PressOnLoadingDialog(IDCANCEL); });
    ASSERT_TRUE(Start(L""));
    const SeenDialog seen = user.get();
    ASSERT_TRUE(seen.found);
    CLumivueView* pView = View();
    ASSERT_NE(pView, nullptr);
    EXPECT_TRUE(pView->m_canvases.empty());
    EXPECT_EQ(pView->m_pLoadThread, nullptr);
    EXPECT_TRUE(ThreadEnded(seen.threadId));
}

TEST_F(StartupLoadingTest, EmptyFoldersShowNoDialog)
{
    ASSERT_TRUE(Start(L""));
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(::FindWindowW(nullptr, L"Loading"), nullptr);
    EXPECT_TRUE(View()->m_canvases.empty());
}

// The progress range takes counts past 16 bits, and the last step ends the loop of the
// dialog's thread.
TEST_F(StartupLoadingTest, TheRangeHasThirtyTwoBitsAndTheLastStepQuits)
{
    ASSERT_TRUE(Start(L""));
    HANDLE hDecided = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CLoadingDlg dlg(TRUE, FALSE, hDecided);
    ASSERT_TRUE(dlg.Create(CLoadingDlg::IDD, CWnd::GetDesktopWindow()));
    dlg.SetRange(0, 70000);
    EXPECT_EQ(::SendDlgItemMessageW(dlg.m_hWnd, CLoadingDlg::IDC_PROGRESS, PBM_GETRANGE, FALSE, 0),
              70000);
    dlg.SetRange(0, 2);
    dlg.Step();
    MSG msg{};
    EXPECT_FALSE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    dlg.Step();
    EXPECT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    dlg.DestroyWindow();
    ::CloseHandle(hDecided);
}

} // namespace
} // namespace shelltest
