// The colour button and its popup through window messages, as a dialog sees them: the messages
// of every way a popup can end, the popup's cells and boxes, and the button's face by pixels.
#include "CColorButton.h"
#include "CColorGridPopup.h"
#include "ControlsTestSupport.h"
#include "LumivueMessages.h"

#include "testsupport/MessagePump.h"

#include "win32/commdlg.h"
#include "win32/input.h"
#include "win32/syscolor.h"

#include <gtest/gtest.h>

namespace controlstest {
namespace {

using namespace appcontrols;
using platform::user::CommonDialogResult;
using platform::user::ShownDialog;
using platform::user::ShownKind;

// Drives a colour button in a host dialog that records the notifications it gets. Open clicks the
// button and finds the popup by its window class, Run turns a step into the window message a
// user's action would cause, and the tests compare the recorded messages, the button's colour or
// captured pixels with what is expected. A popup has to be gone before the next one opens, because
// the lookup by class could otherwise find the old one. The popup ends itself during some steps,
// so a test keeps the window handle and asks that before it goes on.
constexpr int kButtonId = 1064;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kPicked = RGB(12, 34, 56);

class CColorHostDlg : public CRecordingDialog {
public:
    CColorHostDlg()
        : CRecordingDialog(kColorDialog, WM_COLORBUTTON_SELCHANGE, WM_COLORBUTTON_SELENDCANCEL)
    {}
    CColorButton m_button;
    // The value exchanged with the button; the initial data exchange passes red to it.
    COLORREF m_color = kRed;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        // Attaches m_button to the control before the colour is exchanged, since the colour is
        // kept by the button object and not by the plain window.
        DDX_Control(pDX, kButtonId, m_button);
        DDX_ColorButton(pDX, kButtonId, m_color);
    }
};

// One user action on the popup. The meaning of cell depends on the kind, and vk counts for Key
// alone.
struct Step {
    enum Kind { Move, Release, Key, Deactivate } kind;
    int cell = 0; // Move: the cell or box to go over; Release: 1 inside, 0 outside
    UINT vk = 0;
};

Step MoveTo(int cell)
{
    return Step{Step::Move, cell, 0};
}
Step ReleaseInside()
{
    return Step{Step::Release, 1, 0};
}
Step ReleaseOutside()
{
    return Step{Step::Release, 0, 0};
}
Step Press(UINT vk)
{
    return Step{Step::Key, 0, vk};
}
Step Deactivate()
{
    return Step{Step::Deactivate, 0, 0};
}

// The expected notifications all carry a colour and the button's id, so a record differs in the
// message and the colour.
RecordedMessage Msg(UINT message, COLORREF color)
{
    return RecordedMessage{message, color, kButtonId};
}

class ColorButtonTest : public DialogTest<CColorHostDlg, kColorDialog> {
protected:
    // A failed ASSERT leaves a test with its popup still open. It is destroyed before the dialog
    // goes, so that the next test does not find it by its class.
    void TearDown() override
    {
        if (HWND popup = ::FindWindowW(CColorGridPopup::kClassName, nullptr))
            ::DestroyWindow(popup);
        DialogTest::TearDown();
    }

