// Painting: WM_PAINT generation, the paint DC's clipping, erasing, window images with children,
// regions and layered windows, drawing from another thread.
#include "WindowTestSupport.h"

#include "peer/PeerManager.h"
#include "user/Peer.h"
#include "user/WindowImage.h"

#include <QImage>
#include <QWidget>

#include <atomic>

using namespace user_test;

namespace {

class PaintTest : public UserTest {
protected:
    // Draws through GetDC, outside WM_PAINT, and leaves the update region as it is. Without an
    // area the whole client area is filled; a border is not touched.
    static void Fill(HWND hwnd, COLORREF colour, const RECT* area = nullptr)
    {
        HDC hdc = GetDC(hwnd);
        RECT rect{};
        GetClientRect(hwnd, &rect);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(hdc, area ? area : &rect, brush);
        DeleteObject(brush);
        ReleaseDC(hwnd, hdc);
    }
    // COLORREF keeps red in the lowest byte and QRgb in the third, so the parts are taken over one
    // by one: RGB(255, 0, 0) is 0x000000FF and becomes 0xFFFF0000.
    static QRgb Rgb(COLORREF colour)
    {
        return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    }
    // The alpha is forced to opaque so that only colours are compared. Where transparency matters
    // the tests read the pixel directly.
    static QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; }
};

TEST_F(PaintTest, PaintComesOnceAfterThePostedMessagesForAllInvalidations)
{
    HWND hwnd = Make(kLogClass, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    std::vector<RECT> painted;
    SetHandler(hwnd, [&](HWND h, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT ps{};
        // BeginPaint validates the window. Without it WM_PAINT would be produced again and again.
        BeginPaint(h, &ps);
        painted.push_back(ps.rcPaint);
        EndPaint(h, &ps);
        return 0;
    });
    // The paint from showing the window is taken first and then forgotten, so what follows starts
    // with nothing to paint.
    PumpUntil([&] { return !GetUpdateRect(hwnd, nullptr, FALSE); });
    painted.clear();
    Log().Clear();
    RECT a{10, 10, 20, 20};
    RECT b{30, 40, 50, 60};
    // The posted messages are mixed in between the invalidations to show that the paint waits for
    // both, and one area is given twice to show that it adds nothing.
    InvalidateRect(hwnd, &a, FALSE);
    PostMessageW(hwnd, WM_USER, 0, 0);
    InvalidateRect(hwnd, &b, FALSE);
    InvalidateRect(hwnd, &a, FALSE);
    PostMessageW(hwnd, WM_USER, 0, 0);
    PumpFor(50ms);
    EXPECT_EQ(Log().Of({WM_USER, WM_PAINT}, hwnd), (std::vector<UINT>{WM_USER, WM_USER, WM_PAINT}));
    ASSERT_EQ(painted.size(), 1u);
    // rcPaint is the box around both areas: (10,10)-(20,20) and (30,40)-(50,60) give
    // (10,10)-(50,60).
    EXPECT_EQ(painted[0].left, 10);
    EXPECT_EQ(painted[0].top, 10);
    EXPECT_EQ(painted[0].right, 50);
    EXPECT_EQ(painted[0].bottom, 60);
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));
}

