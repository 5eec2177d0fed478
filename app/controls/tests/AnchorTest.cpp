// The anchored dialog: the anchor arithmetic over pairs of anchors and growths, and the dialog
// itself: its batch layout, the classes anchoring treats apart, the minimum size, the grip and
// re-anchoring.
#include "CAnchoredDialog.h"
#include "ControlsTestSupport.h"

#include "win32/syscolor.h"

#include <gtest/gtest.h>

namespace controlstest {
namespace {

using appcontrols::AnchoredRect;
using appcontrols::MakeAnchor;

// Checks the anchor arithmetic first without a window: a control's rectangle is turned into an
// anchor at one size of its parent and laid out again at another. The dialog tests then take the
// same rules through real windows: the test dialog anchors five controls when it is initialised,
// Grow changes its outer size and ItemRect reads back where the controls went. Some tests read the
// anchor records by index, so they depend on the order of the AnchorControl calls. A row of the
// table holds two anchors and the rectangle expected after the growth.
struct AnchorCase {
    const char* what;
    AnchorPoint topLeft;
    AnchorPoint bottomRight;
    RECT expected; // the control at (11, 13)-(41, 33) in 301 x 201, laid out in 402 x 277
};

TEST(AnchorLayout, AnchorPairsFollowTheGrowthWithTruncatedPercentages)
{
    // The odd sizes make the truncation visible: the width grows by 101, yet a centre anchor moves
    // by 201 - 150 = 51, not by half the growth rounded down.
    const RECT control{11, 13, 41, 33};
    const SIZE before{301, 201};
    const SIZE after{402, 277};
    // 50 % of 301 is 150, of 402 is 201 (+51); of 201 is 100, of 277 is 138 (+38).
    const AnchorCase cases[] = {
        {"top-left, none: never moves", ANCHOR_TOP_LEFT, ANCHOR_NONE, {11, 13, 41, 33}},
        {"top-left to bottom-right: keeps its margins",
         ANCHOR_TOP_LEFT,
         ANCHOR_BOTTOM_RIGHT,
         {11, 13, 41 + 101, 33 + 76}},
        {"bottom-centre, none: half the width, all the height",
         ANCHOR_BOTTOM_CENTER,
         ANCHOR_NONE,
         {11 + 51, 13 + 76, 41 + 51, 33 + 76}},
        {"top-right, none", ANCHOR_TOP_RIGHT, ANCHOR_NONE, {11 + 101, 13, 41 + 101, 33}},
        {"middle-left to middle-right",
         ANCHOR_MIDDLE_LEFT,
         ANCHOR_MIDDLE_RIGHT,
         {11, 13 + 38, 41 + 101, 33 + 38}},
        {"top-centre to bottom-centre",
         ANCHOR_TOP_CENTER,
         ANCHOR_BOTTOM_CENTER,
         {11 + 51, 13, 41 + 51, 33 + 76}},
        {"middle-centre to bottom-right",
         ANCHOR_MIDDLE_CENTER,
         ANCHOR_BOTTOM_RIGHT,
         {11 + 51, 13 + 38, 41 + 101, 33 + 76}},
        {"bottom-left, none", ANCHOR_BOTTOM_LEFT, ANCHOR_NONE, {11, 13 + 76, 41, 33 + 76}},
    };
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The arithmetic needs no window, so the handle is null. For bottom-centre without a
        // second anchor the left edge goes from 11 to 62 and the top from 13 to 89, and the size
        // stays 30 x 20.
        const ControlAnchor anchor = MakeAnchor(nullptr, control, before, c.topLeft, c.bottomRight);
        const RECT same = AnchoredRect(anchor, before);
        EXPECT_TRUE(EqualRect(&same, &control)) << "the size it was anchored at keeps it";
        const RECT moved = AnchoredRect(anchor, after);
        EXPECT_EQ(moved.left, c.expected.left);
        EXPECT_EQ(moved.top, c.expected.top);
        EXPECT_EQ(moved.right, c.expected.right);
        EXPECT_EQ(moved.bottom, c.expected.bottom);
    }
    // Without an anchor of its own the bottom-right corner has to follow the same percentages as
    // the top-left one, so the control moves and keeps its size.
    const ControlAnchor none =
        MakeAnchor(nullptr, control, before, ANCHOR_BOTTOM_RIGHT, ANCHOR_NONE);
    EXPECT_EQ(none.bottomRightX, 100) << "none takes the top-left anchor";
    EXPECT_EQ(none.bottomRightY, 100);
}

class CAnchorTestDlg : public CAnchoredDialog {
public:
    CAnchorTestDlg() : CAnchoredDialog(kAnchorDialog) {}
    BOOL OnInitDialog() override
    {
        CAnchoredDialog::OnInitDialog();
        // The order of these calls gives the index of the records: 1000 is 0, then 1001, 1002 and
        // 1003, and IDOK is 4. The first control stretches, because its two corners follow
        // different anchors.
        AnchorControl(Item(1000), ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
        AnchorControl(Item(1001), ANCHOR_TOP_RIGHT);
        AnchorControl(Item(1002), ANCHOR_TOP_RIGHT);
        // Naming the same anchor for both corners has to act like leaving the second out: 1003 is
        // expected to move just as 1001 does.
        AnchorControl(Item(1003), ANCHOR_TOP_RIGHT, ANCHOR_TOP_RIGHT);
        // The anchor as percentages, with -1 for a corner that has none of its own; the button
        // follows the bottom-right corner at its full size.
        AnchorControl(Item(IDOK), 100, 100, -1, -1);
        return TRUE;
    }
    HWND Item(int nID) const { return ::GetDlgItem(m_hWnd, nID); }
    // CDialog ends the dialog on Cancel and OK; the empty overrides keep those commands from
    // closing it.
    void OnCancel() override {}
    void OnOK() override {}
};

class AnchoredDialogTest : public DialogTest<CAnchorTestDlg, kAnchorDialog> {
protected:
    // Converts to client coordinates, the ones MoveWindow takes for a child window, so a reading
    // can be compared with the client size or used to move the control.
    CRect ItemRect(int nID) const
    {
        CRect rect;
        ::GetWindowRect(m_dlg.Item(nID), &rect);
        m_dlg.ScreenToClient(&rect);
        return rect;
    }
    CSize ClientSize() const
    {
        CRect client;
        m_dlg.GetClientRect(&client);
        return client.Size();
    }
    // Adds to the outer size; SWP_NOMOVE makes the two zeros for the position irrelevant. WM_SIZE
    // is handled before SetWindowPos returns, so the controls can be read straight afterwards.
    void Grow(int dx, int dy)
    {
        CRect window;
        m_dlg.GetWindowRect(&window);
        m_dlg.SetWindowPos(nullptr, 0, 0, window.Width() + dx, window.Height() + dy,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
};

TEST_F(AnchoredDialogTest, TheControlsFollowEverySizeChange)
{
    const CRect list = ItemRect(1000), label = ItemRect(1001), edit = ItemRect(1003),
                ok = ItemRect(IDOK);
    const CSize before = ClientSize();
    Grow(73, 41);
    const CSize growth = ClientSize() - before;
    // The frame keeps its thickness, so the client area must grow by the same amount; the
    // rectangles expected below rest on that.
    ASSERT_EQ(growth, CSize(73, 41));
    EXPECT_EQ(ItemRect(1000), CRect(list.left, list.top, list.right + 73, list.bottom + 41));
    EXPECT_EQ(ItemRect(1001), CRect(label.left + 73, label.top, label.right + 73, label.bottom));
    EXPECT_EQ(ItemRect(1003), CRect(edit.left + 73, edit.top, edit.right + 73, edit.bottom));
    EXPECT_EQ(ItemRect(IDOK), CRect(ok.left + 73, ok.top + 41, ok.right + 73, ok.bottom + 41));
    // Growing first and then shrinking by the same amount never asks for less than the initial
    // size, which is also the minimum. Any error left from the growth would show in the
    // comparison.
    Grow(-73, -41);
    EXPECT_EQ(ItemRect(1000), list) << "and back";
    EXPECT_EQ(ItemRect(IDOK), ok);
}

TEST_F(AnchoredDialogTest, AnchoringTellsTheClassesApart)
{
    const std::vector<ControlAnchor>& anchors = m_dlg.GetAnchors();
    ASSERT_EQ(anchors.size(), 5u);
    EXPECT_EQ(anchors[0].isListBox, 1);
    EXPECT_EQ(anchors[1].needsRepaint, 1) << "a left-aligned text static";
    EXPECT_EQ(anchors[2].isListBox, 0);
    EXPECT_TRUE(::GetWindowLongW(m_dlg.Item(1002), GWL_STYLE) & WS_CLIPSIBLINGS)
        << "a check box keeps out of its siblings' way";
    EXPECT_FALSE(::GetWindowLongW(m_dlg.Item(1003), GWL_STYLE) & WS_CLIPSIBLINGS);
    EXPECT_TRUE(::GetWindowLongW(m_dlg.Item(IDOK), GWL_STYLE) & WS_CLIPSIBLINGS)
        << "a default push button too";
}

TEST_F(AnchoredDialogTest, TheInitialSizeIsTheMinimumAndTheGripSizes)
{
    CRect window;
    m_dlg.GetWindowRect(&window);
    EXPECT_EQ(m_dlg.GetMinimumSize(), window.Size());
    // Zeroed, so that the minimum values have to come from the handling of the message.
    MINMAXINFO info{};
    m_dlg.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, window.Width());
    EXPECT_EQ(info.ptMinTrackSize.y, window.Height());

    // The grip is as wide as a vertical scroll bar and as high as a horizontal one, in the
    // bottom-right corner of the client area.
    const CRect grip = m_dlg.GetGripRect();
    const CSize client = ClientSize();
    EXPECT_EQ(grip, CRect(client.cx - ::GetSystemMetrics(SM_CXVSCROLL),
                          client.cy - ::GetSystemMetrics(SM_CYHSCROLL), client.cx, client.cy));
    CPoint inGrip = grip.CenterPoint();
    // WM_NCHITTEST carries screen coordinates. The answer HTBOTTOMRIGHT lets Windows size the
    // dialog from the grip as if it were the frame's corner.
    m_dlg.ClientToScreen(&inGrip);
    EXPECT_EQ(m_dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(inGrip.x, inGrip.y)), HTBOTTOMRIGHT);
    CPoint elsewhere(5, 5);
    m_dlg.ClientToScreen(&elsewhere);
    EXPECT_NE(m_dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(elsewhere.x, elsewhere.y)),
              HTBOTTOMRIGHT);
    Grow(20, 10);
    EXPECT_EQ(m_dlg.GetGripRect(), grip + CSize(20, 10)) << "the grip follows the corner";
}

TEST_F(AnchoredDialogTest, TheGripIsDrawnUnlessMaximised)
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Counts the pixels in the last 8 x 8 of the client area that differ from the face colour. It
    // captures and measures anew on each call, since the grip moves when the window is maximised.
    const auto gripMarks = [&] {
        const QImage image = CaptureClient(&m_dlg);
        // The grip's corner, clear of the controls anchored near it.
        const CRect grip = m_dlg.GetGripRect();
        int marks = 0;
        for (int y = grip.bottom - 8; y < grip.bottom; ++y)
            for (int x = grip.right - 8; x < grip.right; ++x)
                marks += image.pixel(x, y) != Rgb(face) ? 1 : 0;
        return marks;
    };
    EXPECT_GT(gripMarks(), 4);
    m_dlg.ShowWindow(SW_MAXIMIZE);
    EXPECT_EQ(gripMarks(), 0);
    m_dlg.ShowWindow(SW_RESTORE);
    EXPECT_GT(gripMarks(), 4);
}

