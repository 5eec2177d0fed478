// The stitching dialog over the real grid and the real stitching component, answered through
// the dialog hook: the one-row-or-column rule of the lists, the button states, the path order
// the component gets after a drag, a stitched row shown with its effective area and saved as
// that area only, refused pictures and a run without a result.
#include "CImageStitchDlg.h"
#include "COneThumbnail.h"
#include "CThumbnailGrid.h"

#include "AppStrings.h"
#include "CMessageDlg.h"
#include "StitchScene.h"
#include "seamkit/CImageStitching.h"
#include "testsupport/OutsideTools.h"
#include "testsupport/ScopedLanguage.h"
#include "testsupport/TempDir.h"
#include "user/Application.h"
#include "user/DialogHook.h"
#include "win32/controls.h"
#include "win32/dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace {

using platform::user::AnswerCommonDialog;
using platform::user::AnswerDialog;
using platform::user::CommonDialogResult;
using platform::user::ShownDialog;
using platform::user::ShownKind;
using Input = CStitchInputDlg;

constexpr int kBusyDialog = 205;
constexpr unsigned kWaitMs = 30000;

void Click(CWnd& page, int nId)
{
    ::SendMessageW(page.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page.GetSafeHwnd(), nId)));
}

void Choose(CWnd& page, int nList, int nValue)
{
    ::SendDlgItemMessageW(page.GetSafeHwnd(), nList, CB_SETCURSEL, nValue - 1, 0);
    ::SendMessageW(page.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(nList, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page.GetSafeHwnd(), nList)));
}

int Chosen(CWnd& page, int nList)
{
    return static_cast<int>(::SendDlgItemMessageW(page.GetSafeHwnd(), nList, CB_GETCURSEL, 0, 0)) +
           1;
}

// "1" for an enabled button, "0" for a disabled one: load, clear, clear all, stitch.
std::string Buttons(CWnd& page)
{
    std::string states;
    for (int nId : {Input::IDC_LOAD, Input::IDC_CLEAR, Input::IDC_CLEAR_ALL, Input::IDC_STITCH})
        states += ::IsWindowEnabled(::GetDlgItem(page.GetSafeHwnd(), nId)) ? '1' : '0';
    return states;
}

class ImageStitchDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::user::EnsureApplication();
        ASSERT_TRUE(m_language.Loaded());
    }

    // Runs the dialog; act runs inside it with the dialog object, which then closes.
    void Run(const std::function<void(CImageStitchDlg&)>& act)
    {
        CImageStitchDlg dialog;
        AnswerDialog(
            CImageStitchDlg::IDD,
            [&](HWND) {
                act(dialog);
                return IDCANCEL;
            },
            1);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }

    // The next file dialog of the grid chooses these files of the test's folder.
    void ChooseFiles(const std::vector<std::string>& names)
    {
        std::vector<std::wstring> files;
        for (const std::string& name : names)
            files.push_back(m_dir.WidePath(name));
        AnswerCommonDialog(
            ShownKind::OpenFile,
            [files](const ShownDialog&) {
                CommonDialogResult result;
                result.files = files;
                return result;
            },
            1);
    }

    // Tiles of the scene at these corners, "tile0.bmp" ...
    void CutTiles(const std::vector<POINT>& corners, int nWidth, int nHeight)
    {
        const CxImage& scene = Scene();
        for (size_t i = 0; i < corners.size(); ++i)
            ASSERT_TRUE(seamtest::SaveTile(scene, corners[i].x, corners[i].y, nWidth, nHeight,
                                           m_dir.WidePath("tile" + std::to_string(i) + ".bmp"),
                                           CXIMAGE_FORMAT_BMP));
    }

    static const CxImage& Scene()
    {
        static const CxImage scene = seamtest::MakeScene(900, 300, 19);
        return scene;
    }

    // Stitches with the busy popup running until the component is done, then gives the
    // dialog the tick of its timer.
    static void Stitch(CImageStitchDlg& dialog)
    {
        AnswerDialog(
            kBusyDialog,
            [&](HWND) {
                if (CImageStitching* pStitching = dialog.GetInputPage().GetStitching()) {
                    EXPECT_TRUE(pStitching->waitForFinish(kWaitMs));
                }
                return 0;
            },
            1);
        Click(dialog.GetInputPage(), Input::IDC_STITCH);
        ::SendMessageW(dialog.GetSafeHwnd(), WM_TIMER, Input::kStitchTimer, 0);
    }

    // The texts of the program's message dialogs shown so far.
    static std::vector<std::wstring> Messages()
    {
        std::vector<std::wstring> texts;
        for (const ShownDialog& shown : platform::user::ShownDialogs())
            if (shown.kind == ShownKind::Dialog && shown.templateId == CMessageDlg::IDD)
                texts.push_back(shown.ControlText(CMessageDlg::IDC_MESSAGE_TEXT));
        return texts;
    }

    testsupport::ScopedLanguage m_language{0};
    platform::user::DialogHookScope m_hook;
    testsupport::TempDir m_dir;
};

