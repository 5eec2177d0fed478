// The picture list: the folder scan's order and filter, adding with thumbnails, removing with
// the current item kept, renaming, opening once per double-click, and deleting through the
// context menu; the picture types of paths and the thumbnail geometry.
#include "ViewTestSupport.h"

#include "CPictureListCtrl.h"
#include "LumivueMessages.h"

#include "LumivueApp.h"

#include "core/StringConv.h"
#include "guitk/GuiDrawLayer.h"
#include "user/DialogHook.h"

#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"
#include "mfc/CWindowDCs.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace shelltest {
namespace {

using platform::user::DialogHookScope;

// Tests the picture list from its pure helpers up to its window. The parameterised tests at the
// top cover path endings, thumbnail placement and the folder setting. The list tests then build a
// real list control as a child of a frame whose view records the messages and commands it gets.
// Pictures are written to a folder made for each test, list methods or window messages act on
// them, and the checks compare paths, item texts, thumbnail pixels and the number of open
// messages.
struct TypeCase {
    const wchar_t* pszPath;
    int nType;
};

class PictureFileTypeTest : public testing::TestWithParam<TypeCase> {};

TEST_P(PictureFileTypeTest, TypeFollowsTheEndingRegardlessOfCase)
{
    EXPECT_EQ(GetPictureFileType(GetParam().pszPath), GetParam().nType) << GetParam().pszPath;
}

// Both spellings of an ending share a number, and the upper-case forms must match too. Endings
// other than these give 0, also .qmmk, and "mp" covers a path shorter than an ending.
INSTANTIATE_TEST_SUITE_P(Endings, PictureFileTypeTest,
                         testing::Values(TypeCase{L"/a/b.bmp", 1}, TypeCase{L"/a/b.BMP", 1},
                                         TypeCase{L"b.jpg", 2}, TypeCase{L"b.JPEG", 2},
                                         TypeCase{L"b.tif", 3}, TypeCase{L"b.Tiff", 3},
                                         TypeCase{L"b.png", 0}, TypeCase{L"b.qmmk", 0},
                                         TypeCase{L"mp", 0}));

struct PlacementCase {
    int nWidth, nHeight;
    CRect expected;
};

class ThumbnailPlacementTest : public testing::TestWithParam<PlacementCase> {};

// The cell is 140 x 140. For 100 x 200 the height becomes 140 and the width 140 / 2 = 70, centred
// at (140 - 70) / 2 = 35, so the rectangle runs from 35 to 105. A side of zero gives the empty
// rectangle.
TEST_P(ThumbnailPlacementTest, LongerSideFillsTheCellAndTheOtherIsCentred)
{
    const PlacementCase& c = GetParam();
    EXPECT_EQ(CPictureListCtrl::ThumbnailPlacement(c.nWidth, c.nHeight), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ThumbnailPlacementTest,
                         testing::Values(PlacementCase{100, 200, CRect(35, 0, 105, 140)},
                                         PlacementCase{200, 100, CRect(0, 35, 140, 105)},
                                         PlacementCase{50, 50, CRect(0, 0, 140, 140)},
                                         // trunc(140 / 1.5) = 93 wide, offset (140 - 93) / 2 = 23.
                                         PlacementCase{200, 300, CRect(23, 0, 116, 140)},
                                         PlacementCase{0, 10, CRect(0, 0, 0, 0)}));

struct FolderCase {
    const char* pszName;
    const char* pszValue; // [Option] "PicF"; "<dir>" stands for the test's "pics" folder
    // May also hold "<app>", which stands for the test's own folder, where Config.ini lies, with
    // its separator.
    const char* pszExpected;
    // True if the fallback folder must also replace the stored setting; false if the setting must
    // stay exactly as it was written.
    bool bWrittenBack;
};

class PictureFolderTest : public ViewFixture, public testing::WithParamInterface<FolderCase> {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        std::filesystem::create_directory(m_dir.Path() / "pics");
        // theApp outlives the test, so its settings path is kept here and put back in TearDown;
        // otherwise later tests would read a Config.ini in this test's folder.
        m_strOldPath = theApp.m_settings.path;
        theApp.m_settings.path = Folder() + L"Config.ini";
    }
    void TearDown() override
    {
        theApp.m_settings.path = m_strOldPath;
        ViewFixture::TearDown();
    }
    // Puts real paths in place of the markers, both five characters long. "<dir>" has no separator
    // at its end, so "<dir>/" becomes ".../pics/", while "<app>" brings one, so "<app>Photos/"
    // becomes ".../Photos/". Only the first occurrence of each is replaced.
    std::string Expand(const char* pszText) const
    {
        std::string text(pszText);
        const std::string dir = m_dir.Path().string() + "/pics";
        if (const size_t at = text.find("<dir>"); at != std::string::npos)
            text.replace(at, 5, dir);
        if (const size_t at = text.find("<app>"); at != std::string::npos)
            text.replace(at, 5, m_dir.Path().string() + "/");
        return text;
    }

    CString m_strOldPath;
};

TEST_P(PictureFolderTest, SettingBecomesAFolderWithItsSeparator)
{
    const FolderCase& c = GetParam();
    // The stream is a temporary, so it is closed and its text written out at the end of this
    // statement, before GetPictureFolder reads the file.
    std::ofstream(m_dir.Path() / "Config.ini") << "[Option]\nPicF=" << Expand(c.pszValue) << "\n";
    const CString strFolder = theApp.GetPictureFolder();
    EXPECT_EQ(platform::core::WideToUtf8(strFolder.GetString()), Expand(c.pszExpected));
    // Read only after GetPictureFolder, since that call may rewrite the setting. A separator that
    // was merely added is not stored: "<dir>" is returned as "<dir>/" but stays "<dir>" in the
    // file.
    CString strStored;
    theApp.m_settings.ReadString(&strStored, L"Option", L"PicF");
    EXPECT_EQ(platform::core::WideToUtf8(strStored.GetString()),
              Expand(c.bWrittenBack ? c.pszExpected : c.pszValue));
}

INSTANTIATE_TEST_SUITE_P(
    Values, PictureFolderTest,
    testing::Values(FolderCase{"ExistingFolderStays", "<dir>/", "<dir>/", false},
                    FolderCase{"MissingSeparatorIsAdded", "<dir>", "<dir>/", false},
                    FolderCase{"MissingFolderFallsBack", "<dir>/gone/", "<app>Photos/", true},
                    FolderCase{"NullFallsBack", "NULL", "<app>Photos/", true},
                    FolderCase{"EmptyFallsBack", "", "<app>Photos/", true}),
    [](const auto& param) { return std::string(param.param.pszName); });

// Sets up a real list window inside a frame with a recording view. The list points at the "pics"
// folder but starts without items; each test adds or scans what it needs.
class PictureListTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // The cast holds because the frame is asked for a view of exactly this class. A failed
        // ASSERT in SetUp also keeps the test body from running.
        m_pView = static_cast<CRecordingView*>(NewFrame(RUNTIME_CLASS(CRecordingView)));
        ASSERT_NE(m_pView, nullptr);
        std::filesystem::create_directory(m_dir.Path() / "pics");
        m_list.SetPictureFolder(Folder() + L"pics/");
        ASSERT_TRUE(m_list.Create(0, CRect(), Frame(), 4097));
    }
    void TearDown() override
    {
        // The list is a member and its window a child of the frame, so the window is destroyed
        // here before the base class tears down its part.
        m_list.DestroyWindow();
        ViewFixture::TearDown();
    }

    // A picture in the "pics" folder with a last-write time nSecondsAgo before now.
    CString Picture(const std::string& name, int nSecondsAgo = 0, int w = 8, int h = 8,
                    COLORREF color = RGB(0, 0, 255))
    {
        const std::wstring path = WritePicture("pics/" + name, w, h, color);
        // The time is set explicitly, because files written right after one another could carry
        // equal times and leave the newest-first order open.
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::seconds(nSecondsAgo));
        return CString(path.c_str());
    }
    std::vector<CString> Texts()
    {
        std::vector<CString> texts;
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            texts.push_back(m_list.GetItemText(i, 0));
        return texts;
    }
    // Counts every open message since the view was made, so tests with earlier opens take the
    // count before the step and compare the difference.
    int Opens() const
    {
        return static_cast<int>(
            std::count(m_pView->m_messages.begin(), m_pView->m_messages.end(), WM_OPENPICTURE));
    }
    // The colour of pixel (x, y) of thumbnail nImage.
    COLORREF ThumbnailPixel(int nImage, int x, int y)
    {
        CClientDC dcScreen(&m_list);
        CDC dc;
        dc.CreateCompatibleDC(&dcScreen);
        CBitmap bitmap;
        // Made from the screen DC and not from dc: a new memory DC holds a one-pixel monochrome
        // bitmap, and a bitmap compatible with that would lose the colours.
        bitmap.CreateCompatibleBitmap(&dcScreen, 140, 140);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        m_list.GetThumbnails().Draw(&dc, nImage, CPoint(0, 0), ILD_NORMAL);
        const COLORREF color = dc.GetPixel(x, y);
        // The old bitmap goes back in before the function ends, because a bitmap still selected
        // into a DC cannot be deleted. The pixel has to be read before this.
        dc.SelectObject(pOld);
        return color;
    }
    // Gives the order a, b, c that the index checks rely on. Position 99 lies past the end, so
    // each file is appended, and the empty caption makes the file name the item text. A failed
    // ASSERT here leaves only this helper, not the calling test.
    void AddThree()
    {
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
            ASSERT_TRUE(m_list.AddFile(Picture(name), 99, L""));
    }

    CRecordingView* m_pView = nullptr;
    CPictureListCtrl m_list;
};

