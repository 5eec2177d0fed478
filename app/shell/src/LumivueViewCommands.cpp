// The view's drawing-tool, selection, label, drawing-settings, undo, zoom, clipboard and
// region-mode commands and their menu and tool-bar state. The canvas does the work; the view
// picks the canvas, first ends what the canvas was doing and runs the settings dialogs.
#include "CLumivueView.h"

#include "CCameraDevice.h"
#include "CImageFusionDlg.h"
#include "CMainFrame.h"
#include "LumivueApp.h"
#include "StitchDialog.h"
#include "ViewCommandState.h"
#include "ViewDialogs.h"
#include "reelkit/Reelkit.h"

#include "canvas/COverlayCanvas.h"
#include "cximage/CxImage.h"
#include "dialogs/CMeasuringRuler.h"

#include "mfc/CCmdUI.h"
#include "mfc/CWaitCursor.h"

#include "win32/clipboard.h"

namespace {

// This id and the next are answered inside OnUpdateEditCommand as plain check marks and return
// before the canvas facts are gathered, so EditCommandState is not asked about them.
constexpr UINT kRulerCommand = 32832;
constexpr UINT kLiveMeasureCommand = 32841;

// Ties a menu id to the mode handed to SetLabelMode. The mode can't be worked out from the id:
// 32797 to 32799 would give 0 to 2 by subtraction, but 32857 stands for mode 3.
struct LabelModeCommand {
    UINT nID;
    int nMode;
};
constexpr LabelModeCommand kLabelModeCommands[] = {
    {32797, 0}, // all information
    {32798, 1}, // index only
    {32857, 3}, // result only
    {32799, 2}, // nothing
};

// Says whether a bitmap can be fetched from the clipboard right now. When another window holds the
// clipboard open, OpenClipboard fails and the answer is false, just as for an empty clipboard.
// After a successful open the clipboard must be closed again before returning, or other programs
// stay locked out.
bool ClipboardHoldsBitmap(HWND hOwner)
{
    if (!::OpenClipboard(hOwner))
        return false;
    const bool bBitmap = ::IsClipboardFormatAvailable(CF_BITMAP) != 0;
    ::CloseClipboard();
    return bBitmap;
}

// Region mode starts from a canvas that neither counts, draws, drags nor selects.
void LeaveModesForRegion(CImageCanvas* pCanvas)
{
    // Plain field writes: no canvas method runs here, so nothing is redrawn, and regionMode itself
    // is left to the caller.
    pCanvas->countMode = 0;
    pCanvas->countStroke = FALSE;
    pCanvas->step = 0;
    pCanvas->tool = 0;
    pCanvas->dragging = FALSE;
    pCanvas->keyMoving = FALSE;
    pCanvas->drawing = FALSE;
    pCanvas->selecting = FALSE;
    pCanvas->rubberBand = FALSE;
}

} // namespace

// Gives the still-picture canvas, or null while the camera is active or no canvas exists, so
// callers need one test. Zoom, clipboard and region mode use it instead of GetActiveCanvas, which
// can also return the overlay canvas over the live video.
CImageCanvas* CLumivueView::PictureCanvas()
{
    return IsCameraActive() ? nullptr : m_pCanvas;
}

// Runs a canvas method that takes no arguments on the active canvas and does nothing when there is
// none. Tracking is ended first, so that delete, undo and the like don't start in the middle of a
// drag.
void CLumivueView::AfterTracking(void (CImageCanvas::*pOperation)())
{
    if (CImageCanvas* pCanvas = GetActiveCanvas()) {
        pCanvas->EndTracking();
        (pCanvas->*pOperation)();
    }
}

// --- Tools, selection and labels ---

void CLumivueView::OnToolCommand(UINT nID)
{
    // ToolOfCommand gives 0 for an id that has no tool. The test below comes before CancelTool, so
    // such an id leaves the current tool as it was.
    const int nTool = shell::ToolOfCommand(nID);
    CImageCanvas* pCanvas = GetActiveCanvas();
    if (!pCanvas || nTool == 0)
        return;
    pCanvas->CancelTool();
    pCanvas->SetTool(nTool);
}