TEST_F(PaintTest, PaintDcIsClippedToTheUpdateRegionAndErasesWithTheClassBrush)
{
    HWND hwnd = Make(kDblClass, WS_POPUP | WS_VISIBLE, 0, 0, 60, 40);
    SetHandler(hwnd, [](HWND h, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT ps{};
        HDC hdc = BeginPaint(h, &ps);
        RECT all{0, 0, 60, 40};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        // fErase is still set if the background was not erased. Red therefore appears only when
        // the class brush has done its work.
        if (!ps.fErase)
            FillRect(hdc, &all, red); // everything, but only the update region takes it
        DeleteObject(red);
        EndPaint(h, &ps);
        return 0;
    });
    PumpUntil([&] { return !GetUpdateRect(hwnd, nullptr, FALSE); });
    // A blue ground drawn outside WM_PAINT makes visible any pixel that the later paint changes
    // beyond its region.
    Fill(hwnd, RGB(0, 0, 255));
    RECT part{10, 5, 20, 15};
    InvalidateRect(hwnd, &part, TRUE); // erased white by the class brush first, then painted
    PumpUntil([&] { return !GetUpdateRect(hwnd, nullptr, FALSE); });
    EXPECT_EQ(Log().Count(hwnd, WM_ERASEBKGND) >= 1, true);
    QImage image = platform::user::CaptureWindowImage(hwnd);
    ASSERT_EQ(image.size(), QSize(60, 40));
    // The right and bottom edges do not belong to the area: (10,5) and (19,14) are its first and
    // last pixels, while 20 and 9 lie just outside.
    EXPECT_EQ(At(image, 10, 5), Rgb(RGB(255, 0, 0)));
    EXPECT_EQ(At(image, 19, 14), Rgb(RGB(255, 0, 0)));
    EXPECT_EQ(At(image, 20, 14), Rgb(RGB(0, 0, 255)));
    EXPECT_EQ(At(image, 9, 5), Rgb(RGB(0, 0, 255)));
}

TEST_F(PaintTest, WindowImageHoldsChildrenAtTheirPlaceAndThePeerShowsTheSame)
{
    // The one-pixel border on each side leaves a client area of 100 by 80 starting at (1,1), hence
    // the 1 added to the client positions below.
    HWND parent = Make(kLogClass, WS_POPUP | WS_VISIBLE | WS_BORDER, 40, 30, 102, 82);
    HWND child = Make(kLogClass, WS_CHILD | WS_VISIBLE, 10, 20, 30, 20, parent, 1);
    HWND hidden = Make(kLogClass, WS_CHILD, 50, 20, 30, 20, parent, 2);
    // Pending paints must be over before the fills, or they could draw over them.
    PumpFor(20ms);
    Fill(parent, RGB(0, 200, 0));
    Fill(child, RGB(200, 0, 0));
    Fill(hidden, RGB(0, 0, 200));
    QImage image = platform::user::CaptureWindowImage(parent);
    ASSERT_EQ(image.size(), QSize(102, 82));
    EXPECT_EQ(At(image, 0, 0), Rgb(GetSysColor(COLOR_WINDOWFRAME))); // WS_BORDER
    EXPECT_EQ(At(image, 1, 1), qRgb(0, 200, 0));
    EXPECT_EQ(At(image, 1 + 10, 1 + 20), qRgb(200, 0, 0));
    // The child covers 10 to 39 across and 20 to 39 down in the parent's client area, so this is
    // its last pixel and the next check is one step beyond it.
    EXPECT_EQ(At(image, 1 + 39, 1 + 39), qRgb(200, 0, 0));
    EXPECT_EQ(At(image, 1 + 40, 1 + 20), qRgb(0, 200, 0));
    EXPECT_EQ(At(image, 1 + 55, 1 + 25), qRgb(0, 200, 0)); // hidden child not shown

    // The Qt peer shows what the table says.
    QWidget* peer = platform::user::PeerWidget(parent);
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(peer->isVisible());
    EXPECT_EQ(peer->geometry(), QRect(40, 30, 102, 82));
    QImage shown = peer->grab().toImage();
    EXPECT_EQ(At(shown, 1, 1), qRgb(0, 200, 0));
    EXPECT_EQ(At(shown, 11, 21), qRgb(200, 0, 0));
    EXPECT_EQ(At(shown, 56, 26), qRgb(0, 200, 0));
}