TEST(StitchLayoutRule, KeepsOneRowOrOneColumnOfAtLeastTwo)
{
    struct Case {
        int rows, columns;
        bool rowsChanged;
        int expectedRows, expectedColumns;
    };
    const Case cases[] = {
        {1, 1, false, 1, 2}, {1, 1, true, 2, 1},    {3, 2, true, 3, 1},
        {3, 2, false, 1, 2}, {1, 20, false, 1, 20}, {7, 1, true, 7, 1},
    };
    for (const Case& c : cases) {
        const Input::Layout layout = Input::KeepOneLine(c.rows, c.columns, c.rowsChanged);
        EXPECT_EQ(layout.rows, c.expectedRows) << c.rows << "x" << c.columns;
        EXPECT_EQ(layout.columns, c.expectedColumns) << c.rows << "x" << c.columns;
    }
}

// The lists follow the rule, a change of layout empties the grid, and the buttons follow the
// cells: just opened, some filled, all filled, one cleared, all cleared.
TEST_F(ImageStitchDlgTest, TheListsKeepOneLineAndTheButtonsFollowTheCells)
{
    CutTiles({{0, 0}, {200, 0}, {400, 0}}, 300, 200);
    Run([&](CImageStitchDlg& dialog) {
        CStitchInputDlg& page = dialog.GetInputPage();
        CThumbnailGrid* pGrid = page.GetGrid();
        ASSERT_NE(pGrid, nullptr);
        EXPECT_EQ(Chosen(page, Input::IDC_ROWS), 1);
        EXPECT_EQ(Chosen(page, Input::IDC_COLUMNS), 2);
        EXPECT_EQ(Buttons(page), "1000");

        ChooseFiles({"tile0.bmp"});
        Click(page, Input::IDC_LOAD);
        EXPECT_EQ(Buttons(page), "1110");
        Choose(page, Input::IDC_COLUMNS, 1);
        EXPECT_EQ(Chosen(page, Input::IDC_COLUMNS), 2);
        EXPECT_TRUE(pGrid->IsEmpty());
        EXPECT_EQ(Buttons(page), "1000");

        Choose(page, Input::IDC_ROWS, 3);
        EXPECT_EQ(Chosen(page, Input::IDC_COLUMNS), 1);
        EXPECT_EQ(pGrid->GetRows(), 3);
        EXPECT_EQ(pGrid->GetColumns(), 1);

        ChooseFiles({"tile0.bmp", "tile1.bmp", "tile2.bmp"});
        Click(page, Input::IDC_LOAD);
        EXPECT_TRUE(pGrid->IsFull());
        EXPECT_EQ(Buttons(page), "0111");
        ::SendMessageW(pGrid->GetSafeHwnd(), WM_THUMB_SELECT, 0, thumbgrid::CellIndex(1, 0));
        Click(page, Input::IDC_CLEAR);
        EXPECT_EQ(Buttons(page), "1110");
        Click(page, Input::IDC_CLEAR_ALL);
        EXPECT_TRUE(pGrid->IsEmpty());
        EXPECT_EQ(Buttons(page), "1000");
    });
}

// After the third picture is dragged onto the first, the component gets the row in the order
// third, second, first; that order does not overlap, and the run says so once.
TEST_F(ImageStitchDlgTest, ADragSwapReordersTheMatrixAndARunWithoutResultSaysSo)
{
    CutTiles({{0, 0}, {200, 0}, {400, 0}}, 300, 200);
    AnswerDialog(CMessageDlg::IDD, platform::user::PressButton(IDOK), 1);
    Run([&](CImageStitchDlg& dialog) {
        CStitchInputDlg& page = dialog.GetInputPage();
        Choose(page, Input::IDC_COLUMNS, 3);
        ChooseFiles({"tile0.bmp", "tile1.bmp", "tile2.bmp"});
        Click(page, Input::IDC_LOAD);
        CThumbnailGrid* pGrid = page.GetGrid();
        CRect first;
        ASSERT_NE(pGrid->GetCell(0, 0), nullptr);
        pGrid->GetCell(0, 0)->GetWindowRect(&first);
        ::SendMessageW(pGrid->GetSafeHwnd(), WM_THUMB_DROP,
                       thumbgrid::PackPoint(first.CenterPoint()), thumbgrid::CellIndex(0, 2));

        Stitch(dialog);
        ASSERT_EQ(page.GetMatrix().size(), 1u);
        const std::vector<const wchar_t*>& row = page.GetMatrix()[0];
        ASSERT_EQ(row.size(), 3u);
        EXPECT_EQ(std::filesystem::path(row[0]).filename(), "tile2.bmp");
        EXPECT_EQ(std::filesystem::path(row[1]).filename(), "tile1.bmp");
        EXPECT_EQ(std::filesystem::path(row[2]).filename(), "tile0.bmp");
        EXPECT_EQ(page.GetStitching()->getFailure(), CImageStitching::kFailureNoOverlap);
        EXPECT_EQ(dialog.GetTabs().GetCurSel(), 0);
        EXPECT_FALSE(dialog.GetResultPage().GetResult().IsValid());
    });
    EXPECT_EQ(Messages(), std::vector<std::wstring>{
                              appcore::LoadAppString(CImageStitchDlg::kIdsNoResult).GetString()});
}

