// Lumivue's own build with a picture open: redrawn over and over it keeps the process's memory
// flat, the picture commands change the picture with one history step each, which undo
// takes back, a cancelled dialog leaves the picture and its history as they were, and the
// Office exports write files the exported-files list shows.
#include "LumivueE2eFixture.h"

#include "CLumivueView.h"
#include "CMainFrame.h"

#include "canvas/CImageCanvas.h"
#include "core/Paths.h"
#include "cximage/CxImage.h"
#include "user/DialogHook.h"
#include "win32/shellapi.h"

#include <filesystem>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator keeps its own count (its header does not come with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <vector>

namespace e2etest {
namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;

// The bytes the process has allocated and not freed.
size_t AllocatedBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

class LumivuePicture : public LumivueE2eFixture {
protected:
    LumivuePicture() { m_bWithCamera = false; }

    // A picture of distinct pixels in the program folder, opened and shown from the picture
    // list, as the user opens one; the view's shown canvas.
    CImageCanvas* OpenPicture()
    {
        CxImage image(kWidth, kHeight, 24, CXIMAGE_FORMAT_BMP);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                image.SetPixelColor(x, y, RGB(2 * x, 3 * y, (x * y) & 0xFF));
        }
        return OpenPictureFile(image, L"picture.bmp");
    }

    static std::vector<COLORREF> Pixels(const CImageCanvas& canvas)
    {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                pixels.push_back(PicturePixel(canvas, x, y));
        }
        return pixels;
    }
};

TEST_F(LumivuePicture, RedrawingThePictureKeepsMemoryFlat)
{
    CImageCanvas* pCanvas = OpenPicture();
    ASSERT_NE(pCanvas, nullptr);
    ASSERT_EQ(pCanvas->GetImageSize(), std::make_pair(kWidth, kHeight));
    // The first redraws fill the caches of the drawing layers; only what follows is counted.
    for (int i = 0; i < 20; ++i)
        pCanvas->Redraw(TRUE);
    shelltest::PumpPending();
    const size_t before = AllocatedBytes();
    constexpr int kRedraws = 600;
    for (int i = 0; i < kRedraws; ++i) {
        pCanvas->Redraw(TRUE);
        if (i % 200 == 0)
            shelltest::PumpPending();
    }
    shelltest::PumpPending();
    const size_t after = AllocatedBytes();
    // Anything kept per redraw (a recorded call, say) adds up to more than this over the run.
    constexpr size_t kAllowedGrowth = 16 * 1024;
    EXPECT_LE(after, before + kAllowedGrowth)
        << (after - before) << " bytes more after " << kRedraws << " redraws";
}

TEST_F(LumivuePicture, PictureCommandsRecordAStepThatUndoTakesBack)
{
    platform::user::DialogHookScope hook;
    CImageCanvas* pCanvas = OpenPicture();
    ASSERT_NE(pCanvas, nullptr);
    const std::vector<COLORREF> before = Pixels(*pCanvas);
    // Blur, sharpen, emboss, mirror, negative, edges; then the rotation "90" and the RGB
    // dialog's OK with every slider at 0, which still records its step.
    platform::user::AnswerDialog(143, platform::user::PressButton(IDOK));
    platform::user::AnswerDialog(145, platform::user::PressButton(IDOK));
    for (UINT nID : {37000u, 37001u, 37002u, 37003u, 37004u, 37005u, 37006u, 37008u}) {
        SCOPED_TRACE(nID);
        const size_t nSteps = pCanvas->GetHistorySteps().size();
        Command(nID);
        EXPECT_EQ(pCanvas->GetHistorySteps().size(), nSteps + 1);
        if (nID == 37006u) {
            EXPECT_EQ(pCanvas->GetImageSize(), std::make_pair(kHeight, kWidth));
        } else if (nID != 37008u) {
            EXPECT_NE(Pixels(*pCanvas), before);
        }
        Command(32773); // undo
        EXPECT_EQ(pCanvas->GetImageSize(), std::make_pair(kWidth, kHeight));
        EXPECT_EQ(Pixels(*pCanvas), before);
    }
}

TEST_F(LumivuePicture, ACancelledPictureDialogLeavesPictureAndHistory)
{
    platform::user::DialogHookScope hook;
    CImageCanvas* pCanvas = OpenPicture();
    ASSERT_NE(pCanvas, nullptr);
    const std::vector<COLORREF> before = Pixels(*pCanvas);
    const size_t nSteps = pCanvas->GetHistorySteps().size();
    const size_t nRedo = pCanvas->GetRedoSteps().size();
    for (int nTemplate : {143, 144, 145})
        platform::user::AnswerDialog(nTemplate, platform::user::PressButton(IDCANCEL));
    for (UINT nID : {37006u, 37007u, 37008u})
        Command(nID);
    EXPECT_EQ(pCanvas->GetImageSize(), std::make_pair(kWidth, kHeight));
    EXPECT_EQ(Pixels(*pCanvas), before);
    EXPECT_EQ(pCanvas->GetHistorySteps().size(), nSteps);
    EXPECT_EQ(pCanvas->GetRedoSteps().size(), nRedo);
}

// The Office rows of an opened picture write a workbook and a document into the export folder
// that the composite bar's list shows; the settings row opens its dialog.
TEST_F(LumivuePicture, TheOfficeExportsWriteFilesTheListShows)
{
    const std::filesystem::path installed(platform::core::ProgramFolder());
    for (const char* name : {"Template0.xls", "Template1.xls", "Template1.dot"})
        std::filesystem::copy_file(installed / name, ProgramDir() / name,
                                   std::filesystem::copy_options::overwrite_existing);
    std::vector<std::wstring> opened;
    platform::user::SetShellOpenerForTesting([&](const std::wstring& path) {
        opened.push_back(path);
        return true;
    });
    CImageCanvas* pCanvas = OpenPicture();
    ASSERT_NE(pCanvas, nullptr);
    Command(32818);
    Command(32819);
    shelltest::PumpPending();
    platform::user::SetShellOpenerForTesting(nullptr);
    const std::vector<CString>& listed = Frame()->GetCompositeBar()->GetExportFileList().m_paths;
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_TRUE(listed[0].Right(4) == L".doc") << listed[0].GetString();
    EXPECT_TRUE(listed[1].Right(5) == L".xlsx") << listed[1].GetString();
    EXPECT_EQ(opened.size(), 2u) << "the workbook and the shown document";
    for (const CString& path : listed)
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(path.GetString())));

    bool shown = false;
    platform::user::AnswerDialog(
        264,
        [&](HWND) {
            shown = true;
            return IDCANCEL;
        },
        1);
    Command(32858);
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace e2etest