TEST_F(PaintTest, DrawingFromAnotherThreadReachesThePeerCoalesced)
{
    HWND hwnd = Make(kLogClass, WS_POPUP | WS_VISIBLE, 0, 0, 64, 48);
    QWidget* peer = platform::user::PeerWidget(hwnd);
    ASSERT_NE(peer, nullptr);
    std::thread capture([&] {
        // Each row gets its own shade, so a lost update shows: row 0 has red 0 and row 19 has red
        // 190.
        for (int i = 0; i < 20; ++i) {
            RECT row{0, i, 64, i + 1};
            Fill(hwnd, RGB(10 * i, 0, 255), &row);
        }
    });
    capture.join();
    // The drawing was done on the other thread, but the widget belongs to this one and takes the
    // changes over while this thread pumps.
    PumpFor(20ms);
    QImage shown = peer->grab().toImage();
    EXPECT_EQ(At(shown, 5, 19), qRgb(190, 0, 255));
    EXPECT_EQ(At(shown, 5, 0), qRgb(0, 0, 255));
}

TEST_F(PaintTest, RegionMasksTheWindowAndItsPeer)
{
    HWND hwnd = Make(kLogClass, WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
    Fill(hwnd, RGB(255, 255, 0));
    // The system owns the region after this call, so it is not deleted here.
    SetWindowRgn(hwnd, CreateRectRgn(10, 10, 30, 30), TRUE);
    QImage image = platform::user::CaptureWindowImage(hwnd);
    // Read without At(), since the alpha itself is the point: 0 outside the region, and full in
    // the check below because qRgb sets it to 255.
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0);
    EXPECT_EQ(image.pixel(15, 15), qRgb(255, 255, 0));
    QWidget* peer = platform::user::PeerWidget(hwnd);
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(peer->mask().contains(QPoint(15, 15)));
    EXPECT_FALSE(peer->mask().contains(QPoint(5, 5)));
    // The window sits at the screen's origin, so screen and window positions are the same. Hit
    // testing must leave out what the region cuts off.
    EXPECT_EQ(WindowFromPoint({5, 5}) == hwnd, false);
    EXPECT_EQ(WindowFromPoint({15, 15}), hwnd);
}

TEST_F(PaintTest, LayeredColourKeyShowsTheWindowBelowThroughAndPassesThePointer)
{
    const COLORREF key = RGB(255, 157, 0);
    HWND video = Make(kLogClass, WS_POPUP | WS_VISIBLE, 500, 400, 80, 60);
    Fill(video, RGB(0, 128, 0));
    // The overlay covers exactly the same place as the window below it, so each pixel checked has
    // both under it.
    HWND overlay = Make(kLogClass, WS_POPUP | WS_VISIBLE, 500, 400, 80, 60, nullptr, 0,
                        WS_EX_LAYERED | WS_EX_TOPMOST);
    // With LWA_COLORKEY alone the alpha argument is not used; pixels of the key colour vanish and
    // the others stay opaque.
    ASSERT_TRUE(SetLayeredWindowAttributes(overlay, key, 255, LWA_COLORKEY));
    Fill(overlay, key);
    RECT mark{20, 20, 30, 30};
    Fill(overlay, RGB(255, 0, 0), &mark);
    // The image starts at the captured rectangle's corner, so its pixel (5,5) is the screen point
    // (505,405).
    QImage screen = platform::user::CaptureScreenImage(RECT{500, 400, 580, 460});
    EXPECT_EQ(At(screen, 5, 5), qRgb(0, 128, 0));   // key colour: the video shows through
    EXPECT_EQ(At(screen, 25, 25), qRgb(255, 0, 0)); // drawn overlay pixels stay
    PumpFor(20ms);
    QWidget* peer = platform::user::PeerWidget(overlay);
    ASSERT_NE(peer, nullptr);
    EXPECT_FALSE(peer->mask().contains(QPoint(5, 5)));
    EXPECT_TRUE(peer->mask().contains(QPoint(25, 25)));
    // The pointer passes through the key colour to the window below, not through the mark.
    EXPECT_EQ(WindowFromPoint({505, 405}), video);
    EXPECT_EQ(WindowFromPoint({525, 425}), overlay);

    // Setting only LWA_ALPHA switches the colour key off, so the area filled with the key colour
    // is now blended like the rest.
    SetLayeredWindowAttributes(overlay, 0, 128, LWA_ALPHA);
    screen = platform::user::CaptureScreenImage(RECT{500, 400, 580, 460});
    QRgb blended = screen.pixel(5, 5);
    // At 128 of 255 the overlay counts about half: red 255 over 0 gives 128, and green 157 over
    // 128 gives about 78 + 64 = 142. The tolerance allows for rounding.
    EXPECT_NEAR(qRed(blended), 128, 3);
    EXPECT_NEAR(qGreen(blended), 157 / 2 + 64, 3);
}

