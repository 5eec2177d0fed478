// The thumbnail grid on its model and through the cells' mouse messages: which files a cell
// takes, sizes and zoom, selection and clearing, the file dialogs (answered through the dialog
// hook), dragging one cell onto another with its half-transparent copy, the double-click
// replacement, and the cell's caption rules.
#include "COneThumbnail.h"
#include "CThumbnailGrid.h"
#include "ThumbnailRules.h"

#include "ProgramFolders.h"
#include "cximage/CxImage.h"
#include "mfc/CWinApp.h"
#include "testsupport/MessagePump.h"
#include "testsupport/TempDir.h"
#include "user/Application.h"
#include "user/DialogHook.h"
#include "win32/commdlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using platform::user::AnswerCommonDialog;
using platform::user::CommonDialogResult;
using platform::user::ShownDialog;
using platform::user::ShownKind;

// Nests the windows as host, inner static and grid, and works in a temporary program folder. The
// tests drive the cells with window messages sent straight to them, so no real mouse is needed.
class ThumbnailGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(platform::user::EnsureApplication(), nullptr);
        appcore::SetProgramFolderForTesting(m_dir.WideFolder().c_str());
        std::filesystem::create_directories(m_dir.Path() / "Photos");
        // The host is visible because IsWindowVisible is true only if all of a window's parents
        // are visible, and the label test relies on it.
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), L"Host", WS_POPUP | WS_VISIBLE,
                                    CRect(100, 100, 900, 700), nullptr, 0));
        ASSERT_TRUE(m_inner.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &m_host));
        ASSERT_TRUE(m_grid.Create(&m_inner, 0, 0, WS_CHILD | WS_VISIBLE | SS_NOTIFY));
    }
    // Takes things down from the inside out: the cells first, then the host, which destroys its
    // child windows with it. Messages still queued are handled before the program folder is put
    // back.
    void TearDown() override
    {
        m_grid.DestroyCells();
        m_host.DestroyWindow();
        testsupport::PumpPendingMessages();
        appcore::SetProgramFolderForTesting(L"");
        CWnd::DeleteTempMap();
    }

    // A picture file of that size in the picture folder, in the format its name's end gives
    // (".tif" as TIFF too); "text" writes a file that is no picture.
    CString Picture(const std::string& name, int nWidth = 40, int nHeight = 30)
    {
        // The file is written anew on each call, and the same name gives the same path, so tests
        // also call this just to get the path of a picture they already made.
        const std::filesystem::path path = m_dir.Path() / "Photos" / name;
        // A width of 0 asks for the text file; the height is then ignored.
        if (nWidth == 0) {
            std::ofstream(path) << "no picture";
        } else {
            CxImage picture(static_cast<DWORD>(nWidth), static_cast<DWORD>(nHeight), 24);
            picture.Clear(0x80);
            // FormatOfPath gives 0 for an ending it does not support. Such a file is still saved
            // as a real TIFF, so a refusal of "d.tif" can only be due to its name.
            const int nFormat = thumbgrid::FormatOfPath(path.wstring().c_str());
            EXPECT_TRUE(picture.Save(path.wstring().c_str(),
                                     nFormat ? static_cast<DWORD>(nFormat) : CXIMAGE_FORMAT_TIF));
        }
        return CString(path.wstring().c_str());
    }
    // Sends the message to the cell with a point in its client coordinates.
    static void Mouse(COneThumbnail* pCell, UINT nMessage, int x, int y)
    {
        // Moves carry the pressed left button, as in a drag. The casts keep negative coordinates
        // in 16 bits: -50 is sent as 0xFFCE, which reads as -50 again when taken as signed.
        pCell->SendMessage(nMessage, nMessage == WM_MOUSEMOVE ? MK_LBUTTON : 0,
                           MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
    CString Path(int nRow, int nColumn) const
    {
        return m_grid.GetPaths()[static_cast<size_t>(nRow)][static_cast<size_t>(nColumn)];
    }
    // Turns the window's screen rectangle into its parent's client coordinates, so the expected
    // positions do not depend on where the host stands.
    static CRect InParent(CWnd* pWnd)
    {
        CRect rect;
        pWnd->GetWindowRect(&rect);
        pWnd->GetParent()->ScreenToClient(&rect);
        return rect;
    }

    // Declared first and therefore destroyed last: the folder outlives the grid and the windows
    // that use its files.
    testsupport::TempDir m_dir;
    platform::user::DialogHookScope m_hook;
    CWnd m_host;
    CStatic m_inner;
    CThumbnailGrid m_grid;
};

TEST_F(ThumbnailGridTest, AddFileTakesOnlyNewSupportedPicturesIntoFreeCells)
{
    m_grid.SetLayout(1, 3);
    const CString a = Picture("a.jpg");
    // The rows build on each other in a single grid of three cells. The JPEG must be placed before
    // its duplicates are tried, and the last row is refused only because three files have been
    // taken by then.
    struct Case {
        CString path;
        bool placed;
        const char* why;
    } cases[] = {
        {a, true, "a JPEG"},
        {a, false, "the same path"},
        {CString(a).MakeUpper(), false, "the same path in other letters"},
        {Picture("d.tif"), false, "\".tif\" is not a supported ending"},
        {Picture("n.jpg", 0), false, "not a picture"},
        {Picture("c.tiff"), true, "\".tiff\" is"},
        {Picture("b.bmp"), true, "a BMP into the last cell"},
        {Picture("e.jpeg"), false, "no free cell"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_grid.AddFile(c.path), c.placed) << c.why;
    // The refused files before it leave no gap, so the second accepted file is in the second cell.
    EXPECT_EQ(Path(0, 1), Picture("c.tiff"));
    EXPECT_TRUE(m_grid.IsFull());
    EXPECT_TRUE(m_grid.GetCell(0, 1)->HasThumbnail());
    EXPECT_EQ(m_grid.GetCell(0, 1)->GetCaption(), L"c.tiff");
}

TEST_F(ThumbnailGridTest, ZoomResizesGridAndCellsWithinOneToFour)
{
    m_grid.SetLayout(2, 3);
    EXPECT_FALSE(m_grid.ZoomOut()) << "zoom 1 is the least";
    EXPECT_TRUE(m_grid.ZoomIn());
    // A cell is 100 x 120 at zoom 1. At zoom 2, three columns of 200 and two rows of 240 make 600
    // x 480.
    EXPECT_EQ(m_grid.GetSize(), CSize(600, 480));
    EXPECT_EQ(InParent(&m_grid), CRect(0, 0, 600, 480));
    // The third column starts at 2 x 200 and the second row at 1 x 240.
    EXPECT_EQ(InParent(m_grid.GetCell(1, 2)), CRect(400, 240, 600, 480));
    EXPECT_TRUE(m_grid.SetZoom(4));
    EXPECT_FALSE(m_grid.ZoomIn());
    // Refused values must leave the zoom as it was, which the check for 4 below confirms.
    EXPECT_FALSE(m_grid.SetZoom(5));
    EXPECT_FALSE(m_grid.SetZoom(0));
    EXPECT_EQ(m_grid.GetZoom(), 4);
    EXPECT_EQ(m_grid.GetSize(), CSize(1200, 960));
    EXPECT_EQ(m_grid.GetCell(0, 0)->GetSize(), CSize(400, 480));
    m_grid.SetLayout(1, 1);
    EXPECT_EQ(m_grid.GetCell(0, 0)->GetSize(), CSize(400, 480)) << "new cells take the zoom";
}

TEST_F(ThumbnailGridTest, ClearingFollowsTheSelection)
{
    m_grid.SetLayout(1, 2);
    ASSERT_TRUE(m_grid.AddFile(Picture("a.jpg")));
    ASSERT_TRUE(m_grid.AddFile(Picture("b.bmp")));
    EXPECT_FALSE(m_grid.ClearSelected()) << "nothing is selected yet";
    // Columns count from 0, so 2 is just past the end of a row of two cells.
    EXPECT_FALSE(m_grid.ClearCell(0, 2));
    // Pressing and releasing at one point is a click without a drag. The queue is emptied
    // afterwards so that the selection is complete before it is read.
    Mouse(m_grid.GetCell(0, 1), WM_LBUTTONDOWN, 5, 5);
    Mouse(m_grid.GetCell(0, 1), WM_LBUTTONUP, 5, 5);
    testsupport::PumpPendingMessages();
    EXPECT_EQ(m_grid.GetSelectedRow(), 0);
    EXPECT_EQ(m_grid.GetSelectedColumn(), 1);
    EXPECT_TRUE(m_grid.ClearSelected());
    EXPECT_TRUE(Path(0, 1).IsEmpty());
    EXPECT_FALSE(m_grid.GetCell(0, 1)->HasThumbnail());
    // Only the selected cell was cleared; the first file is still in its place.
    EXPECT_FALSE(m_grid.IsEmpty());
    EXPECT_TRUE(m_grid.ClearAll());
    EXPECT_TRUE(m_grid.IsEmpty());
    EXPECT_TRUE(m_grid.AddFile(Picture("a.jpg"))) << "a cleared path may come back";
}

TEST_F(ThumbnailGridTest, LoadFilesPlacesEveryChosenNewPicture)
{
    m_grid.SetLayout(1, 1);
    // A grid of one cell has to return 0 before asking the user anything; no answer has been
    // prepared for a dialog here.
    EXPECT_EQ(m_grid.LoadFiles(), 0);
    EXPECT_TRUE(platform::user::ShownDialogs().empty()) << "no dialog for a single cell";

    m_grid.SetLayout(2, 3);
    // Long names: together far beyond one 260-character path.
    const std::string longName(120, 'x');
    // Holds six choices: four new pictures, then the first one again with its name in capitals,
    // and last a file with an unsupported ending.
    std::vector<std::wstring> chosen;
    for (const std::string& name :
         {longName + "1.jpg", longName + "2.bmp", longName + "3.tiff", longName + "4.jpg"})
        chosen.push_back(static_cast<LPCWSTR>(Picture(name)));
    const std::wstring folder = (m_dir.Path() / "Photos").wstring() + L"/";
    chosen.push_back(folder + std::wstring(120, L'X') + L"1.JPG");
    chosen.push_back(static_cast<LPCWSTR>(Picture("d.tif")));
    AnswerCommonDialog(ShownKind::OpenFile, [&](const ShownDialog&) {
        CommonDialogResult result;
        result.files = chosen;
        return result;
    });
    EXPECT_EQ(m_grid.LoadFiles(), 4) << "the duplicate and the \".tif\" are dropped";
    // Cells fill row by row. With three columns, the fourth file (index 3) opens the second row.
    EXPECT_EQ(Path(1, 0), CString(chosen[3].c_str()));
    const ShownDialog shown = platform::user::ShownDialogs().back();
    EXPECT_EQ(shown.filter, L"All File(*.*)|*.*|BMP File(*.bmp)|*.bmp|JPEG File(*.jpg)|*.jpg|"
                            L"TIFF File(*.tiff)|*.tiff");
    EXPECT_NE(shown.flags & OFN_ALLOWMULTISELECT, 0u);
    EXPECT_NE(shown.initialPath.find(L"Photos"), std::wstring::npos);
}

TEST_F(ThumbnailGridTest, DraggingBOntoASwapsThemAndSelectsTheTarget)
{
    m_grid.SetLayout(1, 2);
    const CString a = Picture("a.jpg");
    const CString b = Picture("b.bmp");
    ASSERT_TRUE(m_grid.AddFile(a));
    ASSERT_TRUE(m_grid.AddFile(b));
    COneThumbnail* pA = m_grid.GetCell(0, 0);
    COneThumbnail* pB = m_grid.GetCell(0, 1);
    // The cells stand side by side, each 100 wide. The grab point is (30, 40) in b, and x = -50 in
    // b's coordinates is x = 50 in a.
    Mouse(pB, WM_LBUTTONDOWN, 30, 40);
    Mouse(pB, WM_MOUSEMOVE, -50, 40); // over a
    ASSERT_NE(pB->GetDragCopy(), nullptr);
    HWND hCopy = pB->GetDragCopy()->GetSafeHwnd();
    BYTE alpha = 0;
    DWORD dwFlags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(hCopy, nullptr, &alpha, &dwFlags));
    EXPECT_EQ(alpha, COneThumbnail::kDragAlpha);
    EXPECT_NE(dwFlags & LWA_ALPHA, 0u);
    EXPECT_NE(::GetWindowLongW(hCopy, GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0);
    EXPECT_EQ(::GetWindowLongW(hCopy, GWL_STYLE) & WS_CHILD, 0) << "a top-level window";
    // A top-level window cannot be owned by a child window; Windows takes the child's top-level
    // parent instead, which here is the host.
    EXPECT_EQ(::GetWindow(hCopy, GW_OWNER), m_host.GetSafeHwnd()) << "owned through the cell";
    CRect copy;
    ::GetWindowRect(hCopy, &copy);
    CRect cellB;
    pB->GetWindowRect(&cellB);
    // The copy's corner is the cursor minus the grab point: -50 - 30 = -80 across and 40 - 40 = 0
    // down, counted from b's corner.
    EXPECT_EQ(copy.TopLeft(), CPoint(cellB.left - 50 - 30, cellB.top))
        << "the grab point stays under the cursor";
    // The highlight is checked only after the queue has been emptied, so that the grid has dealt
    // with the drag by then.
    testsupport::PumpPendingMessages();
    EXPECT_EQ(pA->GetDropHighlight(), COneThumbnail::kFrameHighlight);
    EXPECT_EQ(pB->GetDropHighlight(), COneThumbnail::kNoHighlight);

    Mouse(pB, WM_LBUTTONUP, -50, 40);
    // The copy must be gone as soon as the button is released, before any queued message is
    // handled.
    EXPECT_FALSE(::IsWindow(hCopy));
    testsupport::PumpPendingMessages();
    EXPECT_EQ(Path(0, 0), b);
    EXPECT_EQ(Path(0, 1), a);
    // The cell windows themselves change places, not just their pictures: b's window now has the
    // index, the rectangle and the path of the first slot.
    EXPECT_EQ(m_grid.GetCell(0, 0), pB);
    EXPECT_EQ(pB->GetIndex(), thumbgrid::CellIndex(0, 0));
    EXPECT_EQ(InParent(pB), CRect(0, 0, 100, 120));
    EXPECT_EQ(InParent(pA), CRect(100, 0, 200, 120));
    EXPECT_EQ(m_grid.GetSelectedRow(), 0);
    EXPECT_EQ(m_grid.GetSelectedColumn(), 0);
    EXPECT_EQ(pA->GetDropHighlight(), COneThumbnail::kNoHighlight);

    // A drop outside every cell changes nothing.
    Mouse(pA, WM_LBUTTONDOWN, 5, 5);
    // After the swap a stands in the second slot, and 500 to the right and down is far beyond the
    // 200 x 120 grid.
    Mouse(pA, WM_MOUSEMOVE, 500, 500);
    Mouse(pA, WM_LBUTTONUP, 500, 500);
    testsupport::PumpPendingMessages();
    EXPECT_EQ(Path(0, 0), b);
    EXPECT_EQ(m_grid.GetCell(0, 1), pA);
}

// Three refused choices and one accepted are tried in turn on the same cell. After each refusal
// the grid's path, the cell's own path and the thumbnail must all be unchanged, so the new file
// has to be checked before the old one is given up.
TEST_F(ThumbnailGridTest, DoubleClickReplacesAFileOnlyWithANewLoadablePicture)
{
    m_grid.SetLayout(1, 2);
    const CString a = Picture("a.jpg");
    const CString b = Picture("b.bmp");
    ASSERT_TRUE(m_grid.AddFile(a));
    ASSERT_TRUE(m_grid.AddFile(b));
    COneThumbnail* pCell = m_grid.GetCell(0, 0);
    struct Case {
        CString chosen;
        CString kept;
        const char* why;
    } cases[] = {
        {Picture("n.jpg", 0), a, "a file that does not load keeps the cell's picture"},
        {CString(b).MakeUpper(), a, "the other cell's file"},
        {Picture("d.tif"), a, "an unsupported ending"},
        {Picture("c.tiff", 60, 80), Picture("c.tiff", 60, 80), "a new picture replaces it"},
    };
    for (const Case& c : cases) {
        AnswerCommonDialog(
            ShownKind::OpenFile,
            [&](const ShownDialog&) {
                CommonDialogResult result;
                result.files = {static_cast<LPCWSTR>(c.chosen)};
                return result;
            },
            1);
        // SendMessage returns only when the cell has handled the double-click, dialog included, so
        // the result can be read at once.
        Mouse(pCell, WM_LBUTTONDBLCLK, 5, 5);
        EXPECT_EQ(Path(0, 0), c.kept) << c.why;
        EXPECT_EQ(pCell->GetPath(), c.kept) << c.why;
        EXPECT_TRUE(pCell->HasThumbnail()) << c.why;
        EXPECT_EQ(pCell->GetAccept(), 1) << c.why;
    }
    // 60 x 80 grows by 1.25, the smaller of 80 / 60 and 100 / 80, to 75 x 100. The thumbnail is
    // kept at four times that, 300 x 400, the size for the largest zoom.
    EXPECT_EQ(pCell->GetThumbnailSize(), CSize(4 * 75, 4 * 100))
        << "the new picture fitted into 80 x 100, four times over";
    EXPECT_EQ(platform::user::ShownDialogs().back().flags & OFN_ALLOWMULTISELECT, 0u);
}

TEST_F(ThumbnailGridTest, ALongNameIsShortenedAndShownWholeWhenTheCursorRests)
{
    m_grid.SetLayout(1, 2);
    COneThumbnail* pCell = m_grid.GetCell(0, 0);
    // A fixed six pixels per letter makes the result independent of the installed fonts. The 44
    // letters take 264 pixels; 22 with the dots take 150, still too wide for the 100-pixel cell;
    // 11 with the dots take 84 and fit.
    pCell->SetTextMeasure([](const CString& text) { return 6 * text.GetLength(); });
    const CString path = Picture(std::string(40, 'n') + ".jpg");
    ASSERT_TRUE(m_grid.AddFile(path));
    // Paints the cell at once instead of waiting for the queue, so that the caption is up to date
    // when it is read.
    pCell->UpdateWindow();
    EXPECT_TRUE(pCell->IsCaptionShortened());
    EXPECT_EQ(pCell->GetShownCaption(), CString(std::wstring(11, L'n').c_str()) + L"...")
        << "halved while it leaves at most one pixel each side: 44, 22, 11 letters";
    ASSERT_NE(pCell->GetLabel(), nullptr);
    EXPECT_FALSE(pCell->GetLabel()->IsWindowVisible());

    const CRect picture = pCell->GetPictureRect();
    Mouse(pCell, WM_MOUSEMOVE, picture.CenterPoint().x, picture.CenterPoint().y);
    // Both timer messages are sent directly, so the test does not wait for real time to pass. The
    // sample comes first, as the label appears only after the cursor has been found resting.
    pCell->SendMessage(WM_TIMER, COneThumbnail::kSampleTimer);
    pCell->SendMessage(WM_TIMER, COneThumbnail::kShowTimer);
    ASSERT_TRUE(pCell->GetLabel()->IsWindowVisible()) << "the cursor rested on the picture";
    CString text;
    pCell->GetLabel()->GetWindowText(text);
    EXPECT_EQ(text, thumbgrid::CaptionOfPath(path));
    Mouse(pCell, WM_MOUSEMOVE, 1, 1); // off the picture
    EXPECT_FALSE(pCell->GetLabel()->IsWindowVisible());
}

// Uses made-up measures with a limit of 100. At ten pixels a letter, eight letters fit as they
// are; sixteen are halved to eight, which with the dots take 110, and then to four, which take 70.
// If nothing ever fits, the name shrinks away and the dots remain.
TEST(ThumbnailRulesTest, ShorteningHalvesTheNameAndStopsAtTheBareEllipsis)
{
    const auto perLetter = [](const CString& text) { return 10 * text.GetLength(); };
    const auto neverFits = [](const CString&) { return 1000; };
    struct Case {
        const wchar_t* caption;
        std::function<int(const CString&)> measure;
        const wchar_t* shown;
        bool shortened;
    } cases[] = {
        {L"abcdefgh", perLetter, L"abcdefgh", false},
        {L"abcdefghijklmnop", perLetter, L"abcd...", true},
        {L"abcdefghijklmnop", neverFits, L"...", true},
        {L"...", neverFits, L"...", false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check fails if the function does
        // not write the flag.
        bool bShortened = !c.shortened;
        EXPECT_EQ(thumbgrid::ShortenCaption(c.caption, 100, c.measure, &bShortened), c.shown)
            << CStringA(c.caption).GetString();
        EXPECT_EQ(bShortened, c.shortened) << CStringA(c.caption).GetString();
    }
}

// With a margin of 10, a 100 x 120 cell offers 80 x 100. There 320 x 240 becomes 80 x 60, centred
// from row 30 to 90. 200 x 400 is refitted to 41 x 82, at left (100 - 41) / 2 = 29 and top 19. In
// the larger cell 180 x 135 starts at row 52, the half dropped. An empty thumbnail gets the whole
// area inside the margin.
TEST(ThumbnailRulesTest, PicturesFitCentredAndLeaveRoomForTheCaption)
{
    struct Case {
        CSize cell;
        CSize thumbnail;
        CRect picture;
    } cases[] = {
        {CSize(100, 120), CSize(320, 240), CRect(10, 30, 90, 90)},
        // 50 x 100 would leave 10 rows below: fitted again into 82 rows.
        {CSize(100, 120), CSize(200, 400), CRect(29, 19, 70, 101)},
        {CSize(200, 240), CSize(320, 240), CRect(10, 52, 190, 187)},
        {CSize(100, 120), CSize(0, 0), CRect(10, 10, 90, 110)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(thumbgrid::FitPicture(c.cell, 10, c.thumbnail), c.picture)
            << c.thumbnail.cx << "x" << c.thumbnail.cy << " in " << c.cell.cx;
    // Small pictures are enlarged as well: 40 x 30 is doubled until it meets the width of 80.
    EXPECT_EQ(thumbgrid::FitBaseSize(CSize(40, 30), CSize(100, 120), 10), CSize(80, 60));
}

TEST(ThumbnailRulesTest, PackedPointsAndIndicesComeBackWhole)
{
    // The negative points check that the sign survives the 16-bit halves; screen coordinates can
    // be negative with a monitor to the left or above.
    for (const CPoint point : {CPoint(0, 0), CPoint(1919, 1079), CPoint(-5, -300), CPoint(-1, 7)})
        EXPECT_EQ(thumbgrid::UnpackPoint(thumbgrid::PackPoint(point)), point)
            << point.x << "," << point.y;
    // In a packed point, x is the high half and y the low half.
    EXPECT_EQ(thumbgrid::PackPoint(CPoint(3, 2)), static_cast<WPARAM>(0x00030002));
    // A cell index keeps the column in the high half and the row in the low half, though the
    // function takes the row first.
    const LPARAM index = thumbgrid::CellIndex(2, 5);
    EXPECT_EQ(index, 0x00050002);
    EXPECT_EQ(thumbgrid::IndexRow(index), 2);
    EXPECT_EQ(thumbgrid::IndexColumn(index), 5);
}

// With room to spare the label starts 10 to the right of the point and 20 below it. At x = 250 it
// would reach 340, past the host's 300, so it ends at 260 instead. At y = 190 it would reach 230,
// past 200, so it moves above the point, with its left edge at the point's own x.
TEST(ThumbnailRulesTest, LabelStaysInsideTheHost)
{
    const CRect host(0, 0, 300, 200);
    EXPECT_EQ(thumbgrid::PlaceLabel(CPoint(50, 50), CSize(80, 20), host), CRect(60, 70, 140, 90));
    EXPECT_EQ(thumbgrid::PlaceLabel(CPoint(250, 50), CSize(80, 20), host), CRect(180, 70, 260, 90));
    EXPECT_EQ(thumbgrid::PlaceLabel(CPoint(50, 190), CSize(80, 20), host),
              CRect(50, 170, 130, 190));
}

} // namespace
