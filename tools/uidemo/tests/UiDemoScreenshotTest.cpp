// The demo's frame rendered under the offscreen platform: the menu bar's titles, both tool bars
// with their buttons' images and the combo box, the status bar's panes, the docking bar's
// controls and the view's shapes, each found at its place in the window's image. A blank or
// half-built frame fails every part; a change made through the commands and controls shows in
// the next image.
#include "DemoIds.h"
#include "DemoSession.h"
#include "DemoView.h"

#include "mfc/CMenu.h"
#include "mfc/CMenuBar.h"
#include "testsupport/MessagePump.h"
#include "user/Application.h"
#include "user/DialogHook.h"
#include "user/WindowImage.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <set>

namespace uidemo {
namespace {

using namespace std::chrono_literals;

// Opens the demo's frame for each test, captures it as an image and compares pixels at places
// worked out from the live windows. SetUp ends with Render, which fills m_image and
// m_ptClientInImage; the pixel helpers read only that capture, so a test that changes something
// must call Render again before it looks. Rectangles are first brought into the frame's client
// coordinates, and PixelAt then shifts them into the image. Flat areas are compared by exact
// colour, while text is judged by counting dark pixels, which does not depend on the shapes of the
// glyphs.
constexpr SIZE kFrameSize = {900, 650};
constexpr COLORREF kEllipseRed = RGB(220, 40, 40);
// The tool-bar images' colours at their centres (res/*_toolbar.bmp).
constexpr COLORREF kIconRed = RGB(220, 40, 40);
constexpr COLORREF kIconBlue = RGB(40, 80, 220);
constexpr COLORREF kIconGreen = RGB(30, 160, 60);
constexpr COLORREF kIconBlack = RGB(0, 0, 0);
constexpr COLORREF kIconYellow = RGB(240, 200, 0);
constexpr COLORREF kIconPurple = RGB(150, 60, 180);

// Dark means all three channels below 110, so softened glyph edges partly count, while the red,
// blue and green of the shapes do not: each has one channel at 160 or more.
bool IsInk(QRgb pixel)
{
    return qRed(pixel) < 110 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

class UiDemoScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves only the function it stands in; TearDown still runs after a
        // failed SetUp.
        ASSERT_NE(platform::user::EnsureApplication(), nullptr);
        m_pFrame = m_session.OpenFrame();
        ASSERT_NE(m_pFrame, nullptr);
        m_pView = CDemoSession::ViewOf(m_pFrame);
        ASSERT_NE(m_pView, nullptr);
        // A fixed size keeps the layout large enough for the pixel positions and the minimum bar
        // height the tests expect.
        m_pFrame->SetWindowPos(nullptr, 20, 20, kFrameSize.cx, kFrameSize.cy,
                               SWP_NOZORDER | SWP_NOACTIVATE);
        Render();
    }
    void TearDown() override
    {
        // The frames close first, then the messages this leaves behind are handled, and only then
        // are the temporary window and menu wrappers dropped.
        m_session.CloseAll();
        testsupport::PumpPendingMessages();
        CWnd::DeleteTempMap();
        CMenu::DeleteTempMap();
    }