// The peer's mask is brought up to date over each drawing's damage only; after every drawing it
// covers exactly the pixels of the overlay without the key, at the edges too, and after the
// key colour changes.
TEST_F(PaintTest, ColourKeyMaskFollowsEveryDrawing)
{
    COLORREF key = RGB(255, 157, 0);
    HWND overlay = Make(kLogClass, WS_POPUP | WS_VISIBLE, 500, 400, 41, 31, nullptr, 0,
                        WS_EX_LAYERED | WS_EX_TOPMOST);
    ASSERT_TRUE(SetLayeredWindowAttributes(overlay, key, 255, LWA_COLORKEY));
    auto maskIsTheDrawnPixels = [&] {
        // The peer is looked up on every try; while there is none the condition is false and the
        // pumping goes on.
        QWidget* peer = platform::user::PeerWidget(overlay);
        if (!peer)
            return false;
        const QImage image = platform::user::CaptureWindowImage(overlay);
        const QRegion mask = peer->mask();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Compares in both directions, so a masked pixel that should be visible fails just
                // like a visible one that should be masked.
                if (mask.contains(QPoint(x, y)) != (qAlpha(image.pixel(x, y)) != 0))
                    return false;
            }
        }
        return true;
    };
    struct Drawing {
        RECT area;
        COLORREF colour;
    };
    const COLORREF red = RGB(255, 0, 0);
    // Each drawing goes on top of the ones before. They include the two single corner pixels of
    // the 41 by 31 window, strips along its edges, and key colour that cuts into or through what
    // was drawn.
    const Drawing drawings[] = {
        {{0, 0, 41, 31}, key},  {{0, 0, 1, 1}, red},   {{40, 30, 41, 31}, red},
        {{3, 2, 20, 9}, red},   {{5, 4, 8, 30}, key},  {{0, 10, 41, 11}, red},
        {{39, 0, 41, 31}, red}, {{0, 0, 41, 31}, red}, {{10, 10, 31, 21}, key},
    };
    for (const Drawing& d : drawings) {
        Fill(overlay, d.colour, &d.area);
        // The mask follows while messages are pumped, so the condition is tried repeatedly rather
        // than once after the fill.
        EXPECT_TRUE(PumpUntil(maskIsTheDrawnPixels))
            << d.area.left << "," << d.area.top << " to " << d.area.right << "," << d.area.bottom;
    }
    // Nothing is drawn after this change. The red area turns transparent, and the hole last drawn
    // in the old key colour, (10,10)-(31,21), becomes the only visible part, so the whole mask
    // must be worked out anew.
    key = red;
    ASSERT_TRUE(SetLayeredWindowAttributes(overlay, key, 255, LWA_COLORKEY));
    EXPECT_TRUE(PumpUntil(maskIsTheDrawnPixels)) << "after the key changed";
}

