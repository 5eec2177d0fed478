// The providers of the view's settings dialogs and of the canvas tools' dialogs, and the
// program's own.
#include "ViewDialogs.h"

#include "CInputTextDlg.h"
#include "CLineWidthDlg.h"
#include "CPrecisionDlg.h"

#include "canvas/CanvasDialogs.h"

#include "win32/commdlg.h"

namespace shell {
namespace {

// The program's own dialogs: the system colour and font choosers, the line-width and the
// decimals dialogs. The custom-counter and scale-bar dialogs are not part of the program yet:
// their commands then change nothing, as after a cancel.
class ProgramDialogs : public IViewDialogs {
public:
    bool AskColor(COLORREF crInitial, COLORREF* pColor) override
    {
        CHOOSECOLORW cc{};
        cc.lStructSize = sizeof(cc);
        cc.rgbResult = crInitial;
        cc.lpCustColors = m_customColors;
        cc.Flags = CC_RGBINIT;
        if (!::ChooseColorW(&cc))
            return false;
        *pColor = cc.rgbResult;
        return true;
    }

    bool AskFont(LOGFONTW* pFont) override
    {
        LOGFONTW font = *pFont;
        CHOOSEFONTW cf{};
        cf.lStructSize = sizeof(cf);
        cf.lpLogFont = &font;
        cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
        if (!::ChooseFontW(&cf))
            return false;
        *pFont = font;
        return true;
    }

    bool AskLineWidth(int* pWidth) override
    {
        CLineWidthDlg dlg;
        dlg.m_nWidth = *pWidth;
        if (dlg.DoModal() != IDOK)
            return false;
        *pWidth = dlg.m_nWidth;
        return true;
    }

    bool AskPrecision(int* pDecimals) override
    {
        CPrecisionDlg dlg(*pDecimals >= 0 ? static_cast<UINT>(*pDecimals) : 0);
        if (dlg.DoModal() != IDOK)
            return false;
        *pDecimals = static_cast<int>(dlg.m_nDecimals);
        return true;
    }
    void RunCounterDialog(CImageCanvas* /*pCanvas*/) override {}
    bool AskScaleBar(COLORREF /*crColor*/, ScaleBarChoice* /*pChoice*/) override { return false; }

private:
    // The colour dialog's custom colours, kept for the program run.
    COLORREF m_customColors[16] = {};
};

// The program's own dialogs of the canvas tools: the text input. The arrow-style popup and the
// set-calibration dialog are not part of the program yet: the arrow keeps its style and a
// calibration line stays pending.
class ProgramCanvasDialogs : public canvas::ICanvasDialogs {
public:
    bool AskText(POINT ptScreen, CString* pText) override
    {
        CInputTextDlg dlg(ptScreen.x, ptScreen.y);
        if (dlg.DoModal() != IDOK)
            return false;
        *pText = dlg.m_strText;
        return true;
    }
    std::unique_ptr<canvas::IArrowStylePopup> CreateArrowStylePopup(CCLArrow*) override
    {
        return nullptr;
    }
    bool AskCalibration(float, SIZE, float*, CString*) override { return false; }
};

IViewDialogs* g_pDialogs = nullptr;

} // namespace

IViewDialogs* SetViewDialogs(IViewDialogs* pDialogs)
{
    IViewDialogs* pPrevious = g_pDialogs;
    g_pDialogs = pDialogs;
    return pPrevious;
}

void InstallProgramCanvasDialogs()
{
    static ProgramCanvasDialogs s_program;
    if (!canvas::GetCanvasDialogs())
        canvas::SetCanvasDialogs(&s_program);
}

IViewDialogs& GetViewDialogs()
{
    static ProgramDialogs s_program;
    return g_pDialogs ? *g_pDialogs : s_program;
}

} // namespace shell