// The ages of 10, 100, 200 and 300 seconds fix the order, and the files are created in another
// one. The upper-case .QMMK must be found, while the text file and the folder named sub.bmp must
// be left out.
TEST_F(PictureListTest, ScanListsPicturesAndMeasurementFilesNewestFirst)
{
    Picture("old.bmp", 300);
    Picture("new.jpg", 10);
    Picture("mid.bmp", 100);
    std::ofstream(m_dir.Path() / "pics" / "SAVED.QMMK") << "x";
    std::filesystem::last_write_time(m_dir.Path() / "pics" / "SAVED.QMMK",
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::seconds(200));
    std::ofstream(m_dir.Path() / "pics" / "notes.txt") << "x";
    std::filesystem::create_directory(m_dir.Path() / "pics" / "sub.bmp");

    m_list.Reset();
    const CString folder = Folder() + L"pics/";
    const std::vector<CString> expected = {folder + L"new.jpg", folder + L"mid.bmp",
                                           folder + L"SAVED.QMMK", folder + L"old.bmp"};
    EXPECT_EQ(m_list.GetPaths(), expected);
    EXPECT_EQ(m_list.GetItemCount(), 0) << "the scan fills the paths only";
    m_list.ClearPaths();
    EXPECT_TRUE(m_list.GetPaths().empty());
}

