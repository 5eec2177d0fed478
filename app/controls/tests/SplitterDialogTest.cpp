// A splitter dialog with its bars as windows: the bars the layout creates, a drag that resizes
// the controls on both sides, the move each control reports, and the corner bar on resizing.
#include "CSplitterDialog.h"
#include "ControlsTestSupport.h"
#include "LumivueMessages.h"

#include "testsupport/MessagePump.h"

#include <gtest/gtest.h>

namespace controlstest {
namespace {

using namespace appcontrols;

// These cases drive a real dialog and compare rectangles taken before and after an action. The
// dialog subclass registers two lists and an edit control with the layout, lets it create the
// bars, and logs the move reports that reach its window procedure. Mouse messages sent to a bar,
// or a new size for the dialog, then make the layout move the controls. Rectangles are converted
// to the dialog's client coordinates, so its place on the screen does not matter.
constexpr int kLeftList = 1100;
constexpr int kRightList = 1101;
constexpr int kEdit = 1102;

class CSplitterTestDlg : public CSplitterDialog {
public:
    CSplitterTestDlg() : CSplitterDialog(kSplitterDialog) {}
    BOOL OnInitDialog() override
    {
        CSplitterDialog::OnInitDialog();
        m_layout.AddControl(kLeftList);
        m_layout.AddControl(kRightList);
        m_layout.AddGroup({kEdit});
        // Must follow the registrations above, because the bars are planned from the places of the
        // registered controls.
        m_layout.CreateSplitters();
        return TRUE;
    }
    // CDialog's own OnCancel and OnOK call EndDialog; the empty overrides keep Escape or Enter
    // from ending the dialog during a case.
    void OnCancel() override {}
    void OnOK() override {}
    std::vector<HWND> m_reanchored;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // lParam carries the handle of the moved control. Handles are kept in order of arrival,
        // which the drag test checks, and the message still goes on to the base class.
        if (message == WM_SPLITTER_REANCHORED)
            m_reanchored.push_back(reinterpret_cast<HWND>(lParam));
        return CSplitterDialog::WindowProc(message, wParam, lParam);
    }
};

class SplitterDialogTest : public DialogTest<CSplitterTestDlg, kSplitterDialog> {
protected:
    CRect ItemRect(int nID) const
    {
        CRect rect;
        m_dlg.GetDlgItem(nID)->GetWindowRect(&rect);
        m_dlg.ScreenToClient(&rect);
        return rect;
    }
    // The vertical bar between the two lists.
    ZSplitter* Stripe() const
    {
        // The position test rules out the right margin's bar, which has the same directions but
        // lies beyond the right list. The result is borrowed from the layout, and is null when no
        // bar fits, so callers assert it first.
        for (const auto& bar : m_dlg.GetSplitterLayout().GetSplitters()) {
            CRect rect;
            bar->GetWindowRect(&rect);
            m_dlg.ScreenToClient(&rect);
            if (bar->GetDirections() == kVerticalBarDirections &&
                rect.left > ItemRect(kLeftList).right && rect.right < ItemRect(kRightList).left)
                return bar.get();
        }
        return nullptr;
    }
};

TEST_F(SplitterDialogTest, TheBarsOfThePlanAreChildWindowsThatPaintThemselves)
{
    const SplitterPlan& plan = m_dlg.GetSplitterLayout().GetPlan();
    ASSERT_FALSE(plan.bars.empty());
    EXPECT_EQ(m_dlg.GetSplitterLayout().GetSplitters().size(), plan.bars.size());
    for (const SplitterBarPlan& bar : plan.bars) {
        CWnd* pBar = m_dlg.GetDlgItem(bar.id);
        ASSERT_NE(pBar, nullptr) << bar.id;
        EXPECT_TRUE(pBar->IsKindOf(RUNTIME_CLASS(CDialogSplitter)));
    }
    ZSplitter* pStripe = Stripe();
    ASSERT_NE(pStripe, nullptr);
    const QImage image = CaptureClient(&m_dlg);
    CRect rect;
    pStripe->GetWindowRect(&rect);
    m_dlg.ScreenToClient(&rect);
    // The three samples take the middle, the left column and the right column. Since right is
    // exclusive, a bar from 104 to 107 would be read at columns 105, 104 and 106.
    EXPECT_EQ(image.pixel(rect.CenterPoint().x, rect.CenterPoint().y), Rgb(RGB(236, 233, 216)));
    EXPECT_EQ(image.pixel(rect.left, rect.top + 5), Rgb(RGB(255, 255, 255)));
    EXPECT_EQ(image.pixel(rect.right - 1, rect.top + 5), Rgb(RGB(172, 168, 153)));
}

TEST_F(SplitterDialogTest, DraggingABarResizesTheControlsOnBothSides)
{
    ZSplitter* pStripe = Stripe();
    ASSERT_NE(pStripe, nullptr);
    const CRect left = ItemRect(kLeftList), right = ItemRect(kRightList);
    // Mouse positions are relative to the bar. SendMessage returns after the bar has handled the
    // message, so its state can be checked at once.
    pStripe->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 10));
    EXPECT_TRUE(pStripe->IsDragging());
    pStripe->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1, 40)); // up and down: nothing
    EXPECT_EQ(ItemRect(kLeftList), left);
    // The press was at x = 1, so x = 13 asks for a shift of 12 pixels, the amount both lists'
    // facing edges must show.
    pStripe->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(13, 10));
    pStripe->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(13, 10));
    EXPECT_FALSE(pStripe->IsDragging());
    EXPECT_EQ(ItemRect(kLeftList), CRect(left.left, left.top, left.right + 12, left.bottom));
    EXPECT_EQ(ItemRect(kRightList), CRect(right.left + 12, right.top, right.right, right.bottom));
    // The wait ends at two reports or after five seconds. The exact count below also fails if the
    // vertical move had produced reports of its own.
    testsupport::PumpMessagesUntil([&] { return m_dlg.m_reanchored.size() >= 2; },
                                   std::chrono::seconds(5));
    ASSERT_EQ(m_dlg.m_reanchored.size(), 2u) << "one report per moved control";
    EXPECT_EQ(m_dlg.m_reanchored[0], m_dlg.GetDlgItem(kLeftList)->GetSafeHwnd());
    EXPECT_EQ(m_dlg.m_reanchored[1], m_dlg.GetDlgItem(kRightList)->GetSafeHwnd());
}

