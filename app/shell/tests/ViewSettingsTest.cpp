// The view's drawing-settings commands (colours, font, line width, decimals, counter, scale
// bar) with their dialogs, the program's own dialogs answered through the dialog hook, and a
// short session through the view's messages that ends in the measurement file.
#include "ViewInputSupport.h"

#include "CCLLine.h"
#include "CCLPolygon.h"
#include "CCLText.h"

#include "user/DialogHook.h"
#include "win32/commdlg.h"
#include "win32/dialog.h"

namespace shelltest {
namespace {

using platform::user::ShownKind;

// Answers dialog nTemplate once: the text of edit nEdit goes to *pOffered, pszText replaces it
// and OK is pressed.
void AnswerEdit(int nTemplate, int nEdit, const wchar_t* pszText, CString* pOffered)
{
    platform::user::AnswerDialog(
        nTemplate,
        [=](HWND hDlg) {
            wchar_t text[16] = {};
            ::GetDlgItemTextW(hDlg, nEdit, text, 16);
            *pOffered = text;
            ::SetDlgItemTextW(hDlg, nEdit, pszText);
            return IDOK;
        },
        1);
}

// With nothing selected the colour and font commands set the defaults; with a selection they
// restyle it with one history step. Each dialog opens on the canvas's own value.
TEST_F(ViewInputTest, ColourAndFontCommandsRestyleTheSelectionOrSetTheDefault)
{
    CImageCanvas* pCanvas = OpenPicture();
    pCanvas->drawColor = RGB(1, 2, 3);
    CCLObject* pLine = DrawLine(10, 20, 90, 20);
    size_t nSteps = Steps();
    Command(32791);
    EXPECT_EQ(pCanvas->drawColor, m_viewDialogs.color);
    EXPECT_EQ(pLine->m_crColor, RGB(1, 2, 3)) << "no selection: only the default";
    EXPECT_EQ(Steps(), nSteps);

    Command(32783);
    Click(50, 20);
    m_viewDialogs.color = RGB(200, 0, 0);
    Command(32791);
    EXPECT_EQ(pLine->m_crColor, RGB(200, 0, 0));
    EXPECT_EQ(pCanvas->drawColor, RGB(10, 20, 30));
    EXPECT_EQ(Steps(), nSteps + 1);
    EXPECT_EQ(LastKind(), HSK_MODIFY);
    Command(32793);
    EXPECT_EQ(CString(pLine->m_font.lfFaceName), CString(L"Serif"));
    EXPECT_EQ(Steps(), nSteps + 2);

    m_viewDialogs.color = RGB(0, 99, 0);
    Command(32792);
    EXPECT_EQ(pCanvas->selectColor, RGB(0, 99, 0));
    m_viewDialogs.color = RGB(0, 0, 77);
    Command(32802);
    EXPECT_EQ(pCanvas->labelBackColor, RGB(0, 0, 77));
    EXPECT_EQ(Steps(), nSteps + 2) << "selection and label colours record no step";

    const std::vector<std::string> expected{
        "color(" + std::to_string(RGB(1, 2, 3)) + ")",
        "color(" + std::to_string(RGB(10, 20, 30)) + ")",
        "font",
        "color(200)", // the default select colour
        "color(" + std::to_string(0x649664) + ")",
    };
    EXPECT_EQ(m_viewDialogs.opened, expected);

    // A cancelled dialog changes nothing.
    m_viewDialogs.ok = false;
    Command(32791);
    EXPECT_EQ(pLine->m_crColor, RGB(200, 0, 0));
    EXPECT_EQ(Steps(), nSteps + 2);
}

TEST_F(ViewInputTest, LineWidthDialogAlwaysOpensAtOne)
{
    CImageCanvas* pCanvas = OpenPicture();
    Command(32794);
    EXPECT_EQ(pCanvas->penWidth, 4);
    Command(32794);
    EXPECT_EQ(m_viewDialogs.opened, (std::vector<std::string>{"width(1)", "width(1)"}));
    CCLObject* pLine = DrawLine(10, 20, 90, 20);
    EXPECT_EQ(pLine->m_nPenWidth, 4) << "new objects take the default";
}

struct PrecisionCase {
    int nEntered;
    int nStored;
};

class PrecisionTest : public ViewInputTest, public testing::WithParamInterface<PrecisionCase> {};

TEST_P(PrecisionTest, DecimalsOutsideZeroToFiveAreStoredAsZero)
{
    CImageCanvas* pCanvas = OpenPicture();
    pCanvas->precision = 2;
    m_viewDialogs.decimals = GetParam().nEntered;
    Command(32795);
    EXPECT_EQ(m_viewDialogs.opened, std::vector<std::string>{"precision(2)"});
    EXPECT_EQ(pCanvas->precision, GetParam().nStored);
    // The next line's label shows its 80 pixels with that many decimals and no more.
    const int nStored = GetParam().nStored;
    const CString strShown = nStored == 0 ? CString(L"80") : L"80." + CString(L'0', nStored);
    CCLObject* pLine = DrawLine(10, 20, 90, 20);
    EXPECT_TRUE(LabelContains(pLine, strShown));
    EXPECT_FALSE(LabelContains(pLine, strShown + (nStored == 0 ? L"." : L"0")));
}

INSTANTIATE_TEST_SUITE_P(Values, PrecisionTest,
                         testing::Values(PrecisionCase{0, 0}, PrecisionCase{5, 5},
                                         PrecisionCase{3, 3}, PrecisionCase{6, 0},
                                         PrecisionCase{-1, 0}));

TEST_F(ViewInputTest, CounterAndScaleBarCommandsCancelTheToolFirst)
{
    CImageCanvas* pCanvas = OpenPicture();
    Command(32782);
    Command(32815);
    EXPECT_EQ(pCanvas->tool, 0);
    EXPECT_EQ(pCanvas->GetCounterKind(CL_COUNT_RECT, RGB(0, 0, 255)), std::make_pair(7, 21));

    // A cancelled scale-bar dialog leaves the canvas without a tool and its settings as they
    // were; OK stores the five settings and arms the scale bar.
    Command(32782);
    m_viewDialogs.ok = false;
    Command(32816);
    EXPECT_EQ(pCanvas->tool, 0);
    EXPECT_FLOAT_EQ(pCanvas->barLength, 50.0f);
    m_viewDialogs.ok = true;
    m_viewDialogs.scaleBar = {25.0f, 2, L"mm", FALSE, RGB(9, 8, 7)};
    pCanvas->drawColor = RGB(5, 5, 5);
    Command(32816);
    EXPECT_EQ(m_viewDialogs.opened.back(), "scalebar(" + std::to_string(RGB(5, 5, 5)) + ")");
    EXPECT_EQ(pCanvas->tool, CL_BIAOCHI);
    EXPECT_FLOAT_EQ(pCanvas->barLength, 25.0f);
    EXPECT_EQ(pCanvas->barThickness, 2);
    EXPECT_EQ(pCanvas->barUnit, CString(L"mm"));
    EXPECT_FALSE(pCanvas->barBackground);
    EXPECT_EQ(pCanvas->barColor, RGB(9, 8, 7));
}

// Without a target canvas, or without a picture where the command needs one, no dialog opens;
// the state rules disable the same commands.
TEST_F(ViewInputTest, SettingsCommandsNeedATargetCanvasWithAWindow)
{
    for (UINT nID : {32791u, 32792u, 32802u, 32793u, 32794u, 32795u, 32815u, 32816u})
        Command(nID);
    EXPECT_TRUE(m_viewDialogs.opened.empty()) << "the empty canvas has no window";
    EXPECT_EQ(Update(32791).enabled, false);

    OpenPicture();
    EXPECT_EQ(Update(32791).enabled, true);
    EXPECT_EQ(Update(32815).enabled, true);
    EXPECT_EQ(Update(32816).checked, 0);
    m_pView->m_bLiveMeasure = 0;
    Camera()->previewing = 1;
    m_viewDialogs.opened.clear();
    for (UINT nID : {32791u, 32793u, 32794u, 32795u, 32815u, 32816u})
        Command(nID);
    EXPECT_TRUE(m_viewDialogs.opened.empty()) << "no target canvas while live";
    EXPECT_EQ(Update(32791).enabled, false);
    EXPECT_EQ(Update(32795).enabled, false);
}

// The program's own colour, font and line-width dialogs, answered through the dialog hook.
TEST_F(ViewInputTest, ProgramDialogsOpenOnTheCanvasValues)
{
    platform::user::DialogHookScope hook;
    shell::SetViewDialogs(nullptr);
    CImageCanvas* pCanvas = OpenPicture();
    pCanvas->drawColor = RGB(40, 50, 60);
    platform::user::AnswerCommonDialog(ShownKind::Color, [](const platform::user::ShownDialog&) {
        platform::user::CommonDialogResult result;
        result.color = RGB(70, 80, 90);
        return result;
    });
    Command(32791);
    EXPECT_EQ(pCanvas->drawColor, RGB(70, 80, 90));

    platform::user::AnswerCommonDialog(ShownKind::Font, [](const platform::user::ShownDialog& d) {
        platform::user::CommonDialogResult result;
        result.font = d.font;
        result.font.lfHeight = -20;
        return result;
    });
    Command(32793);
    EXPECT_EQ(pCanvas->font.lfHeight, -20);

    CString strOffered;
    AnswerEdit(142, 1024, L"6", &strOffered);
    Command(32794);
    EXPECT_EQ(strOffered, CString(L"1"));
    EXPECT_EQ(pCanvas->penWidth, 6);

    pCanvas->precision = 2;
    AnswerEdit(159, 1086, L"4", &strOffered);
    Command(32795);
    EXPECT_EQ(strOffered, CString(L"2"));
    EXPECT_EQ(pCanvas->precision, 4);

    const auto shown = platform::user::ShownDialogs();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].kind, ShownKind::Color);
    EXPECT_EQ(shown[0].color, RGB(40, 50, 60));
    EXPECT_EQ(shown[1].kind, ShownKind::Font);
    EXPECT_EQ(shown[1].flags & (CF_SCREENFONTS | CF_EFFECTS), DWORD(CF_SCREENFONTS | CF_EFFECTS));
    EXPECT_EQ(shown[2].templateId, 142);
    EXPECT_EQ(shown[3].templateId, 159);
}