    // What the idle loop does, then the frame repainted and captured.
    void Render()
    {
        testsupport::PumpPendingMessages();
        // Runs the update handlers that an idle loop would run, so checks and pane texts match the
        // document. TRUE also disables items that have no handler.
        m_pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        // The last two arguments make the message reach nested children, but only windows with a
        // permanent wrapper object.
        m_pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        // RDW_UPDATENOW paints before the call returns, so the capture does not depend on a later
        // paint message.
        m_pFrame->RedrawWindow(nullptr, nullptr,
                               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        testsupport::PumpPendingMessages();
        CRect rectWindow;
        m_pFrame->GetWindowRect(&rectWindow);
        CPoint ptClient(0, 0);
        m_pFrame->ClientToScreen(&ptClient);
        // The image covers the whole window with its border and caption, so client points need
        // this offset. With the window at (20, 20) and the client origin at (24, 50) on the
        // screen, it would be (4, 30).
        m_ptClientInImage = ptClient - rectWindow.TopLeft();
        m_image = platform::user::CaptureWindowImage(m_pFrame->m_hWnd);
        ASSERT_FALSE(m_image.isNull());
        // One image pixel per window pixel is what lets PixelAt use window coordinates unscaled.
        ASSERT_EQ(m_image.size(), QSize(rectWindow.Width(), rectWindow.Height()));
    }

    // A window's rectangle in the frame's client coordinates.
    CRect InFrame(const CWnd& wnd) const
    {
        CRect rect;
        wnd.GetWindowRect(&rect);
        m_pFrame->ScreenToClient(&rect);
        return rect;
    }
    // A rectangle in the client coordinates of wnd, in the frame's client coordinates.
    CRect InFrame(const CWnd& wnd, CRect rect) const
    {
        wnd.ClientToScreen(&rect);
        m_pFrame->ScreenToClient(&rect);
        return rect;
    }
    QRgb PixelAt(CPoint ptFrameClient) const
    {
        const CPoint pt = ptFrameClient + m_ptClientInImage;
        // The alpha byte is forced to opaque because qRgb, used for the expected colours, sets it
        // too; otherwise equal colours could compare unequal.
        return m_image.pixel(pt.x, pt.y) | 0xFF000000u;
    }
    // The pixel of a point of the drawing (the view scrolled to its origin).
    QRgb DrawingPixel(CPoint ptDoc) const
    {
        // Document and view client coordinates coincide only at scroll position zero, and the
        // callers pass positions for scale 100.
        CPoint pt = ptDoc;
        m_pView->ClientToScreen(&pt);
        m_pFrame->ScreenToClient(&pt);
        return PixelAt(pt);
    }
    int InkIn(const CRect& rectFrameClient) const
    {
        int nInk = 0;
        // Right and bottom are exclusive, as in any RECT, so an empty rectangle counts 0.
        for (int y = rectFrameClient.top; y < rectFrameClient.bottom; ++y)
            for (int x = rectFrameClient.left; x < rectFrameClient.right; ++x)
                nInk += IsInk(PixelAt(CPoint(x, y)));
        return nInk;
    }
    size_t ColoursIn(const CRect& rectFrameClient) const
    {
        // The set keeps one entry per distinct colour, so a uniformly filled area gives 1.
        std::set<QRgb> colours;
        for (int y = rectFrameClient.top; y < rectFrameClient.bottom; ++y)
            for (int x = rectFrameClient.left; x < rectFrameClient.right; ++x)
                colours.insert(PixelAt(CPoint(x, y)));
        return colours.size();
    }
    CRect ButtonInFrame(const CToolBar& bar, UINT nID) const
    {
        CRect rect;
        // GetItemRect takes a position in the bar, so the command id is converted first.
        bar.GetItemRect(bar.CommandToIndex(nID), &rect);
        return InFrame(bar, rect);
    }
    static QRgb Rgb(COLORREF color)
    {
        // The two formats order their channels differently: RGB(220, 40, 40) is 0x002828DC as a
        // COLORREF and 0xFFDC2828 as a QRgb.
        return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
    }
    CDemoDoc* Document() const { return m_pView->GetDocument(); }

    // Declared before the session so that it is constructed earlier and destroyed later, covering
    // the session's whole life.
    platform::user::DialogHookScope m_hook;
    CDemoSession m_session;
    // Not deleted by the fixture; the frame is closed through the session in TearDown.
    CDemoFrame* m_pFrame = nullptr;
    CDemoView* m_pView = nullptr;
    QImage m_image;
    CPoint m_ptClientInImage;
};

TEST_F(UiDemoScreenshotTest, MenuBarShowsItsTitlesAtTheTop)
{
    CMenuBar* pMenuBar = m_pFrame->GetMenuBar();
    ASSERT_NE(pMenuBar, nullptr);
    const CRect rectBar = InFrame(*pMenuBar);
    EXPECT_EQ(rectBar.top, 0);
    // The view's right edge serves as the measure of the frame's client width.
    EXPECT_EQ(rectBar.Width(), InFrame(*m_pView).right) << "the bar spans the frame";
    // The ampersands mark the access keys and are part of the text the menu returns.
    const LPCWSTR titles[] = {L"&File", L"&View", L"&Shapes", L"&Help"};
    ASSERT_EQ(pMenuBar->GetItemCount(), static_cast<int>(std::size(titles)));
    int nRight = 0;
    for (int i = 0; i < pMenuBar->GetItemCount(); ++i) {
        WCHAR szTitle[32] = {};
        ::GetMenuStringW(pMenuBar->GetMenu(), static_cast<UINT>(i), szTitle, 32, MF_BYPOSITION);
        EXPECT_STREQ(szTitle, titles[i]);
        CRect rectItem;
        pMenuBar->GetItemRect(i, &rectItem);
        rectItem = InFrame(*pMenuBar, rectItem);
        EXPECT_GT(rectItem.Width(), 10) << i;
        // A low bound that holds for short titles yet fails when only the background is drawn.
        EXPECT_GE(InkIn(rectItem), 15) << "no text drawn for menu title " << i;
        nRight = rectItem.right;
    }
    // Past the last title the bar is bare.
    EXPECT_EQ(InkIn(CRect(nRight + 4, rectBar.top + 2, rectBar.right - 4, rectBar.bottom - 2)), 0);
}

TEST_F(UiDemoScreenshotTest, ToolBarsShowTheirButtonsAndTheComboBoxBelowTheMenu)
{
    const CRect rectMenu = InFrame(*m_pFrame->GetMenuBar());
    const CRect rectMain = InFrame(m_pFrame->m_wndToolBar);
    const CRect rectShapes = InFrame(m_pFrame->m_wndShapeBar);
    EXPECT_TRUE(m_pFrame->m_wndToolBar.IsWindowVisible());
    EXPECT_TRUE(m_pFrame->m_wndShapeBar.IsWindowVisible());
    EXPECT_GE(rectMain.top, rectMenu.bottom);
    EXPECT_LT(rectMain.top, rectMenu.bottom + 8) << "the tool bar sits right below the menu";
    EXPECT_EQ(rectShapes.top, rectMain.top) << "both bars in one row";
    // In whole pixels this means left >= right: the bars may touch, since a right edge is
    // exclusive, but not overlap.
    EXPECT_GT(rectShapes.left, rectMain.right - 1);

    const struct {
        const CToolBar* pBar;
        UINT nID;
        COLORREF color;
    } buttons[] = {
        {&m_pFrame->m_wndToolBar, ID_SHAPE_ELLIPSE, kIconRed},
        {&m_pFrame->m_wndToolBar, ID_SHAPE_RECTANGLE, kIconBlue},
        {&m_pFrame->m_wndToolBar, ID_SHAPE_LINES, kIconGreen},
        {&m_pFrame->m_wndToolBar, ID_SHAPE_TEXT, kIconBlack},
        {&m_pFrame->m_wndToolBar, ID_APP_ABOUT, kIconYellow},
        {&m_pFrame->m_wndShapeBar, ID_SHAPE_RESET, kIconPurple},
    };
    for (const auto& button : buttons) {
        const CRect rect = ButtonInFrame(*button.pBar, button.nID);
        // The exact comparison works because the sample is the centre of the button, where its
        // image has a flat colour.
        EXPECT_EQ(PixelAt(rect.CenterPoint()), Rgb(button.color)) << "button " << button.nID;
    }
    // The shapes' buttons are pressed while their shapes show.
    for (UINT nID = ID_SHAPE_ELLIPSE; nID <= ID_SHAPE_TEXT; ++nID) {
        // The checked bit is set by the view's update handler, which ran during Render.
        const UINT nStyle =
            m_pFrame->m_wndToolBar.GetButtonStyle(m_pFrame->m_wndToolBar.CommandToIndex(nID));
        EXPECT_TRUE(nStyle & TBBS_CHECKED) << nID;
    }

    // The combo box sits in its place on the second bar and shows the first colour.
    const CRect rectCombo = InFrame(m_pFrame->m_wndColor);
    EXPECT_TRUE(m_pFrame->m_wndColor.IsWindowVisible());
    // IntersectRect returns nonzero only for a non-empty overlap; the next two checks then bound
    // the combo box on the left and right.
    EXPECT_TRUE(CRect().IntersectRect(rectCombo, rectShapes));
    EXPECT_GE(rectCombo.left, rectShapes.left);
    EXPECT_LE(rectCombo.right, rectShapes.right);
    EXPECT_EQ(rectCombo.Width(), CDemoFrame::kComboWidth);
    CString strColor;
    m_pFrame->m_wndColor.GetWindowText(strColor);
    EXPECT_EQ(strColor, CString(L"Red"));
    EXPECT_GE(InkIn(rectCombo), 10) << "the combo box shows no text";
}

TEST_F(UiDemoScreenshotTest, StatusBarShowsItsPanesAtTheBottom)
{
    CRect rectClient;
    m_pFrame->GetClientRect(&rectClient);
    const CRect rectBar = InFrame(m_pFrame->m_wndStatusBar);
    // GetClientRect already answers in the frame's client coordinates, so only the bar's rectangle
    // needs converting.
    EXPECT_EQ(rectBar.bottom, rectClient.bottom);
    EXPECT_EQ(rectBar.left, 0);
    EXPECT_EQ(rectBar.right, rectClient.right);
    CStatusBar& bar = m_pFrame->m_wndStatusBar;
    ASSERT_EQ(bar.GetCount(), 4);
    EXPECT_EQ(bar.GetPaneText(0), CString(L"Ready"));
    EXPECT_EQ(bar.GetPaneText(1), CString(L"4 shapes"));
    // Only the first two of the four panes are checked for text.
    for (int i = 0; i < 2; ++i) {
        CRect rectPane;
        bar.GetItemRect(i, &rectPane);
        EXPECT_GE(InkIn(InFrame(bar, rectPane)), 15) << "pane " << i << " shows no text";
    }
}

TEST_F(UiDemoScreenshotTest, DockingBarHoldsItsControlsAtTheLeft)
{
    CControlsBar& bar = m_pFrame->m_wndControlsBar;
    const CRect rectBar = InFrame(bar);
    const CRect rectStatus = InFrame(m_pFrame->m_wndStatusBar);
    const CRect rectTools = InFrame(m_pFrame->m_wndToolBar);
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_LE(rectBar.left, 2);
    EXPECT_GE(rectBar.top, rectTools.bottom);
    EXPECT_LE(rectBar.bottom, rectStatus.top);
    EXPECT_GT(rectBar.Height(), 300) << "docked, the bar spans the frame's height";
    // The width is exact because docking uses a constant, while the height depends on what the
    // other bars leave.
    EXPECT_EQ(rectBar.Width(), CControlsBar::kDockedWidth);

    CWnd* controls[] = {&bar.m_wndReset, &bar.m_wndShowText, &bar.m_wndCaption, &bar.m_wndScale,
                        &bar.m_wndShapes};
    // Starting from the bar's own top makes the first control sit strictly below that edge.
    int nTop = rectBar.top;
    for (CWnd* pControl : controls) {
        const CRect rect = InFrame(*pControl);
        EXPECT_TRUE(pControl->IsWindowVisible());
        // PtInRect excludes the right and bottom edges, so the far corner is compared with <=
        // instead; a control may end exactly where the bar does.
        EXPECT_TRUE(rectBar.PtInRect(rect.TopLeft()) && rect.right <= rectBar.right &&
                    rect.bottom <= rectBar.bottom)
            << "control " << pControl->GetDlgCtrlID() << " outside the bar";
        EXPECT_GT(rect.top, nTop) << "controls stacked top to bottom";
        // More than two colours are required, because a bare face with a plain border would
        // already show two.
        EXPECT_GT(ColoursIn(rect), 2u) << "control " << pControl->GetDlgCtrlID() << " blank";
        nTop = rect.top;
    }
    // The controls show the document: the text shown, its caption, the scale.
    EXPECT_EQ(bar.m_wndShowText.GetCheck(), BST_CHECKED);
    CString strCaption;
    bar.m_wndCaption.GetWindowText(strCaption);
    // Compared with the document and not with a literal, so the default caption can change freely.
    EXPECT_EQ(strCaption, Document()->GetCaption());
    EXPECT_EQ(bar.m_wndScale.GetPos(), 100);
    EXPECT_EQ(bar.m_wndShapes.GetCount(), kShapeCount);
    EXPECT_GE(InkIn(InFrame(bar.m_wndShapes)), 40) << "the list shows no items";
}

TEST_F(UiDemoScreenshotTest, ViewDrawsTheShapesBesideTheDockingBar)
{
    const CRect rectView = InFrame(*m_pView);
    const CRect rectBar = InFrame(m_pFrame->m_wndControlsBar);
    EXPECT_GE(rectView.left, rectBar.right);
    // Up to 4 pixels are allowed between the bar and the view's window.
    EXPECT_LE(rectView.left, rectBar.right + 4);
    EXPECT_LE(rectView.bottom, InFrame(m_pFrame->m_wndStatusBar).top);

    EXPECT_EQ(DrawingPixel(ShapeBounds(Shape::Ellipse, 100).CenterPoint()), Rgb(kEllipseRed));
    EXPECT_EQ(DrawingPixel(ShapeBounds(Shape::Rectangle, 100).CenterPoint()), Rgb(kRectangleColor));
    POINT points[kLinePoints];
    LinePoints(100, points);
    // The midpoint of the first segment, ((40 + 120) / 2, (260 + 200) / 2) = (80, 230), is well
    // covered by the 5-pixel pen.
    const CPoint ptOnLine((points[0].x + points[1].x) / 2, (points[0].y + points[1].y) / 2);
    EXPECT_EQ(DrawingPixel(ptOnLine), Rgb(kLinesColor));
    // The shapes end at x = 400, so this point shows bare paper.
    EXPECT_EQ(DrawingPixel(CPoint(600, 100)), Rgb(kPaperColor));
    // The caption's glyphs: ink inside the text's place, none below it.
    CRect rectText = ShapeBounds(Shape::Text, 100);
    CPoint ptText = rectText.TopLeft();
    m_pView->ClientToScreen(&ptText);
    m_pFrame->ScreenToClient(&ptText);
    // Moves the rectangle by the distance its top-left corner travelled in the conversion; the
    // size stays as it was.
    rectText.OffsetRect(ptText - rectText.TopLeft());
    EXPECT_GE(InkIn(rectText), 100) << "no caption drawn";
    // The text's place ends at y = 330, so this strip covers document rows 350 to 390, where
    // nothing is drawn.
    EXPECT_EQ(
        InkIn(CRect(rectText.left, rectText.bottom + 20, rectText.right, rectText.bottom + 60)), 0);
}

TEST_F(UiDemoScreenshotTest, CommandsAndControlsChangeWhatTheNextImageShows)
{
    // The view's command hides the ellipse; its update handler releases the button.
    m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SHAPE_ELLIPSE, 0), 0);
    // The colour combo box and the docking bar's check box, as the user would change them.
    m_pFrame->m_wndColor.SetCurSel(2);
    // SetCurSel sends no notification, so the selection change is sent by hand to the bar, as a
    // user's choice would cause.
    m_pFrame->m_wndShapeBar.SendMessage(WM_COMMAND, MAKEWPARAM(ID_SHAPE_COLOR, CBN_SELCHANGE),
                                        reinterpret_cast<LPARAM>(m_pFrame->m_wndColor.m_hWnd));
    CControlsBar& bar = m_pFrame->m_wndControlsBar;
    bar.m_wndShowText.SetCheck(BST_UNCHECKED);
    // SetCheck is silent in the same way; without this message the document would not learn of the
    // change.
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DEMO_CHECK, BN_CLICKED),
                    reinterpret_cast<LPARAM>(bar.m_wndShowText.m_hWnd));
    // Runs the update handlers as well as the repaint; the button and pane checks below rely on
    // both.
    Render();

    // With the ellipse hidden, the paper filled by OnDraw shows at its centre.
    EXPECT_EQ(DrawingPixel(ShapeBounds(Shape::Ellipse, 100).CenterPoint()), Rgb(kPaperColor));
    EXPECT_EQ(DrawingPixel(ShapeBounds(Shape::Rectangle, 100).CenterPoint()), Rgb(kRectangleColor));
    CRect rectText = ShapeBounds(Shape::Text, 100);
    CPoint ptText = rectText.TopLeft();
    m_pView->ClientToScreen(&ptText);
    m_pFrame->ScreenToClient(&ptText);
    rectText.OffsetRect(ptText - rectText.TopLeft());
    EXPECT_EQ(InkIn(rectText), 0) << "the caption is still drawn";
    EXPECT_FALSE(m_pFrame->m_wndToolBar.GetButtonStyle(
                     m_pFrame->m_wndToolBar.CommandToIndex(ID_SHAPE_ELLIPSE)) &
                 TBBS_CHECKED);
    // The ellipse and the text are hidden, which leaves 4 - 2 = 2.
    EXPECT_EQ(m_pFrame->m_wndStatusBar.GetPaneText(1), CString(L"2 shapes"));
    EXPECT_EQ(Document()->GetColorIndex(), 2);

    // Reset from the second tool bar brings everything back, the ellipse in its first colour.
    m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SHAPE_RESET, 0), 0);
    Render();
    // The red fill proves two things at once: the ellipse is shown again, and its colour went back
    // from index 2 to the first.
    EXPECT_EQ(DrawingPixel(ShapeBounds(Shape::Ellipse, 100).CenterPoint()), Rgb(kEllipseRed));
    // The test set the combo box and check box directly, so these checks show that the controls
    // follow the document back after a reset.
    EXPECT_EQ(m_pFrame->m_wndColor.GetCurSel(), 0);
    EXPECT_EQ(bar.m_wndShowText.GetCheck(), BST_CHECKED);
    EXPECT_EQ(m_pFrame->m_wndStatusBar.GetPaneText(1), CString(L"4 shapes"));
}

} // namespace
} // namespace uidemo