void CLumivueView::OnSelectObjects()
{
    CImageCanvas* pCanvas = GetActiveCanvas();
    if (!pCanvas)
        return;
    // Read before CancelTool, which can end selecting. Read afterwards, the flag could look off
    // each time, and choosing the command again would restart selecting instead of leaving it.
    const BOOL bWasSelecting = pCanvas->selecting;
    pCanvas->CancelTool();
    if (!bWasSelecting)
        pCanvas->BeginSelect();
    pCanvas->Redraw(FALSE);
}

void CLumivueView::OnDeselectAll()
{
    if (CImageCanvas* pCanvas = GetActiveCanvas())
        pCanvas->DeselectAll();
}

void CLumivueView::OnDeleteSelected()
{
    AfterTracking(&CImageCanvas::DeleteSelected);
}

void CLumivueView::OnToggleLabelBackground()
{
    AfterTracking(&CImageCanvas::ToggleLabelBackground);
}

// An id that is not in the table changes nothing and does not end tracking either. Example: 32857
// matches the third row and sets mode 3.
void CLumivueView::OnLabelMode(UINT nID)
{
    CImageCanvas* pCanvas = GetActiveCanvas();
    if (!pCanvas)
        return;
    for (const LabelModeCommand& command : kLabelModeCommands) {
        if (command.nID == nID) {
            pCanvas->EndTracking();
            pCanvas->SetLabelMode(command.nMode);
        }
    }
}

void CLumivueView::OnUndo()
{
    AfterTracking(&CImageCanvas::Undo);
}

void CLumivueView::OnRedo()
{
    AfterTracking(&CImageCanvas::Redo);
}

// Moves the canvas on to its next unit. The tool is cancelled and set to 0, no tool, before the
// unit changes, and whatever depends on the unit is loaded again afterwards.
void CLumivueView::OnUnitSwitch()
{
    CImageCanvas* pCanvas = GetActiveCanvas();
    if (!pCanvas || !pCanvas->window)
        return;
    pCanvas->CancelTool();
    pCanvas->SetTool(0);
    pCanvas->CycleUnit();
    // The grid plate is loaded after CycleUnit, so that the new unit is already in force when it
    // is built.
    if (m_bGridPlate) {
        pCanvas->LoadGridPlate();
        Invalidate();
    }
    ReloadRuler();
    Invalidate();
}

// --- Drawing settings ---

CImageCanvas* CLumivueView::SettingsCanvas()
{
    CImageCanvas* pCanvas = GetActiveCanvas();
    // A canvas without a window counts as no canvas, so the settings handlers test a single
    // pointer before they open a dialog.
    return pCanvas && pCanvas->window ? pCanvas : nullptr;
}

// The colour dialog opens on the canvas's colour; OK gives the chosen one to the canvas.
void CLumivueView::ChooseCanvasColor(COLORREF CImageCanvas::*pColor,
                                     void (CImageCanvas::*pSetColor)(COLORREF))
{
    CImageCanvas* pCanvas = SettingsCanvas();
    if (!pCanvas)
        return;
    // Tracking ends before the modal dialog opens, and it stays ended when the user cancels.
    pCanvas->EndTracking();
    COLORREF crColor = pCanvas->*pColor;
    if (shell::GetViewDialogs().AskColor(pCanvas->*pColor, &crColor))
        (pCanvas->*pSetColor)(crColor);
}

void CLumivueView::OnDrawColor()
{
    // The field supplies the dialog's starting colour and the setter stores the answer, so both
    // must belong to the same setting. The two handlers below follow the same rule.
    ChooseCanvasColor(&CImageCanvas::drawColor, &CImageCanvas::SetDrawColor);
}

void CLumivueView::OnSelectColor()
{
    ChooseCanvasColor(&CImageCanvas::selectColor, &CImageCanvas::SetSelectColor);
}

void CLumivueView::OnLabelBackColor()
{
    ChooseCanvasColor(&CImageCanvas::labelBackColor, &CImageCanvas::SetLabelBackColor);
}

