// The count results dialog: its choice of picture format from the chosen save name (only the
// exact lower-case extensions it offers pick their format, every other name saves JPEG), and
// the dialog itself over a real engine.
#include "CCountResultDlg.h"

#include "tallykit/CIMGCount.h"
#include "testsupport/ScopedLanguage.h"
#include "testsupport/TempDir.h"
#include "user/Application.h"
#include "user/DialogHook.h"
#include "win32/commctrl.h"
#include "win32/dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct SaveCase {
    const wchar_t* name;
    DWORD format;
};

TEST(CountResultSaveFormat, ExactLowerCaseExtensionsPickTheirFormatOthersSaveJpeg)
{
    for (const SaveCase& c :
         {SaveCase{L"/tmp/a.jpg", CXIMAGE_FORMAT_JPG}, SaveCase{L"/tmp/a.bmp", CXIMAGE_FORMAT_BMP},
          SaveCase{L"/tmp/a.tiff", CXIMAGE_FORMAT_TIF}, SaveCase{L"/tmp/a.BMP", CXIMAGE_FORMAT_JPG},
          SaveCase{L"/tmp/a.TIFF", CXIMAGE_FORMAT_JPG}, SaveCase{L"/tmp/a.tif", CXIMAGE_FORMAT_JPG},
          SaveCase{L"/tmp/a.png", CXIMAGE_FORMAT_JPG},
          SaveCase{L"/tmp/a.bmp.png", CXIMAGE_FORMAT_JPG},
          SaveCase{L"/tmp/x.tiff/name", CXIMAGE_FORMAT_JPG},
          SaveCase{L"/tmp/noext", CXIMAGE_FORMAT_JPG}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        EXPECT_EQ(CCountResultDlg::SaveFormatOf(c.name), c.format);
    }
}

} // namespace

// The count results dialog over a real engine with two counted objects, answered through the
// dialog hook. Timer ticks are sent as the timer would send them.
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kMessageDialog = 157;

// Runs the messages posted so far (the splitter notices).
void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

RECT ChildRect(HWND hDlg, int nId)
{
    RECT rect{};
    ::GetWindowRect(::GetDlgItem(hDlg, nId), &rect);
    ::MapWindowPoints(HWND_DESKTOP, hDlg, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

COLORREF Color(const CxImage& picture, int x, int yFromTop)
{
    const RGBQUAD q = picture.GetPixelColor(x, kHeight - 1 - yFromTop);
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

bool RowSelected(HWND hDlg, int nRow)
{
    return ::SendDlgItemMessageW(hDlg, CCountResultDlg::IDC_OBJECTS, LVM_GETITEMSTATE,
                                 static_cast<WPARAM>(nRow), LVIS_SELECTED) != 0;
}

class CountResultDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::user::EnsureApplication();
        ASSERT_TRUE(m_language.Loaded());
        CxImage picture;
        ASSERT_TRUE(picture.Create(kWidth, kHeight, 24));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool first = x >= 5 && x < 15 && y >= 5 && y < 15;    // from the top
                const bool second = x >= 40 && x < 48 && y >= 30 && y < 38; // after it
                picture.SetPixelColor(x, kHeight - 1 - y,
                                      first || second ? RGB(230, 230, 230) : RGB(20, 20, 20));
            }
        ASSERT_TRUE(m_counter.Initialize(picture.GetBits(0), kWidth, kHeight));
        m_counter.creatEdgeImg(0, 0, 1);
        m_counter.creatAimImg();
        ASSERT_EQ(m_counter.getObjCounts(), 2);
    }

    // act runs inside the dialog, which Cancel then closes.
    void Run(const std::function<void(HWND)>& act)
    {
        platform::user::AnswerDialog(
            CCountResultDlg::IDD,
            [act](HWND hDlg) {
                act(hDlg);
                return IDCANCEL;
            },
            1);
        m_dialog.SetPictureSize(kWidth, kHeight);
        m_dialog.SetCounter(&m_counter);
        m_dialog.SetCalibration(1.0f, 0, L"px");
        m_dialog.DoModal();
    }

    // The list row of the object at that picture point (rows from the top).
    int RowOf(int x, int y)
    {
        int nId = 0;
        m_counter.FindPixBGR(x, kHeight - 1 - y, nId);
        for (const auto& [nRow, nRowId] : m_dialog.m_model.rowToId)
            if (nRowId == nId)
                return nRow;
        return -1;
    }

    testsupport::ScopedLanguage m_language{0};
    platform::user::DialogHookScope m_hook;
    testsupport::TempDir m_dir;
    CIMGCount m_counter;
    CCountResultDlg m_dialog;
};