TEST_F(PictureListTest, AddingAtTheFrontShiftsTheOthersAndTheSamePathOnlyOnce)
{
    AddThree();
    const CString strNew = Picture("new.bmp", 0, 100, 200, RGB(255, 0, 0));
    // The caption replaces only the shown text; the path list still holds the full path, as the
    // next checks show.
    ASSERT_TRUE(m_list.AddFile(strNew, 0, L"shown"));
    EXPECT_EQ(Texts(), (std::vector<CString>{L"shown", L"a.bmp", L"b.bmp", L"c.bmp"}));
    EXPECT_EQ(m_list.GetPaths().front(), strNew);
    EXPECT_EQ(m_list.GetThumbnails().GetImageCount(), 4);

    // The new portrait picture fills 70 x 140 at offset 35 of the first thumbnail.
    EXPECT_EQ(ThumbnailPixel(0, 70, 70), RGB(255, 0, 0));
    // The picture covers columns 35 to 104, so column 20 shows the white of the cell and column 0
    // its grey frame.
    EXPECT_EQ(ThumbnailPixel(0, 20, 70), GuiDrawLayer::GetRGBColorWhite());
    EXPECT_EQ(ThumbnailPixel(0, 0, 70), GuiDrawLayer::GetRGBColorGrayText());
    // The shifted ones keep their own thumbnails.
    EXPECT_EQ(ThumbnailPixel(1, 70, 70), RGB(0, 0, 255));

    // The position does not matter for a path already listed: it is refused, as is a file that
    // does not exist, and the count stays at 4.
    EXPECT_FALSE(m_list.AddFile(strNew, 2, L""));
    EXPECT_FALSE(m_list.AddFile(Folder() + L"pics/missing.bmp", 0, L""));
    EXPECT_EQ(m_list.GetItemCount(), 4);
}