// An overlay made topmost after its creation stays above the other windows on the screen too.
TEST_F(PaintTest, ATopLevelMadeTopmostLaterKeepsAboveOnTheScreen)
{
    HWND overlay = Make(kLogClass, WS_POPUP | WS_VISIBLE, 500, 400, 80, 60);
    SetWindowPos(overlay, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    auto onTop = [&] {
        QWidget* peer = platform::user::PeerWidget(overlay);
        // Visibility is checked along with the flag because Qt hides a widget when its window
        // flags change, until it is shown again.
        return peer && peer->isVisible() && peer->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    };
    EXPECT_TRUE(PumpUntil(onTop));
    // The way back is checked too: the flag must go and the window must still be shown.
    SetWindowPos(overlay, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(PumpUntil([&] {
        QWidget* peer = platform::user::PeerWidget(overlay);
        return peer && peer->isVisible() && !peer->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    }));
}

TEST_F(PaintTest, RedrawWindowUpdateNowPaintsTheTreeBeforeReturning)
{
    HWND parent = Make(kDblClass, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 60, 60);
    HWND child = Make(kDblClass, WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, parent, 1);
    // Both windows must have nothing left to paint, or old invalidations would add messages to the
    // counts below.
    PumpUntil([&] {
        return !GetUpdateRect(parent, nullptr, FALSE) && !GetUpdateRect(child, nullptr, FALSE);
    });
    Log().Clear();
    // The log is read right after the call without pumping, so the messages in it were handled
    // before RedrawWindow returned.
    RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // No window is given, so a message to the child would show up in this list as well.
    EXPECT_EQ(Log().Of({WM_ERASEBKGND, WM_PAINT}),
              (std::vector<UINT>{WM_ERASEBKGND, WM_PAINT})); // the clipping parent alone
    Log().Clear();
    // The area overlaps the child, which starts at (5,5), so with RDW_ALLCHILDREN both windows
    // have something to paint.
    RECT part{0, 0, 10, 10};
    RedrawWindow(parent, &part, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(Log().Count(parent, WM_PAINT), 1u);
    EXPECT_EQ(Log().Count(child, WM_PAINT), 1u); // (5,5)-(10,10) of the parent is the child's
    EXPECT_EQ(Log().Count(child, WM_ERASEBKGND), 1u);
    EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));
}

// Without RDW_ALLCHILDREN or RDW_NOCHILDREN the children of a parent without WS_CLIPCHILDREN
// are invalidated with it, down to a window with that style; hidden children are left alone.
struct ChildrenCase {
    const char* name;
    DWORD parentStyle;
    DWORD middleStyle;
    // Chooses InvalidateRect in place of RedrawWindow; flags is then unused and stays 0 in those
    // cases.
    bool viaInvalidateRect;
    UINT flags;
    // The two expected results: whether the middle window, and the one inside it, have something
    // to paint after the call.
    bool middleInvalid;
    bool innerInvalid;
};

void PrintTo(const ChildrenCase& c, std::ostream* os)
{
    *os << c.name;
}

// Takes the drawing helpers from PaintTest and adds the parameter, so one test body serves all the
// cases.
class PaintChildrenTest : public PaintTest, public ::testing::WithParamInterface<ChildrenCase> {};

TEST_P(PaintChildrenTest, TheParentsStyleDecidesWhichChildrenAreInvalidated)
{
    const ChildrenCase& c = GetParam();
    HWND parent = Make(kLogClass, WS_POPUP | WS_VISIBLE | c.parentStyle, 0, 0, 60, 60);
    HWND middle = Make(kLogClass, WS_CHILD | WS_VISIBLE | c.middleStyle, 5, 5, 40, 40, parent, 1);
    // The window is a grandchild of the parent, which shows whether an invalidation goes on below
    // the middle window or stops there.
    HWND inner = Make(kLogClass, WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, middle, 2);
    HWND hidden = Make(kLogClass, WS_CHILD, 30, 30, 5, 5, parent, 3);
    PumpUntil([&] {
        return !GetUpdateRect(parent, nullptr, FALSE) && !GetUpdateRect(middle, nullptr, FALSE) &&
               !GetUpdateRect(inner, nullptr, FALSE);
    });
    // Pumping would never use up an update region left from its creation, and the last check would
    // then blame the call under test.
    ValidateRect(hidden, nullptr); // a hidden window is never painted
    if (c.viaInvalidateRect)
        InvalidateRect(parent, nullptr, TRUE);
    else
        RedrawWindow(parent, nullptr, nullptr, c.flags);
    EXPECT_TRUE(GetUpdateRect(parent, nullptr, FALSE));
    EXPECT_EQ(GetUpdateRect(middle, nullptr, FALSE) != FALSE, c.middleInvalid);
    EXPECT_EQ(GetUpdateRect(inner, nullptr, FALSE) != FALSE, c.innerInvalid);
    // RDW_ALLCHILDREN is left out of this check, as the rule about hidden children covers only the
    // calls without it. The InvalidateRect cases have flags 0 and are included.
    if (!(c.flags & RDW_ALLCHILDREN)) {
        EXPECT_FALSE(GetUpdateRect(hidden, nullptr, FALSE));
    }
}

// The function at the end makes the case's name part of the test's name, so names must be unique
// and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Styles, PaintChildrenTest,
    ::testing::Values(
        ChildrenCase{"InvalidateRectClippingParent", WS_CLIPCHILDREN, 0, true, 0, false, false},
        ChildrenCase{"InvalidateRectPlainTree", 0, 0, true, 0, true, true},
        ChildrenCase{"InvalidateRectStopsAtAClippingChild", 0, WS_CLIPCHILDREN, true, 0, true,
                     false},
        ChildrenCase{"RedrawPlainTree", 0, 0, false, RDW_INVALIDATE, true, true},
        ChildrenCase{"RedrawNoChildren", 0, 0, false, RDW_INVALIDATE | RDW_NOCHILDREN, false,
                     false},
        ChildrenCase{"RedrawAllChildrenOfAClippingParent", WS_CLIPCHILDREN, WS_CLIPCHILDREN, false,
                     RDW_INVALIDATE | RDW_ALLCHILDREN, true, true}),
    [](const ::testing::TestParamInfo<ChildrenCase>& param) { return param.param.name; });