// Both lists take headers that do not click (the lists never sort) but drag to reorder columns.
TEST_F(CountResultDlgTest, ListHeadersDragButDoNotClick)
{
    Run([](HWND hDlg) {
        for (int nId : {CCountResultDlg::IDC_OBJECTS, CCountResultDlg::IDC_STATISTICS}) {
            HWND hHeader =
                reinterpret_cast<HWND>(::SendDlgItemMessageW(hDlg, nId, LVM_GETHEADER, 0, 0));
            ASSERT_NE(hHeader, nullptr) << nId;
            const DWORD style = static_cast<DWORD>(::GetWindowLongW(hHeader, GWL_STYLE));
            EXPECT_FALSE(style & HDS_BUTTONS) << nId;
            EXPECT_TRUE(style & HDS_DRAGDROP) << nId;
        }
    });
}

// Choosing a row emphasises its object in the highlight picture and starts the blinking, whose
// ticks show the highlight and the plain picture in turn.
TEST_F(CountResultDlgTest, ChosenRowsBlinkOncePerTick)
{
    Run([&](HWND hDlg) {
        EXPECT_NE(::SendMessageW(hDlg, WM_GETICON, ICON_BIG, 0), 0) << "the dialog's icon";
        EXPECT_FALSE(m_dialog.IsBlinking());
        const COLORREF plain = Color(m_dialog.GetHighlightPicture(), 42, 32);
        const int nRow = RowOf(42, 32);
        ASSERT_GE(nRow, 0);
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        ::SendDlgItemMessageW(hDlg, CCountResultDlg::IDC_OBJECTS, LVM_SETITEMSTATE,
                              static_cast<WPARAM>(nRow), reinterpret_cast<LPARAM>(&item));
        NMHDR click{::GetDlgItem(hDlg, CCountResultDlg::IDC_OBJECTS), CCountResultDlg::IDC_OBJECTS,
                    static_cast<UINT>(NM_CLICK)};
        ::SendMessageW(hDlg, WM_NOTIFY, CCountResultDlg::IDC_OBJECTS,
                       reinterpret_cast<LPARAM>(&click));
        EXPECT_TRUE(m_dialog.IsBlinking());
        EXPECT_NE(Color(m_dialog.GetHighlightPicture(), 42, 32), plain) << "emphasised";
        EXPECT_EQ(Color(m_dialog.GetHighlightPicture(), 8, 8), plain) << "the other one not";
        const bool before = m_dialog.ShowsHighlight();
        for (int tick = 1; tick <= 3; ++tick) {
            ::SendMessageW(hDlg, WM_TIMER, CCountResultDlg::kBlinkTimer, 0);
            EXPECT_EQ(m_dialog.ShowsHighlight(), tick % 2 == 1 ? !before : before) << tick;
        }
    });
}

