// The providers of the view's settings dialogs and of the canvas tools' dialogs, and the
// program's own.
#include "ViewDialogs.h"

#include "CFileInfoDlg.h"
#include "CInputTextDlg.h"
#include "CLineWidthDlg.h"
#include "CPrecisionDlg.h"

#include "CBusyDlg.h"
#include "CCLArrow.h"
#include "canvas/CImageCanvas.h"
#include "canvas/CanvasDialogs.h"
#include "counter/CCustomCounterDlg.h"
#include "dialogs/CArrowStyleDlg.h"
#include "dialogs/CScaleBarDlg.h"
#include "dialogs/CSetCalibrationDlg.h"

#include "win32/commdlg.h"

namespace shell {
namespace {

// The program's own dialogs: the system colour and font choosers, the line-width, decimals,
// custom-counter and scale-bar dialogs.
class ProgramDialogs : public IViewDialogs {
public:
    // The counter is handed over before DoModal, because that call does not return until the popup
    // has closed.
    void RunCountBusy(CIMGCount* pCounter) override
    {
        CBusyDlg busy;
        busy.SetCounter(pCounter);
        busy.DoModal();
    }
    bool AskColor(COLORREF crInitial, COLORREF* pColor) override
    {
        CHOOSECOLORW cc{};
        cc.lStructSize = sizeof(cc);
        // CC_RGBINIT makes the chooser start on rgbResult; without the flag crInitial would be
        // ignored.
        cc.rgbResult = crInitial;
        // The chooser reads and writes all 16 entries, so the array must outlive the call. As a
        // member it carries the user's custom colours into the next one.
        cc.lpCustColors = m_customColors;
        cc.Flags = CC_RGBINIT;
        if (!::ChooseColorW(&cc))
            return false;
        *pColor = cc.rgbResult;
        return true;
    }

    bool AskFont(LOGFONTW* pFont) override
    {
        // The chooser works on a copy, and *pFont is assigned only after OK, so Cancel leaves the
        // caller's font as it was.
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
        // A negative count opens the dialog at 0. Cast directly, -1 would become 4294967295 in the
        // unsigned parameter.
        CPrecisionDlg dlg(*pDecimals >= 0 ? static_cast<UINT>(*pDecimals) : 0);
        if (dlg.DoModal() != IDOK)
            return false;
        *pDecimals = static_cast<int>(dlg.m_nDecimals);
        return true;
    }
    void RunCounterDialog(CImageCanvas* pCanvas) override
    {
        CCustomCounterDlg dlg(pCanvas);
        dlg.DoModal();
    }

    bool AskScaleBar(COLORREF crColor, ScaleBarChoice* pChoice) override
    {
        CScaleBarDlg dlg(crColor);
        if (dlg.DoModal() != IDOK)
            return false;
        // Reached only after OK; on Cancel the caller's choice keeps its former values.
        pChoice->fLength = dlg.m_fLength;
        pChoice->nThickness = dlg.m_nWidth;
        pChoice->strUnit = dlg.m_strUnit;
        pChoice->bBackground = dlg.m_bBackground;
        pChoice->crColor = dlg.m_crColor;
        return true;
    }

private:
    // The colour dialog's custom colours, kept for the program run.
    COLORREF m_customColors[16] = {};
};

// The arrow-style popup, shown without parent for the canvas's arrow prototype; deleting it
// closes its window.
class ArrowStylePopup : public canvas::IArrowStylePopup {
public:
    // The arrow is set before the window is created. A failed Create leaves the object without a
    // window, which IsCreated reports.
    explicit ArrowStylePopup(CCLArrow* pPrototype)
    {
        m_dlg.SetArrow(pPrototype);
        if (m_dlg.Create(CArrowStyleDlg::IDD, nullptr))
            m_dlg.ShowWindow(SW_SHOW);
    }
    ~ArrowStylePopup() override
    {
        // The handle is null when creation failed or the window has already gone; then there is
        // nothing to destroy.
        if (m_dlg.GetSafeHwnd())
            m_dlg.DestroyWindow();
    }
    bool IsCreated() const { return m_dlg.GetSafeHwnd() != nullptr; }

private:
    CArrowStyleDlg m_dlg;
};

// The program's own dialogs of the canvas tools: the text input, the arrow-style popup, the
// set-calibration dialog and the file information.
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
    // The caller owns the popup and must expect nullptr: when the window cannot be created, the
    // half-made object is deleted here.
    std::unique_ptr<canvas::IArrowStylePopup> CreateArrowStylePopup(CCLArrow* pPrototype) override
    {
        auto pPopup = std::make_unique<ArrowStylePopup>(pPrototype);
        if (!pPopup->IsCreated())
            return nullptr;
        return pPopup;
    }

    bool AskCalibration(float fPixelLength, SIZE pictureSize, float* pUnitsPerPixel,
                        CString* pUnit) override
    {
        // The pixel length and picture size must be set before DoModal. Both outputs are written
        // only after OK.
        CSetCalibrationDlg dlg;
        dlg.SetPixelLength(fPixelLength);
        dlg.m_nPictureWidth = static_cast<int>(pictureSize.cx);
        dlg.m_nPictureHeight = static_cast<int>(pictureSize.cy);
        if (dlg.DoModal() != IDOK)
            return false;
        *pUnitsPerPixel = dlg.m_fValue;
        *pUnit = dlg.m_strUnit;
        return true;
    }

    void ShowFileInfo(const CString& strText) override
    {
        CFileInfoDlg dlg(strText);
        dlg.DoModal();
    }
};

// Borrowed, never deleted here: an installed provider must live until it is replaced. Null selects
// the program's own dialogs.
IViewDialogs* g_pDialogs = nullptr;

} // namespace

// Passing the returned pointer back in restores the former state, also when it is nullptr.
IViewDialogs* SetViewDialogs(IViewDialogs* pDialogs)
{
    IViewDialogs* pPrevious = g_pDialogs;
    g_pDialogs = pDialogs;
    return pPrevious;
}

void InstallProgramCanvasDialogs()
{
    // Static, because its address is handed to SetCanvasDialogs and must stay valid after this
    // function returns.
    static ProgramCanvasDialogs s_program;
    if (!canvas::GetCanvasDialogs())
        canvas::SetCanvasDialogs(&s_program);
}

IViewDialogs& GetViewDialogs()
{
    // Built on the first call and kept, so the custom colours in it last from one colour dialog to
    // the next.
    static ProgramDialogs s_program;
    return g_pDialogs ? *g_pDialogs : s_program;
}

} // namespace shell