void CLumivueView::OnDrawFont()
{
    CImageCanvas* pCanvas = SettingsCanvas();
    if (!pCanvas)
        return;
    pCanvas->EndTracking();
    // The dialog edits this copy; after a cancel the canvas still has its old font.
    LOGFONTW font = pCanvas->font;
    if (shell::GetViewDialogs().AskFont(&font))
        pCanvas->SetDrawFont(font);
}

// The dialog always opens at width 1, whatever the current width.
void CLumivueView::OnLineWidth()
{
    CImageCanvas* pCanvas = SettingsCanvas();
    if (!pCanvas)
        return;
    pCanvas->EndTracking();
    int nWidth = 1;
    if (shell::GetViewDialogs().AskLineWidth(&nWidth))
        pCanvas->SetLineWidth(nWidth);
}

// A number of decimals outside 0..5 is stored as 0.
void CLumivueView::OnPrecision()
{
    // Takes the active canvas even when it has no window, unlike the handlers that go through
    // SettingsCanvas.
    CImageCanvas* pCanvas = GetActiveCanvas();
    if (!pCanvas)
        return;
    pCanvas->EndTracking();
    int nDecimals = pCanvas->precision;
    if (!shell::GetViewDialogs().AskPrecision(&nDecimals))
        return;
    // Values are not clamped to the nearest limit: 5 stays 5, but 6 and -1 both become 0. The
    // field is written directly, so the redraw and the saving follow here, after the new value is
    // in place.
    pCanvas->precision = nDecimals >= 0 && nDecimals <= 5 ? nDecimals : 0;
    pCanvas->Redraw(FALSE);
    pCanvas->SaveSettings();
    Invalidate();
}

void CLumivueView::OnCounterSettings()
{
    CImageCanvas* pCanvas = SettingsCanvas();
    if (!pCanvas)
        return;
    pCanvas->CancelTool();
    // The dialog is given the canvas itself and its outcome is not looked at here, so there is no
    // branch for OK.
    shell::GetViewDialogs().RunCounterDialog(pCanvas);
}

void CLumivueView::OnImageStitching()
{
    if (IsCameraActive())
        return;
    stitchdialog::RunImageStitching();
}

void CLumivueView::OnImageFusion()
{
    if (IsCameraActive())
        return;
    CImageFusionDlg dlg;
    dlg.DoModal();
}

void CLumivueView::OnAviPlayer()
{
    if (IsCameraActive())
        return;
    const CString strVideoFolder = theApp.GetVideoFolder();
    const CString strPictureFolder = theApp.GetPictureFolder();
    // The player gets its owner window and both folders before it is told to play.
    AVIPLAYER_InitializePlayer(m_hWnd, strVideoFolder, strPictureFolder);
    AVIPLAYER_Play();
}

// The scale-bar tool is armed only after the dialog ends with OK; the previous tool is
// cancelled before it opens.
void CLumivueView::OnScaleBar()
{
    CImageCanvas* pCanvas = SettingsCanvas();
    if (!pCanvas)
        return;
    pCanvas->CancelTool();
    shell::ScaleBarChoice choice;
    // The answer starts out with the drawing colour, the same one the dialog is opened with.
    choice.crColor = pCanvas->drawColor;
    if (!shell::GetViewDialogs().AskScaleBar(pCanvas->drawColor, &choice))
        return;
    // The bar fields are written before SetTool, so the tool finds the chosen values when it is
    // armed. On cancel they keep their former values.
    pCanvas->barThickness = choice.nThickness;
    pCanvas->barLength = choice.fLength;
    pCanvas->barUnit = choice.strUnit;
    pCanvas->barBackground = choice.bBackground;
    pCanvas->barColor = choice.crColor;
    pCanvas->SetTool(CL_BIAOCHI);
}

// --- Zoom ---

void CLumivueView::OnZoomCommand(UINT nID)
{
    CImageCanvas* pCanvas = PictureCanvas();
    if (!pCanvas)
        return;
    pCanvas->CancelTool();
    CWaitCursor wait;
    switch (nID) {
    case 32786:
        pCanvas->ZoomIn();
        break;
    case 32785:
        pCanvas->ZoomOut();
        break;
    case 32788:
        pCanvas->FitToWindow();
        break;
    case 32789:
        pCanvas->ActualSize();
        break;
    // An unlisted id does not zoom, yet the tool has been cancelled and the rulers are still
    // refreshed below.
    default:
        break;
    }
    // Read after the zoom, because a zoom can change the scroll range and with it the position.
    // Mode 3 refreshes both rulers, with their marker at 0,0.
    const CPoint ptScroll = GetScrollPosition();
    RefreshRulers(3, ptScroll.x, ptScroll.y, 0, 0);
    ReloadRuler();
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->Invalidate(TRUE);
}