// A click on an object in the picture selects its row and emphasises it; a second click
// deselects the row; a click beside every object changes nothing.
TEST_F(CountResultDlgTest, ClickingThePictureChoosesTheObject)
{
    Run([&](HWND hDlg) {
        CImagePreviewWnd* pPreview = m_dialog.GetPreview();
        ASSERT_NE(pPreview, nullptr);
        const auto click = [&](int x, int y) {
            const float zoom = pPreview->GetZoom();
            const CPoint centre = pPreview->GetCentre();
            const LPARAM at =
                MAKELPARAM(centre.x + static_cast<int>((static_cast<float>(x) + 0.5f) * zoom),
                           centre.y + static_cast<int>((static_cast<float>(y) + 0.5f) * zoom));
            ::SendMessageW(pPreview->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
            ::SendMessageW(pPreview->GetSafeHwnd(), WM_LBUTTONUP, 0, at);
        };
        const int nRow = RowOf(10, 10);
        ASSERT_GE(nRow, 0);
        click(30, 25); // background
        EXPECT_FALSE(m_dialog.IsBlinking());
        EXPECT_FALSE(RowSelected(hDlg, nRow));
        const COLORREF plain = Color(m_dialog.GetHighlightPicture(), 10, 10);
        click(10, 10);
        EXPECT_TRUE(RowSelected(hDlg, nRow));
        EXPECT_TRUE(m_dialog.IsBlinking());
        EXPECT_TRUE(m_dialog.ShowsHighlight());
        EXPECT_NE(Color(m_dialog.GetHighlightPicture(), 10, 10), plain);
        click(10, 10);
        EXPECT_FALSE(RowSelected(hDlg, nRow));
    });
}

// Dragging the bar below the preview moves the statistics box and its list with it; a drag
// that leaves the statistics list too low takes the shares of before back; growing the dialog
// keeps the shares, and minimising and restoring puts the panes back where they were.
TEST_F(CountResultDlgTest, ThePanesFollowTheBarsAndKeepTheirShares)
{
    Run([&](HWND hDlg) {
        ASSERT_GE(m_dialog.GetSplitterLayout().GetSplitters().size(), 3u) << "two bars, corner";
        const RECT preview = ChildRect(hDlg, CCountResultDlg::IDC_PREVIEW_BOX);
        ASSERT_GE(ChildRect(hDlg, CCountResultDlg::IDC_STATISTICS_BOX).bottom -
                      ChildRect(hDlg, CCountResultDlg::IDC_STATISTICS_BOX).top,
                  countresultpanes::kMinListHeight);
        const double share = m_dialog.GetShares()[0];
        HWND hBar = nullptr;
        for (const auto& pBar : m_dialog.GetSplitterLayout().GetSplitters()) {
            RECT bar{};
            ::GetWindowRect(pBar->GetSafeHwnd(), &bar);
            ::MapWindowPoints(HWND_DESKTOP, hDlg, reinterpret_cast<POINT*>(&bar), 2);
            if (bar.top >= preview.bottom && bar.bottom <= preview.bottom + 30 &&
                bar.right - bar.left > 100)
                hBar = pBar->GetSafeHwnd();
        }
        ASSERT_NE(hBar, nullptr);
        auto* pBar = static_cast<ZSplitter*>(CWnd::FromHandlePermanent(hBar));
        pBar->MoveBy(0, 0, 0, -20);
        Pump();
        EXPECT_TRUE(SameRect(ChildRect(hDlg, CCountResultDlg::IDC_STATISTICS),
                             ChildRect(hDlg, CCountResultDlg::IDC_STATISTICS_BOX)));
        EXPECT_TRUE(SameRect(ChildRect(hDlg, CCountResultDlg::IDC_PREVIEW),
                             ChildRect(hDlg, CCountResultDlg::IDC_PREVIEW_BOX)));
        EXPECT_LT(m_dialog.GetShares()[0], share);
        const countresultpanes::Shares dragged = m_dialog.GetShares();

        const RECT statistics = ChildRect(hDlg, CCountResultDlg::IDC_STATISTICS_BOX);
        pBar->MoveBy(0, 0, 0, statistics.bottom - statistics.top - 40);
        Pump();
        const RECT back = ChildRect(hDlg, CCountResultDlg::IDC_STATISTICS_BOX);
        EXPECT_GE(back.bottom - back.top, countresultpanes::kMinListHeight) << "shares back";

        RECT window{};
        ::GetWindowRect(hDlg, &window);
        ::SetWindowPos(hDlg, nullptr, 0, 0, window.right - window.left,
                       window.bottom - window.top + 200, SWP_NOMOVE | SWP_NOZORDER);
        Pump();
        RECT client{};
        ::GetClientRect(hDlg, &client);
        const RECT grown = ChildRect(hDlg, CCountResultDlg::IDC_PREVIEW_BOX);
        EXPECT_NEAR(static_cast<double>(grown.bottom - grown.top) / client.bottom, dragged[0],
                    0.03);
        const RECT line = ChildRect(hDlg, CCountResultDlg::IDC_LINE);
        EXPECT_EQ(line.top, 0);
        EXPECT_EQ(line.bottom, client.bottom);
        EXPECT_TRUE(SameRect(ChildRect(hDlg, CCountResultDlg::IDC_OBJECTS),
                             ChildRect(hDlg, CCountResultDlg::IDC_OBJECT_BOX)));

        const RECT objects = ChildRect(hDlg, CCountResultDlg::IDC_OBJECT_BOX);
        ::SendMessageW(hDlg, WM_SIZE, SIZE_MINIMIZED, 0);
        ::SendMessageW(hDlg, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        Pump();
        EXPECT_TRUE(SameRect(ChildRect(hDlg, CCountResultDlg::IDC_OBJECT_BOX), objects));
        EXPECT_TRUE(SameRect(ChildRect(hDlg, CCountResultDlg::IDC_PREVIEW_BOX), grown));
    });
}

// A picture that cannot be written says so with its path in the language's own words.
TEST_F(CountResultDlgTest, AFailedSaveSaysWhichFile)
{
    const std::wstring path = m_dir.WidePath("missing/marks.bmp");
    platform::user::AnswerCommonDialog(
        platform::user::ShownKind::SaveFile,
        [&path](const platform::user::ShownDialog&) {
            platform::user::CommonDialogResult result;
            result.files = {path};
            return result;
        },
        1);
    std::wstring message;
    platform::user::AnswerDialog(
        kMessageDialog,
        [&message](HWND hBox) {
            WCHAR text[512] = {};
            ::GetDlgItemTextW(hBox, 1081, text, 512);
            message = text;
            return IDOK;
        },
        1);
    Run([](HWND hDlg) {
        ::SendMessageW(
            hDlg, WM_COMMAND, MAKEWPARAM(CCountResultDlg::IDC_SAVE_IMAGE, BN_CLICKED),
            reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, CCountResultDlg::IDC_SAVE_IMAGE)));
    });
    EXPECT_EQ(message, L"The picture could not be saved: " + path);
}

} // namespace