// The program's own text input opens at the click and gives the text tool its text.
TEST_F(ViewInputTest, ProgramTextDialogOpensAtTheClick)
{
    platform::user::DialogHookScope hook;
    canvas::SetCanvasDialogs(nullptr);
    shell::InstallProgramCanvasDialogs();
    OpenPicture();
    POINT ptDialog{-1, -1};
    platform::user::AnswerDialog(
        152,
        [&ptDialog](HWND hDlg) {
            RECT rc{};
            ::GetWindowRect(hDlg, &rc);
            ptDialog = {rc.left, rc.top};
            ::SetDlgItemTextW(hDlg, 1055, L"two\r\nlines");
            return IDOK;
        },
        1);
    Command(32811);
    Click(30, 40);
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(static_cast<CCLText*>(Object(0))->m_strText, CString(L"two\r\nlines"));
    POINT ptClick = ToView(30, 40);
    ::ClientToScreen(m_pView->m_hWnd, &ptClick);
    EXPECT_EQ(ptDialog.x, ptClick.x);
    EXPECT_EQ(ptDialog.y, ptClick.y);

    // Cancelled: no object and no history step.
    const size_t nSteps = Steps();
    platform::user::AnswerDialog(152, platform::user::PressButton(IDCANCEL));
    Click(60, 40);
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(Steps(), nSteps);
}