// A row of two tiles six rows apart: the result page shows the stitched picture with the
// effective area selected, and the saved file holds that area only.
TEST_F(ImageStitchDlgTest, AStitchedRowIsShownAndOnlyItsEffectiveAreaIsSaved)
{
    if (!testsupport::HavePil())
        GTEST_SKIP()
            << "/usr/bin/python3 with PIL (python3-pil) not installed: the check is skipped";
    CutTiles({{50, 20}, {300, 26}}, 320, 240);
    const std::wstring saved = m_dir.WidePath("area.bmp");
    Run([&](CImageStitchDlg& dialog) {
        CStitchInputDlg& page = dialog.GetInputPage();
        ChooseFiles({"tile0.bmp", "tile1.bmp"});
        Click(page, Input::IDC_LOAD);
        Stitch(dialog);
        CStitchResultDlg& result = dialog.GetResultPage();
        EXPECT_EQ(dialog.GetTabs().GetCurSel(), 1);
        EXPECT_TRUE(result.IsWindowVisible());
        EXPECT_FALSE(page.IsWindowVisible());
        ASSERT_TRUE(result.GetResult().IsValid());
        EXPECT_EQ(result.GetResult().GetWidth(), 570u);
        EXPECT_EQ(result.GetResult().GetHeight(), 246u);
        EXPECT_TRUE(
            ::IsWindowEnabled(::GetDlgItem(result.GetSafeHwnd(), CStitchResultDlg::IDC_SAVE)));
        const CRect area = result.GetPreview().GetSelectionRect();
        EXPECT_EQ(area.left, 0);
        EXPECT_EQ(area.top, 6);
        EXPECT_EQ(area.right, 570);
        EXPECT_EQ(area.bottom, 240);

        AnswerCommonDialog(
            ShownKind::SaveFile,
            [&](const ShownDialog&) {
                CommonDialogResult chosen;
                chosen.files = {saved};
                return chosen;
            },
            1);
        Click(result, CStitchResultDlg::IDC_SAVE);
    });
    // The area's pixel (10, 10), the scene's (60, 36), shows that the rows are upright.
    const testsupport::ToolResult file =
        testsupport::RunTool(std::string(testsupport::kPython) +
                             " -c 'import sys; from PIL import Image; i = Image.open(sys.argv[1]); "
                             "print(i.format, *i.size, *i.convert(\"RGB\").getpixel((10, 10)))' " +
                             testsupport::Quoted(std::filesystem::path(saved).string()));
    ASSERT_EQ(file.status, 0);
    BYTE bgr[3];
    seamtest::ScenePixel(Scene(), 60, 36, bgr);
    std::ostringstream expected;
    expected << "BMP 570 234 " << int{bgr[2]} << " " << int{bgr[1]} << " " << int{bgr[0]} << "\n";
    EXPECT_EQ(file.output, expected.str());
    EXPECT_TRUE(Messages().empty());
}

// Pictures of different sizes, or one that went missing after it was loaded, are refused with
// the resolution message, and the grid keeps its pictures.
TEST_F(ImageStitchDlgTest, RefusedPicturesShowTheResolutionMessageAndStayInTheGrid)
{
    CutTiles({{0, 0}, {200, 0}}, 300, 200);
    const CxImage scene = seamtest::MakeScene(400, 300, 4);
    ASSERT_TRUE(
        seamtest::SaveTile(scene, 0, 0, 300, 180, m_dir.WidePath("short.bmp"), CXIMAGE_FORMAT_BMP));
    struct Case {
        std::vector<std::string> files;
        const char* removed;
    };
    const Case cases[] = {{{"tile0.bmp", "short.bmp"}, nullptr},
                          {{"tile0.bmp", "tile1.bmp"}, "tile1.bmp"}};
    for (const Case& c : cases) {
        AnswerDialog(CMessageDlg::IDD, platform::user::PressButton(IDOK), 1);
        Run([&](CImageStitchDlg& dialog) {
            CStitchInputDlg& page = dialog.GetInputPage();
            ChooseFiles(c.files);
            Click(page, Input::IDC_LOAD);
            if (c.removed)
                std::filesystem::remove(m_dir.Path() / c.removed);
            Click(page, Input::IDC_STITCH);
            EXPECT_TRUE(page.GetGrid()->IsFull());
            EXPECT_EQ(Buttons(page), "0111");
            EXPECT_EQ(dialog.GetTabs().GetCurSel(), 0);
        });
    }
    const std::wstring refused = appcore::LoadAppString(Input::kIdsRefused).GetString();
    EXPECT_EQ(Messages(), (std::vector<std::wstring>{refused, refused}));
    for (const ShownDialog& shown : platform::user::ShownDialogs())
        EXPECT_NE(shown.templateId, kBusyDialog);
}

} // namespace