TEST_F(SplitterDialogTest, GrowingTheDialogMovesTheCornerBarAndStretchesTheEdges)
{
    ZSplitter* pCorner = m_dlg.GetSplitterLayout().GetCornerBar();
    ASSERT_NE(pCorner, nullptr);
    CRect corner;
    pCorner->GetWindowRect(&corner);
    m_dlg.ScreenToClient(&corner);
    const CRect left = ItemRect(kLeftList), right = ItemRect(kRightList), edit = ItemRect(kEdit);
    CRect window;
    m_dlg.GetWindowRect(&window);
    // The frame keeps its thickness, so the client area grows by the same 30 x 20. SWP_NOMOVE
    // makes the two zeros for the position irrelevant.
    m_dlg.SetWindowPos(nullptr, 0, 0, window.Width() + 30, window.Height() + 20,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect moved;
    pCorner->GetWindowRect(&moved);
    m_dlg.ScreenToClient(&moved);
    EXPECT_EQ(moved, corner + CSize(30, 20));
    // The left list touches neither the right nor the bottom edge of the layout, so it keeps its
    // place, while the edit control touches both and grows both ways.
    EXPECT_EQ(ItemRect(kLeftList), left);
    EXPECT_EQ(ItemRect(kRightList), CRect(right.left, right.top, right.right + 30, right.bottom));
    EXPECT_EQ(ItemRect(kEdit), CRect(edit.left, edit.top, edit.right + 30, edit.bottom + 20));
    m_dlg.GetSplitterLayout().Rebuild();
    EXPECT_EQ(m_dlg.GetSplitterLayout().GetSplitters().size(),
              m_dlg.GetSplitterLayout().GetPlan().bars.size());
    // The corner bar is fetched anew, since pCorner was obtained before the rebuild.
    ZSplitter* pRebuilt = m_dlg.GetSplitterLayout().GetCornerBar();
    ASSERT_NE(pRebuilt, nullptr);
    pRebuilt->GetWindowRect(&moved);
    m_dlg.ScreenToClient(&moved);
    EXPECT_EQ(moved.TopLeft(), CPoint(edit.right + 30, edit.bottom + 20))
        << "measured again from the controls' places";
}

} // namespace
} // namespace controlstest