TEST_F(PaintTest, ScrollingMovesThePixelsAndInvalidatesWhatItUncovers)
{
    HWND hwnd = Make(kLogClass, WS_POPUP | WS_VISIBLE, 0, 0, 40, 20);
    // The update region must be empty before the scroll, since it is expected to hold only the
    // uncovered strip afterwards.
    PumpUntil([&] { return !GetUpdateRect(hwnd, nullptr, FALSE); });
    Fill(hwnd, RGB(0, 0, 255));
    RECT left{0, 0, 10, 20};
    Fill(hwnd, RGB(255, 0, 0), &left);
    RECT uncovered{};
    // Without rectangles the whole client area moves, here 15 pixels to the right. SW_INVALIDATE
    // adds the uncovered strip to the update region, besides reporting it in the rectangle.
    ScrollWindowEx(hwnd, 15, 0, nullptr, nullptr, nullptr, &uncovered, SW_INVALIDATE);
    QImage image = platform::user::CaptureWindowImage(hwnd);
    // The red strip moved from columns 0 to 9 to columns 15 to 24. Column 25 shows the blue that
    // was at column 10.
    EXPECT_EQ(At(image, 15, 5), qRgb(255, 0, 0));
    EXPECT_EQ(At(image, 24, 5), qRgb(255, 0, 0));
    EXPECT_EQ(At(image, 25, 5), qRgb(0, 0, 255));
    EXPECT_EQ(uncovered.left, 0);
    EXPECT_EQ(uncovered.right, 15);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
    EXPECT_EQ(update.right, 15);
}

TEST_F(PaintTest, OwnDcKeepsItsStateAcrossGetDc)
{
    // A window of a class with its own DC keeps one for life, so releasing it does not reset the
    // text colour; a DC from the common pool would come back with default settings.
    HWND hwnd = Make(L"UserTestLogOwnDC", WS_POPUP, 0, 0, 10, 10);
    HDC first = GetDC(hwnd);
    SetTextColor(first, RGB(1, 2, 3));
    ReleaseDC(hwnd, first);
    HDC second = GetDC(hwnd);
    EXPECT_EQ(second, first);
    EXPECT_EQ(GetTextColor(second), RGB(1, 2, 3));
    EXPECT_EQ(WindowFromDC(second), hwnd);
    ReleaseDC(hwnd, second);
}

} // namespace
