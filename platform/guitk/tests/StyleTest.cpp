// The kit's colours: the face colour per style, applied to the bars through the frame, and the
// combo box's background, mouse-over state and flat frame.
#include "GuiTkTestSupport.h"

#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"

#include "user/TestInput.h"

#include "win32/syscolor.h"

namespace guitk_test {
namespace {

bool Between(int v, int a, int b)
{
    // Both ends count as between and may come in either order: 230 lies between 255 and 212 just
    // as between 212 and 255.
    return v >= std::min(a, b) && v <= std::max(a, b);
}

// A plain TEST without the fixture: the colours come from static functions and need no frame.
TEST(GuiDrawLayerTest, FlatFaceLiesBetweenTheButtonFaceAndWhite)
{
    const COLORREF clrFace = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF clrWhite = GuiDrawLayer::GetRGBColorWhite();
    EXPECT_EQ(GuiDrawLayer::GetRGBColorFace(GUISTYLE_CLASSIC), clrFace);
    const COLORREF clrFlat = GuiDrawLayer::GetRGBColorFace(GUISTYLE_FLAT);
    // Needed beside the channel checks, which a flat face equal to the button face would also
    // pass.
    EXPECT_NE(clrFlat, clrFace);
    EXPECT_TRUE(Between(GetRValue(clrFlat), GetRValue(clrFace), GetRValue(clrWhite)));
    EXPECT_TRUE(Between(GetGValue(clrFlat), GetGValue(clrFace), GetGValue(clrWhite)));
    EXPECT_TRUE(Between(GetBValue(clrFlat), GetBValue(clrFace), GetBValue(clrWhite)));
    EXPECT_EQ(GuiDrawLayer::GetRGBColorGrayText(), ::GetSysColor(COLOR_GRAYTEXT));
    // Per channel, 25 percent of the first colour plus 75 percent of the second: red 50 + 0, green
    // 0 + 150, blue 25 + 0.
    EXPECT_EQ(GuiDrawLayer::Blend(RGB(200, 0, 100), RGB(0, 200, 0), 25), RGB(50, 150, 25));
}

class StyleTest : public GuiTkTest {
protected:
    void SetUp() override
    {
        GuiTkTest::SetUp();
        ASSERT_NE(NewFrame(), nullptr);
    }