// A file added before the current one (a snapshot during live video) leaves the current and
// the highlighted picture what they were, so the list never marks a picture the view does not
// show.
TEST_F(PictureListTest, AnItemAddedInFrontKeepsTheCurrentAndSelectedPicture)
{
    AddThree();
    // Current and highlighted are separate states: OpenItem makes item 1 current, and the next
    // line selects it in the control. Both must move to 2 when a file goes in at 0.
    m_list.OpenItem(1);
    m_list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    const CString strCurrent = m_list.GetCurrentPath();
    const int nOpens = Opens();
    ASSERT_TRUE(m_list.AddFile(Picture("new.bmp", 0), 0, L""));
    EXPECT_EQ(m_list.GetCurrentIndex(), 2);
    EXPECT_EQ(m_list.GetPaths()[2], strCurrent);
    EXPECT_EQ(m_list.GetItemState(2, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    // The selection must leave its old index, which now holds a.bmp, and must not pass to the new
    // item either.
    EXPECT_EQ(m_list.GetItemState(1, LVIS_SELECTED), 0u);
    EXPECT_EQ(m_list.GetItemState(0, LVIS_SELECTED), 0u);
    EXPECT_EQ(Opens(), nOpens) << "moving the selection opens nothing";
}

TEST_F(PictureListTest, MeasurementFileKeepsTheWhiteFramedCell)
{
    // The content cannot be decoded as a picture, yet adding succeeds. The cell then stays blank:
    // white in the middle, grey at 139, the last pixel of the 140-pixel frame.
    std::ofstream(m_dir.Path() / "pics" / "m.qmmk") << "not a picture";
    ASSERT_TRUE(m_list.AddFile(Folder() + L"pics/m.qmmk", 0, L""));
    EXPECT_EQ(ThumbnailPixel(0, 70, 70), GuiDrawLayer::GetRGBColorWhite());
    EXPECT_EQ(ThumbnailPixel(0, 139, 139), GuiDrawLayer::GetRGBColorGrayText());
}

// One removal from the list a, b, c. An expected index of -1 goes with an empty path and means
// that nothing is current afterwards.
struct RemoveCase {
    const char* pszName;
    int nCurrent;  // opened before the removal (-1: none)
    int nRemoved;  // index removed
    int nExpected; // current index afterwards
    const wchar_t* pszExpectedPath;
};

class PictureListRemoveTest : public PictureListTest,
                              public testing::WithParamInterface<RemoveCase> {};

// The current picture stays current when an item before it goes (its index moves down once);
// when it goes itself, its successor or the new last item takes its place.
TEST_P(PictureListRemoveTest, CurrentIndexIsAdjustedOnce)
{
    const RemoveCase& c = GetParam();
    AddThree();
    // The case without a current picture passes -1 here, which must open nothing.
    m_list.OpenItem(c.nCurrent);
    const int nOpensBefore = Opens();
    m_list.RemoveFile(m_list.GetPaths()[static_cast<size_t>(c.nRemoved)]);
    EXPECT_EQ(m_list.GetCurrentIndex(), c.nExpected);
    EXPECT_EQ(m_list.GetCurrentPath(),
              c.pszExpectedPath[0] ? Folder() + c.pszExpectedPath : CString());
    // A removal opens the current picture exactly once, even if the same picture stays current,
    // and opens nothing if none was current.
    EXPECT_EQ(Opens() - nOpensBefore, c.nExpected >= 0 ? 1 : 0);
    EXPECT_EQ(m_list.GetItemCount(), 2);
    EXPECT_EQ(static_cast<int>(m_list.GetPaths().size()), 2);
}

// With c current at 2, removing a moves c to 1. Removing the current b at 1 keeps index 1, where c
// now stands. Removing the current c at 2 leaves no such index, so the last item, b at 1, follows.
INSTANTIATE_TEST_SUITE_P(Cases, PictureListRemoveTest,
                         testing::Values(RemoveCase{"EarlierItem", 2, 0, 1, L"pics/c.bmp"},
                                         RemoveCase{"EarlierOfMiddle", 1, 0, 0, L"pics/b.bmp"},
                                         RemoveCase{"LaterItem", 0, 2, 0, L"pics/a.bmp"},
                                         RemoveCase{"CurrentMiddle", 1, 1, 1, L"pics/c.bmp"},
                                         RemoveCase{"CurrentLast", 2, 2, 1, L"pics/b.bmp"},
                                         RemoveCase{"NoneOpen", -1, 1, -1, L""}),
                         [](const auto& param) { return std::string(param.param.pszName); });

// With no successor and no new last item there is nothing to open, so the open count stays at 1
// and the view gets no message about the empty list. The thumbnail goes with the item.
TEST_F(PictureListTest, RemovingTheOnlyItemLeavesNothingCurrentAndTellsNoOne)
{
    const CString strPath = Picture("only.bmp");
    ASSERT_TRUE(m_list.AddFile(strPath, 0, L""));
    m_list.OpenItem(0);
    ASSERT_EQ(Opens(), 1);
    m_list.RemoveFile(strPath);
    EXPECT_EQ(m_list.GetCurrentIndex(), -1);
    EXPECT_TRUE(m_list.GetCurrentPath().IsEmpty());
    EXPECT_EQ(Opens(), 1);
    EXPECT_EQ(m_list.GetItemCount(), 0);
    EXPECT_EQ(m_list.GetThumbnails().GetImageCount(), 0);
}

TEST_F(PictureListTest, OpeningPastTheEndTakesTheLastAndRenameFollowsTheCurrent)
{
    AddThree();
    // Index 7 is beyond the three items and is brought down to the last one, 2, which is opened
    // once.
    m_list.OpenItem(7);
    EXPECT_EQ(m_list.GetCurrentIndex(), 2);
    EXPECT_EQ(m_list.GetCurrentPath(), Folder() + L"pics/c.bmp");
    EXPECT_EQ(Opens(), 1);

    m_list.RenameItem(2, L"/x/renamed.bmp");
    // No file of the new name exists, so the rename concerns only what the list keeps: the stored
    // path and, for the current item, the current and context paths.
    EXPECT_EQ(m_list.GetPaths()[2], CString(L"/x/renamed.bmp"));
    EXPECT_EQ(m_list.GetCurrentPath(), CString(L"/x/renamed.bmp"));
    EXPECT_EQ(m_list.GetContextPath(), CString(L"/x/renamed.bmp"));
    m_list.RenameItem(0, L"/x/first.bmp");
    EXPECT_EQ(m_list.GetCurrentPath(), CString(L"/x/renamed.bmp")) << "not the current item";
    // An index past the end is ignored and adds no entry.
    m_list.RenameItem(9, L"/x/none.bmp");
    EXPECT_EQ(m_list.GetPaths().size(), 3u);
}

TEST_F(PictureListTest, EveryDoubleClickOnAnItemOpensItOnce)
{
    AddThree();
    // The test plays the control's part: a list view reports a double-click to its parent as
    // WM_NOTIFY, so the message goes to the frame and reaches the list from there. The window and
    // the id 4097 must be those given to Create.
    NMITEMACTIVATE info{};
    info.hdr.hwndFrom = m_list.m_hWnd;
    info.hdr.idFrom = 4097;
    info.hdr.code = NM_DBLCLK;
    info.iItem = 1;
    // The second round hits the item that is already current and must still send an open message.
    for (int i = 0; i < 2; ++i)
        Frame()->SendMessage(WM_NOTIFY, 4097, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(Opens(), 2);
    EXPECT_EQ(m_list.GetCurrentIndex(), 1);
    // A list view reports -1 when the click hits no item.
    info.iItem = -1;
    Frame()->SendMessage(WM_NOTIFY, 4097, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(Opens(), 2) << "beside the items";
}

TEST_F(PictureListTest, DeletingThroughTheMenuKeepsTheSamePictureCurrent)
{
    AddThree();
    m_list.OpenItem(2);
    // The item to delete, 0, differs from the current one, 2, so the test shows that the deletion
    // follows the item clicked and not the open picture.
    m_list.SetSelectionMark(0);
    DialogHookScope hook;
    // Menu and confirmation are both answered in advance, because each waits for the user while it
    // is open. The hook scope has to exist before the answers are set.
    platform::user::AnswerPopupMenu(
        platform::user::ChooseCommand(CPictureListCtrl::kDeleteCommand));
    platform::user::AnswerDialog(157, platform::user::PressButton(IDOK));
    m_list.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    // Pending messages are worked off before the checks, so that anything the click has posted is
    // done by then.
    PumpPending();

    EXPECT_EQ(Texts(), (std::vector<CString>{L"b.bmp", L"c.bmp"}));
    // c.bmp was at 2 and moves to 1 when a.bmp goes. It is still the same picture, but it is
    // opened once more, which makes two opens with the one at the start.
    EXPECT_EQ(m_list.GetCurrentIndex(), 1);
    EXPECT_EQ(m_list.GetCurrentPath(), Folder() + L"pics/c.bmp");
    EXPECT_EQ(Opens(), 2) << "the current picture is opened again";
    // The view hears of the menu command as well, not only the list.
    EXPECT_NE(std::find(m_pView->m_commands.begin(), m_pView->m_commands.end(),
                        CPictureListCtrl::kDeleteCommand),
              m_pView->m_commands.end());
    // The context item was the deleted file, so its index and path must be cleared and not pass to
    // the item that moved into its place.
    EXPECT_EQ(m_list.GetContextIndex(), -1);
    EXPECT_TRUE(m_list.GetContextPath().IsEmpty());
    const auto shown = platform::user::ShownDialogs();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().ControlText(1081), L"确定要删除当前的图片文件吗？");
}

TEST_F(PictureListTest, CancellingTheDeleteChangesNothing)
{
    AddThree();
    m_list.SetSelectionMark(1);
    DialogHookScope hook;
    platform::user::AnswerPopupMenu(
        platform::user::ChooseCommand(CPictureListCtrl::kDeleteCommand));
    platform::user::AnswerDialog(157, platform::user::PressButton(IDCANCEL));
    // The press on item 1: the menu is for the item under the pointer.
    CRect rectItem;
    // The rectangle comes from the control, so the click hits item 1 whatever the icon spacing is.
    ASSERT_TRUE(m_list.GetItemRect(1, &rectItem, LVIR_BOUNDS));
    m_list.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON,
                       MAKELPARAM(rectItem.CenterPoint().x, rectItem.CenterPoint().y));
    PumpPending();
    EXPECT_EQ(m_list.GetItemCount(), 3);
    // Cancelling keeps the context item: it still names the item clicked, unlike after a deletion,
    // where it is -1.
    EXPECT_EQ(m_list.GetContextIndex(), 1);
}

// A right-click on a thumbnail other than the selected one opens the menu for the thumbnail
// under the pointer, so the menu never acts on a picture the user did not point at.
TEST_F(PictureListTest, TheMenuIsForTheItemUnderThePointer)
{
    AddThree();
    // The mark starts on another item than the one clicked, so a menu that took its item from the
    // old mark would give 2 and not 1.
    m_list.SetSelectionMark(2);
    DialogHookScope hook;
    // The menu returns command 0 and not the delete command, so no confirmation is expected and no
    // dialog answer is set up.
    platform::user::AnswerPopupMenu(platform::user::ChooseCommand(0));
    CRect rectItem;
    ASSERT_TRUE(m_list.GetItemRect(1, &rectItem, LVIR_BOUNDS));
    m_list.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON,
                       MAKELPARAM(rectItem.CenterPoint().x, rectItem.CenterPoint().y));
    PumpPending();
    EXPECT_EQ(m_list.GetContextIndex(), 1);
    EXPECT_EQ(m_list.GetContextPath(), Folder() + L"pics/b.bmp");
    // The click moves the selection mark from 2 to 1, so the mark and the context item name the
    // same picture.
    EXPECT_EQ(m_list.GetSelectionMark(), 1);
}

} // namespace
} // namespace shelltest