// --- Clipboard and region mode ---

void CLumivueView::OnCopy()
{
    if (CImageCanvas* pCanvas = PictureCanvas())
        pCanvas->Copy();
}

void CLumivueView::OnCut()
{
    if (CImageCanvas* pCanvas = PictureCanvas())
        pCanvas->Cut();
}

void CLumivueView::OnPaste()
{
    if (CImageCanvas* pCanvas = PictureCanvas())
        pCanvas->Paste();
}

// Toggles region mode: the next drag lifts a region of the picture as a floating selection.
void CLumivueView::OnRegionMode()
{
    CImageCanvas* pCanvas = PictureCanvas();
    if (!pCanvas)
        return;
    // Kept before CancelTool, which can end region mode; the saved value tells switching off from
    // switching on.
    const BOOL bWasOn = pCanvas->regionMode;
    pCanvas->CancelTool();
    if (bWasOn)
        return;
    pCanvas->DeselectAll();
    // A picture whose size is 0 counts as no picture. By now the tool is cancelled and the
    // selection dropped, even though region mode does not start.
    if (!pCanvas->window || !pCanvas->picture || pCanvas->picture->GetSize() == 0)
        return;
    LeaveModesForRegion(pCanvas);
    // Set last, once the competing modes are cleared.
    pCanvas->regionMode = TRUE;
}

// --- Command state ---

void CLumivueView::OnUpdateEditCommand(CCmdUI* pCmdUI)
{
    const UINT nID = pCmdUI->m_nID;
    if (nID == kRulerCommand) {
        const CMainFrame* pFrame = MainFrame();
        pCmdUI->SetCheck(pFrame && pFrame->m_bShowRuler ? 1 : 0);
        return;
    }
    if (nID == kLiveMeasureCommand) {
        pCmdUI->SetCheck(m_bLiveMeasure ? 1 : 0);
        return;
    }
    shell::EditFacts facts;
    // Without a camera both facts are false, and the rules see a plain picture view.
    facts.live = m_pCamera && m_pCamera->IsPreviewing();
    facts.rec = m_pCamera && m_pCamera->IsRecording();
    facts.liveMeasure = m_bLiveMeasure != 0;
    // While live video runs with live measurement on, the rules look at the live-video canvas.
    CImageCanvas* pCanvas = facts.live && facts.liveMeasure ? m_pOverlay : m_pCanvas;
    // With no canvas the facts below keep their defaults, and the rules decide from the camera
    // facts alone.
    if (pCanvas) {
        facts.hasCanvas = true;
        facts.canvasWindow = pCanvas->window != nullptr;
        // The history is asked for just when the undo item itself is updated, and likewise for
        // redo. For other ids these facts stay at their defaults, so a rule that needs them for
        // another id must extend the test here.
        if (nID == shell::kUndoCommand)
            facts.hasHistory = !pCanvas->GetHistorySteps().empty();
        if (nID == shell::kRedoCommand)
            facts.hasRedo = !pCanvas->GetRedoSteps().empty();
        // Opening the clipboard briefly shuts other programs out, and command updates run often,
        // so it is done for this one id and only when the canvas has a window to open it with.
        if (nID == 32826 && pCanvas->window)
            facts.clipboardBitmap = ClipboardHoldsBitmap(pCanvas->window);
        facts.floating = pCanvas->floatingImage != nullptr;
        facts.regionMode = pCanvas->regionMode != 0;
        facts.selecting = pCanvas->selecting != 0;
        facts.labelBackground = pCanvas->labelBackground != 0;
        facts.labelMode = pCanvas->labelMode;
        facts.tool = pCanvas->tool;
    }
    shell::ApplyCommandState(pCmdUI, shell::EditCommandState(nID, facts));
}