// Open a picture, draw a line, a polygon and a text through the view, save the measurement
// file and find the same objects and values in a new canvas that opens it.
TEST_F(ViewInputTest, SessionThroughTheViewSurvivesTheMeasurementFile)
{
    CImageCanvas* pCanvas = OpenPicture();
    DrawLine(10, 10, 70, 10);
    Command(32810);
    for (const auto& [x, y] : {std::pair{20.f, 30.f}, {60.f, 30.f}})
        Click(x, y);
    DoubleClick(60, 60);
    m_canvasDialogs.text = L"sample A";
    Command(32811);
    Click(15, 65);
    ASSERT_EQ(ObjectCount(), 3);
    const std::wstring path = m_dir.WidePath("session.qmmk");
    ASSERT_EQ(pCanvas->SaveMeasurementFile(CString(path.c_str())), 1);

    CImageCanvas reopened(m_pView->m_hWnd);
    reopened.documentNumber = pCanvas->documentNumber + 1;
    reopened.history.SetDocument(reopened.documentNumber);
    ASSERT_EQ(reopened.LoadMeasurementFile(CString(path.c_str())), 1);
    ASSERT_EQ(reopened.objects.GetCount(), 3);
    EXPECT_EQ(ObjectBytes(reopened), ObjectBytes(*pCanvas));
    POSITION pos = reopened.objects.GetHeadPosition();
    auto* pLine = dynamic_cast<CCLLine*>(reopened.objects.GetNext(pos));
    auto* pPolygon = dynamic_cast<CCLPolygon*>(reopened.objects.GetNext(pos));
    auto* pText = dynamic_cast<CCLText*>(reopened.objects.GetNext(pos));
    ASSERT_NE(pLine, nullptr);
    ASSERT_NE(pPolygon, nullptr);
    ASSERT_NE(pText, nullptr);
    EXPECT_FLOAT_EQ(pLine->m_ptEnd.x, 70.0f);
    EXPECT_FLOAT_EQ(pLine->m_fValue[1], 60.0f);
    EXPECT_EQ(pPolygon->m_nCount, 3);
    EXPECT_FLOAT_EQ(pPolygon->m_fValue[4], 40.0f + 30.0f + 50.0f);
    EXPECT_EQ(pText->m_strText, CString(L"sample A"));
    EXPECT_FLOAT_EQ(pText->m_ptPosition.x, 15.0f);
    EXPECT_EQ(reopened.serialCounters.Get(CL_LINE), 1);
    EXPECT_TRUE(LabelContains(pLine, L"60.00"));
}

} // namespace
} // namespace shelltest