TEST_F(AnchoredDialogTest, AReanchoredControlKeepsItsNewPlace)
{
    const CRect label = ItemRect(1001);
    ::MoveWindow(m_dlg.Item(1001), label.left - 30, label.top + 5, label.Width(), label.Height(),
                 TRUE);
    // Any size change lays the controls out from their records. The record of 1001 still holds the
    // old place, so the move by hand is lost and only the growth of 10 remains.
    Grow(10, 0);
    EXPECT_EQ(ItemRect(1001), label + CSize(10, 0)) << "without re-anchoring it snaps back";
    ::MoveWindow(m_dlg.Item(1001), label.left - 30, label.top + 5, label.Width(), label.Height(),
                 TRUE);
    // The new record starts from the present place and the present size, already 10 wider, so the
    // next growth adds 10 once: the left edge ends at label.left - 20.
    m_dlg.ReanchorControl(m_dlg.Item(1001));
    EXPECT_EQ(m_dlg.GetAnchors().back().window, m_dlg.Item(1001)) << "its record goes last";
    EXPECT_EQ(m_dlg.GetAnchors().size(), 5u);
    Grow(10, 0);
    EXPECT_EQ(ItemRect(1001),
              CRect(label.left - 30 + 10, label.top + 5, label.right - 30 + 10, label.bottom + 5));
    m_dlg.ReanchorControl(nullptr);
    EXPECT_EQ(m_dlg.GetAnchors().size(), 5u) << "a window without a record is ignored";
}

} // namespace
} // namespace controlstest