    // BM_CLICK is sent, not posted, so the popup is already up when the call returns. The result
    // is null if none opened, which the callers assert against.
    CColorGridPopup* Open()
    {
        m_dlg.m_button.SendMessage(BM_CLICK);
        return Popup();
    }
    // Looks in the permanent handle map, which holds the real C++ object. FromHandle could return
    // a temporary CWnd instead, and the cast would then be wrong.
    static CColorGridPopup* Popup()
    {
        return static_cast<CColorGridPopup*>(
            CWnd::FromHandlePermanent(::FindWindowW(CColorGridPopup::kClassName, nullptr)));
    }
    // Sends one step straight to the popup, without moving the pointer or the focus. The step may
    // destroy the popup, so nothing is read from it after the message.
    static void Run(CColorGridPopup* pPopup, const Step& step)
    {
        const ColorGridLayout& layout = pPopup->GetLayout();
        // For a release, cell is 1 or 0 and gives an ordinary cell. ReleaseInside therefore lets
        // go over cell 1 wherever the pointer went before, and the tests expect the popup to take
        // its current cell, for example 13 after MoveTo(13), and not the one under the release.
        CRect rect = step.cell == kDefaultBox  ? CRect(layout.defaultBox)
                     : step.cell == kCustomBox ? CRect(layout.customBox)
                                               : CRect(layout.CellRect(step.cell));
        const CPoint centre = rect.CenterPoint();
        switch (step.kind) {
        case Step::Move:
            pPopup->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
            break;
        case Step::Release:
            // Negative client coordinates lie outside the popup. It can get such a release because
            // it holds the mouse capture.
            pPopup->SendMessage(WM_LBUTTONUP, 0,
                                step.cell ? MAKELPARAM(centre.x, centre.y) : MAKELPARAM(-20, -20));
            break;
        case Step::Key:
            pPopup->SendMessage(WM_KEYDOWN, step.vk, 0);
            break;
        case Step::Deactivate:
            // FALSE in wParam says that the application is losing activation.
            pPopup->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
            break;
        }
    }
};

// A popup reports its opening, a change for each cell gone over, its closing and then OK or
// cancel. After OK one more change follows if the colour differs from the one at opening: red to
// blue gives five messages, blue to blue four. Closing by Escape, by a release outside or by
// deactivation carries the opening colour.
TEST_F(ColorButtonTest, EveryEndOfThePopupReportsOnceInOrder)
{
    struct Case {
        const char* what;
        COLORREF initial;
        int track;
        std::vector<Step> steps;
        std::vector<RecordedMessage> expected;
        COLORREF finalColor;
    };
    // Cell 13 is blue, and the right arrow goes from there to cell 14. The last row has a release
    // after the deactivation, to be skipped if the popup has ended as expected.
    const Case cases[] = {
        {"another colour chosen",
         kRed,
         0,
         {MoveTo(13), ReleaseInside()},
         {Msg(WM_COLORBUTTON_POPUPOPEN, kRed), Msg(WM_COLORBUTTON_SELCHANGE, kBlue),
          Msg(WM_COLORBUTTON_POPUPCLOSED, kBlue), Msg(WM_COLORBUTTON_SELENDOK, kBlue),
          Msg(WM_COLORBUTTON_SELCHANGE, kBlue)},
         kBlue},
        {"the same colour chosen again",
         kBlue,
         0,
         {MoveTo(13), ReleaseInside()},
         {Msg(WM_COLORBUTTON_POPUPOPEN, kBlue), Msg(WM_COLORBUTTON_SELCHANGE, kBlue),
          Msg(WM_COLORBUTTON_POPUPCLOSED, kBlue), Msg(WM_COLORBUTTON_SELENDOK, kBlue)},
         kBlue},
        {"the automatic box chosen with Enter",
         kRed,
         0,
         {MoveTo(kDefaultBox), Press(VK_RETURN)},
         {Msg(WM_COLORBUTTON_POPUPOPEN, kRed), Msg(WM_COLORBUTTON_SELCHANGE, kAutomaticColor),
          Msg(WM_COLORBUTTON_POPUPCLOSED, kAutomaticColor),
          Msg(WM_COLORBUTTON_SELENDOK, kAutomaticColor),
          Msg(WM_COLORBUTTON_SELCHANGE, kAutomaticColor)},
         kAutomaticColor},
        {"tracking, then Escape",
         kRed,
         1,
         {MoveTo(13), Press(VK_RIGHT), Press(VK_ESCAPE)},
         {Msg(WM_COLORBUTTON_POPUPOPEN, kRed), Msg(WM_COLORBUTTON_SELCHANGE, kBlue),
          Msg(WM_COLORBUTTON_SELCHANGE, ColorCell(14).color), Msg(WM_COLORBUTTON_POPUPCLOSED, kRed),
          Msg(WM_COLORBUTTON_SELENDCANCEL, kRed)},
         kRed},
        {"released outside",
         kRed,
         0,
         {MoveTo(13), ReleaseOutside()},
         {Msg(WM_COLORBUTTON_POPUPOPEN, kRed), Msg(WM_COLORBUTTON_SELCHANGE, kBlue),
          Msg(WM_COLORBUTTON_POPUPCLOSED, kRed), Msg(WM_COLORBUTTON_SELENDCANCEL, kRed)},
         kRed},
        {"the application deactivated",
         kRed,
         0,
         {MoveTo(2), Deactivate(), ReleaseInside()},
         {Msg(WM_COLORBUTTON_POPUPOPEN, kRed), Msg(WM_COLORBUTTON_SELCHANGE, ColorCell(2).color),
          Msg(WM_COLORBUTTON_POPUPCLOSED, kRed), Msg(WM_COLORBUTTON_SELENDCANCEL, kRed)},
         kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one button, so colour and tracking are set anew for each. The record is
        // cleared after that and before the click, so that it starts with the message of the
        // opening.
        m_dlg.m_button.SetColor(c.initial);
        m_dlg.m_button.SetTrackSelection(c.track);
        m_dlg.m_messages.clear();
        CColorGridPopup* pPopup = Open();
        ASSERT_NE(pPopup, nullptr);
        EXPECT_TRUE(m_dlg.m_button.IsPopupOpen());
        // Kept apart from the object, because pPopup may no longer be used once the window is
        // gone.
        const HWND hPopup = pPopup->GetSafeHwnd();
        for (const Step& step : c.steps) {
            // An earlier step may have ended the popup; the remaining steps are then left out.
            if (::IsWindow(hPopup))
                Run(pPopup, step);
        }
        EXPECT_EQ(m_dlg.m_messages, c.expected);
        EXPECT_EQ(m_dlg.m_button.GetColor(), c.finalColor);
        EXPECT_FALSE(::IsWindow(hPopup)) << "the popup is gone";
        EXPECT_FALSE(m_dlg.m_button.IsPopupOpen());
        // Handles what is still in the queue, so that nothing from this popup reaches the next
        // case.
        testsupport::PumpPendingMessages();
    }
}

TEST_F(ColorButtonTest, TrackingRecoloursTheButtonLiveAndEscapeRestoresIt)
{
    m_dlg.m_button.SetColor(kRed);
    m_dlg.m_button.SetTrackSelection(1);
    CColorGridPopup* pPopup = Open();
    ASSERT_NE(pPopup, nullptr);
    // With eight cells in a row, 35 lies in the fifth and last row, so one step down leaves the
    // grid.
    Run(pPopup, MoveTo(35));
    EXPECT_EQ(m_dlg.m_button.GetColor(), ColorCell(35).color);
    Run(pPopup, Press(VK_DOWN)); // below the last row: the more-colours box
    EXPECT_EQ(pPopup->GetCurrent(), kCustomBox);
    EXPECT_EQ(m_dlg.m_button.GetColor(), kRed) << "the box reports the opening colour";
    Run(pPopup, Press(VK_ESCAPE));
    EXPECT_EQ(m_dlg.m_button.GetColor(), kRed);
}

// The system colour dialog behind the more-colours box, answered through the dialog hook.
struct DialogCase {
    const char* what;
    bool ok;
    // Sends the deactivation while the colour dialog is up. The ending has to be the same as
    // without it.
    bool deactivateMeanwhile;
    // The messages after the box is chosen; those of the opening and of the move are cleared
    // before.
    std::vector<RecordedMessage> ending;
    COLORREF finalColor;
};

// Choosing the box keeps the popup alive behind the colour dialog until there is an answer. Cancel
// then ends it with the opening colour, OK with the picked one, and either way the closing is
// reported once.
TEST_F(ColorButtonTest, TheMoreColoursBoxRunsTheColourDialogAndReportsItsAnswerOnce)
{
    const DialogCase cases[] = {
        {"cancelled",
         false,
         false,
         {Msg(WM_COLORBUTTON_POPUPCLOSED, kRed), Msg(WM_COLORBUTTON_SELENDCANCEL, kRed)},
         kRed},
        {"a colour chosen",
         true,
         false,
         {Msg(WM_COLORBUTTON_POPUPCLOSED, kPicked), Msg(WM_COLORBUTTON_SELENDOK, kPicked),
          Msg(WM_COLORBUTTON_SELCHANGE, kPicked)},
         kPicked},
        {"deactivated while it runs, then a colour chosen",
         true,
         true,
         {Msg(WM_COLORBUTTON_POPUPCLOSED, kPicked), Msg(WM_COLORBUTTON_SELENDOK, kPicked),
          Msg(WM_COLORBUTTON_SELCHANGE, kPicked)},
         kPicked},
        {"deactivated while it runs, then cancelled",
         false,
         true,
         {Msg(WM_COLORBUTTON_POPUPCLOSED, kRed), Msg(WM_COLORBUTTON_SELENDCANCEL, kRed)},
         kRed},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the dialogs and answers of the case before, so that exactly one shown dialog can
        // be expected below.
        platform::user::ResetDialogHook();
        m_dlg.m_button.SetColor(kRed);
        CColorGridPopup* pPopup = Open();
        ASSERT_NE(pPopup, nullptr);
        const HWND hPopup = pPopup->GetSafeHwnd();
        bool bOpenWhileAsked = false;
        // The answer is set up before the release, because the dialog runs inside that message.
        // The function is called while the popup waits for the result.
        platform::user::AnswerCommonDialog(
            ShownKind::Color,
            [&](const ShownDialog&) {
                // Noted here and checked after the release, since the popup is gone by then.
                bOpenWhileAsked = ::IsWindow(hPopup) && pPopup->IsDialogOpen();
                // Opening another window can deactivate the application in the same way; the popup
                // must not take this for its end while its own dialog is open.
                if (c.deactivateMeanwhile)
                    ::SendMessageW(hPopup, WM_ACTIVATEAPP, FALSE, 0);
                if (!c.ok)
                    return CommonDialogResult::Cancel();
                CommonDialogResult result;
                result.color = kPicked;
                return result;
            },
            1);
        // The move makes the box current and is itself reported, so the record is cleared between
        // it and the release.
        Run(pPopup, MoveTo(kCustomBox));
        m_dlg.m_messages.clear();
        // Returns after the dialog is answered and the popup has ended, so the whole ending is
        // already recorded.
        Run(pPopup, ReleaseInside());
        EXPECT_TRUE(bOpenWhileAsked);
        EXPECT_EQ(m_dlg.m_messages, c.ending);
        EXPECT_EQ(m_dlg.m_button.GetColor(), c.finalColor);
        EXPECT_FALSE(::IsWindow(hPopup));
        const std::vector<ShownDialog> shown = platform::user::ShownDialogs();
        // Stops here if the count is wrong, because the next lines read the first entry.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].color, kRed) << "the dialog opens with the colour at opening";
        EXPECT_EQ(shown[0].flags & (CC_FULLOPEN | CC_ANYCOLOR),
                  static_cast<UINT>(CC_FULLOPEN | CC_ANYCOLOR));
    }
}

// The cell marked as chosen depends on the colour and on the boxes there are: the automatic colour
// marks its box, a colour of the table its cell, and any other the more-colours box. Without that
// box nothing is marked.
TEST_F(ColorButtonTest, ThePopupOpensWithTheOpeningColourSunkenAndTheTextsOfTheButton)
{
    struct Case {
        const char* what;
        COLORREF color;
        const wchar_t* defaultText;
        const wchar_t* customText;
        int chosen;
    };
    const Case cases[] = {
        {"automatic", kAutomaticColor, L"Automatic", L"More Colors...", kDefaultBox},
        {"a colour of the table", kBlue, L"Automatic", L"More Colors...", 13},
        {"another colour", RGB(1, 2, 3), L"Automatic", L"More Colors...", kCustomBox},
        {"another colour, no boxes", RGB(1, 2, 3), L"", L"", kNoCell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_dlg.m_button.SetColor(c.color);
        // An empty text leaves the box out of the popup, which the last case uses for both.
        m_dlg.m_button.SetAutomaticText(c.defaultText);
        m_dlg.m_button.SetMoreColorsText(c.customText);
        CColorGridPopup* pPopup = Open();
        ASSERT_NE(pPopup, nullptr);
        EXPECT_EQ(pPopup->GetChosen(), c.chosen);
        // Chosen and current are separate: the chosen cell follows from the button's colour, while
        // no cell is current until the mouse or a key goes to one.
        EXPECT_EQ(pPopup->GetCurrent(), kNoCell);
        EXPECT_EQ(pPopup->GetLayout().hasDefault, c.defaultText[0] != 0);
        CRect button;
        m_dlg.m_button.GetWindowRect(&button);
        CRect popup;
        pPopup->GetWindowRect(&popup);
        EXPECT_EQ(popup.TopLeft(), CPoint(button.left, button.bottom)) << "under the button";
        // Without boxes the size follows from the grid alone: eight columns and five rows of 18
        // pixels and 4 for the borders, 148 x 94.
        if (!c.defaultText[0] && !c.customText[0]) {
            EXPECT_EQ(popup.Size(), CSize(8 * 18 + 4, 5 * 18 + 4));
        }
        // The capture brings mouse messages from outside to the popup, so that a release there can
        // end it.
        EXPECT_EQ(::GetCapture(), pPopup->GetSafeHwnd());
        // Ends the popup, so that the next case opens one with its own colour and texts.
        Run(pPopup, Press(VK_ESCAPE));
    }
}

TEST_F(ColorButtonTest, DataExchangeMovesTheColourBothWays)
{
    m_dlg.m_color = RGB(10, 20, 30);
    // FALSE moves the member's value to the button, TRUE further down moves the button's colour
    // back to the member.
    m_dlg.UpdateData(FALSE);
    EXPECT_EQ(m_dlg.m_button.GetColor(), RGB(10, 20, 30));
    m_dlg.m_button.SetColor(RGB(40, 50, 60));
    m_dlg.UpdateData(TRUE);
    EXPECT_EQ(m_dlg.m_color, RGB(40, 50, 60));
    // The button has to be owner-drawn, or Windows would paint a standard face in place of the
    // swatch and arrow.
    EXPECT_EQ(m_dlg.m_button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
}

// The face by pixels: the swatch in the button's colour (the default colour for automatic),
// the arrow, and no swatch on a disabled button.
TEST_F(ColorButtonTest, TheFaceShowsTheSwatchAndTheArrow)
{
    struct Case {
        const char* what;
        COLORREF color;
        BOOL enabled;
        COLORREF swatch;
    };
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const Case cases[] = {
        {"a colour", RGB(0, 147, 0), TRUE, RGB(0, 147, 0)},
        {"automatic", kAutomaticColor, TRUE, m_dlg.m_button.GetDefaultColor()},
        {"disabled", RGB(0, 147, 0), FALSE, face},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_dlg.m_button.SetColor(c.color);
        m_dlg.m_button.EnableWindow(c.enabled);
        const QImage image = CaptureClient(&m_dlg.m_button);
        ASSERT_FALSE(image.isNull());
        // The middle row crosses both the swatch and the arrow, so one row is enough for both
        // checks.
        const int middle = image.height() / 2;
        // The swatch covers the left part of the face, inside the frame and the edges.
        for (int x : {8, image.width() / 3, image.width() / 2})
            EXPECT_EQ(image.pixel(x, middle), Rgb(c.swatch)) << "x " << x;
        // The arrow: dark pixels at the right, in the middle row.
        int dark = 0;
        // Looks at seven columns, from 10 to 4 pixels before the right edge, one row above the
        // middle. Grey below 100 counts as dark.
        for (int x = image.width() - 10; x < image.width() - 3; ++x)
            dark += qGray(image.pixel(x, middle - 1)) < 100 ? 1 : 0;
        // A disabled button must have no dark pixel there at all; its arrow may be drawn in a
        // lighter shade.
        EXPECT_EQ(dark > 0, c.enabled != FALSE);
    }
    m_dlg.m_button.EnableWindow(TRUE);
}

// The open popup by pixels: every cell shows its colour, the boxes their face.
TEST_F(ColorButtonTest, TheOpenPopupShowsEveryCell)
{
    // Blue makes cell 13 the chosen one, and the move below makes 20 the current one, so a single
    // capture shows both states beside ordinary cells.
    m_dlg.m_button.SetColor(kBlue);
    CColorGridPopup* pPopup = Open();
    ASSERT_NE(pPopup, nullptr);
    Run(pPopup, MoveTo(20));
    const QImage image = CaptureClient(pPopup);
    ASSERT_FALSE(image.isNull());
    const ColorGridLayout& layout = pPopup->GetLayout();
    for (int i = 0; i < kColorCount; ++i) {
        // The centre lies inside the colour patch, so the frame and background around it do not
        // matter, not even for the chosen and the current cell.
        const CPoint centre = CRect(layout.CellRect(i)).CenterPoint();
        EXPECT_EQ(image.pixel(centre.x, centre.y), Rgb(ColorCell(i).color)) << "cell " << i;
    }
    const CRect chosen(layout.CellRect(13));
    // One pixel in from the left and three down lies between the cell's edge and its colour patch,
    // where the background shows: highlight for the chosen cell, plain face for the current one.
    EXPECT_EQ(image.pixel(chosen.left + 1, chosen.top + 3), Rgb(::GetSysColor(COLOR_BTNHIGHLIGHT)))
        << "the chosen cell's background";
    const CRect current(layout.CellRect(20));
    EXPECT_EQ(image.pixel(current.left + 1, current.top + 3), Rgb(::GetSysColor(COLOR_BTNFACE)));
    const CRect box(layout.defaultBox);
    // Four pixels in is past the frame and still before the text, so the plain face is expected.
    EXPECT_EQ(image.pixel(box.left + 4, box.CenterPoint().y), Rgb(::GetSysColor(COLOR_BTNFACE)));
    int textPixels = 0;
    // Counts dark pixels along the middle row of the box; more than three are taken as text,
    // whatever the font.
    for (int x = box.left; x < box.right; ++x)
        textPixels += qGray(image.pixel(x, box.CenterPoint().y)) < 100 ? 1 : 0;
    EXPECT_GT(textPixels, 3) << "the automatic box shows its text";
    Run(pPopup, Press(VK_ESCAPE));
}

} // namespace
} // namespace controlstest