    // Pixels of the bars where only their background shows: the docking bar's sizing edge, the
    // tool bar's right border, the menu bar after its titles.
    std::vector<QRgb> BackgroundPixels()
    {
        CPoint ptOrigin;
        // Captured anew on each call, so a style change made between two calls shows in the
        // pixels.
        const QImage image = CaptureFrameImage(m_pFrame, &ptOrigin);
        CTabBar& bar = m_pFrame->m_wndLeftBar;
        const CRect rectEdge = bar.GetSizingEdgeRect();
        CRect rectTool;
        m_pFrame->m_wndToolBar.GetClientRect(&rectTool);
        CRect rectMenu;
        m_pFrame->m_wndMenuBar.GetClientRect(&rectMenu);
        // The right edge of a client rectangle is exclusive. In a bar 400 wide the tool bar is
        // read at x = 397 and the menu bar at 398, both still inside.
        return {PixelOf(image, ptOrigin, m_pFrame, &bar, rectEdge.CenterPoint()),
                PixelOf(image, ptOrigin, m_pFrame, &m_pFrame->m_wndToolBar,
                        CPoint(rectTool.right - 3, rectTool.CenterPoint().y)),
                PixelOf(image, ptOrigin, m_pFrame, &m_pFrame->m_wndMenuBar,
                        CPoint(rectMenu.right - 2, rectMenu.CenterPoint().y))};
    }
};

TEST_F(StyleTest, BarsPaintTheFaceOfTheFramesStyle)
{
    // The flat style was applied at the end of the frame's OnCreate, so nothing has to be set
    // before this first look.
    for (QRgb rgb : BackgroundPixels())
        EXPECT_EQ(rgb, ToQRgb(GuiDrawLayer::GetRGBColorFace(GUISTYLE_FLAT)));
    // Set on the frame only; the checks below show that it travels to the docking bar and on to
    // the tab window inside it.
    m_pFrame->StyleDispl(GUISTYLE_CLASSIC);
    EXPECT_EQ(m_pFrame->m_wndLeftBar.GetStyleDispl(), static_cast<DWORD>(GUISTYLE_CLASSIC));
    EXPECT_EQ(m_pFrame->m_wndLeftBar.Tabs().GetStyleDispl(), static_cast<DWORD>(GUISTYLE_CLASSIC));
    // Compared with the system colour itself rather than with GetRGBColorFace, so the expected
    // value does not depend on the kit.
    for (QRgb rgb : BackgroundPixels())
        EXPECT_EQ(rgb, ToQRgb(::GetSysColor(COLOR_BTNFACE)));
}

TEST_F(StyleTest, ComboBoxTakesTheFaceAndMarksTheMouseOverIt)
{
    CGuiComboBoxExt& combo = m_pFrame->m_wndCombo;
    // Written directly, not through the frame's StyleDispl, so the combo box is not told. The
    // immediate redraw makes it paint under the new style before GetColor is read.
    GuiDrawLayer::m_Style = GUISTYLE_CLASSIC;
    combo.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpPending();
    EXPECT_EQ(combo.GetColor(), GuiDrawLayer::GetRGBColorFace(GUISTYLE_CLASSIC));

    using platform::user::InjectMouse;
    using platform::user::MouseAction;
    CRect rect;
    combo.GetWindowRect(&rect);
    InjectMouse(rect.CenterPoint(), MouseAction::Move);
    // Waits for the state instead of checking it after one pump, since it may change some time
    // after the move. PumpUntil gives up after its default of five seconds.
    EXPECT_TRUE(PumpUntil([&] { return combo.IsOverCombo() != FALSE; }));
    CRect rectView;
    m_pFrame->m_wndView.GetWindowRect(&rectView);
    // The view's centre lies outside the combo box, so this move takes the mouse off it.
    InjectMouse(rectView.CenterPoint(), MouseAction::Move);
    EXPECT_TRUE(PumpUntil([&] { return combo.IsOverCombo() == FALSE; }));
}

TEST_F(StyleTest, DrawComboFramesTheBoxFlatOrHot)
{
    CGuiComboBoxExt& combo = m_pFrame->m_wndCombo;
    CRect rect;
    combo.GetClientRect(&rect);
    CDC dc;
    // Drawing goes to memory, so the result depends neither on the screen nor on where the mouse
    // is.
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    // A new memory DC holds a monochrome bitmap of one pixel; 32 bits per pixel keep the colours
    // exact for GetPixel.
    ASSERT_TRUE(bitmap.CreateBitmap(rect.Width(), rect.Height(), 1, 32, nullptr));
    CBitmap* pOld = dc.SelectObject(&bitmap);
    // The shadow colour depends on the style, so the expected frame is taken for the style in
    // force.
    const DWORD dwStyle = GuiDrawLayer::m_Style;
    struct Case {
        int nShow;
        COLORREF clrOuter;
        COLORREF clrInner;
    } const cases[] = {
        {CGuiComboBoxExt::CM_NORMAL, GuiDrawLayer::GetRGBColorShadow(dwStyle), combo.GetColor()},
        {CGuiComboBoxExt::CM_SELECTED, GuiDrawLayer::GetRGBColorHot(),
         GuiDrawLayer::GetRGBColorHotFill()},
        {CGuiComboBoxExt::CM_PRESSED, GuiDrawLayer::GetRGBColorHot(),
         GuiDrawLayer::GetRGBColorHot()},
    };
    for (const Case& c : cases) {
        // A marker colour refilled for each case, so pixels of the previous case cannot satisfy a
        // check. Where it survives, DrawCombo has not painted.
        dc.FillSolidRect(&rect, RGB(1, 2, 3));
        combo.DrawCombo(c.nShow, &dc);
        EXPECT_EQ(dc.GetPixel(0, 0), c.clrOuter) << c.nShow;
        // The last pixel inside the box: for a client area of 95 by 20 it is (94, 19).
        EXPECT_EQ(dc.GetPixel(rect.right - 1, rect.bottom - 1), c.clrOuter) << c.nShow;
        // One pixel in from the left edge, just inside the outer frame.
        EXPECT_EQ(dc.GetPixel(1, rect.CenterPoint().y), c.clrInner) << c.nShow;
        EXPECT_EQ(dc.GetPixel(rect.CenterPoint().x, rect.CenterPoint().y), RGB(1, 2, 3))
            << "the field itself is left to the control";
    }
    // The bitmap is destroyed before the DC, being declared after it, and a bitmap still selected
    // into a DC cannot be deleted.
    dc.SelectObject(pOld);
}

} // namespace
} // namespace guitk_test
