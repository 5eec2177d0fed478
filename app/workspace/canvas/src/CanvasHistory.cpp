// CImageCanvas: the picture operations with their history steps, recording a step and going
// back or forth to one.
#include "canvas/CImageCanvas.h"

#include "LumivueMessages.h"

#include "cximage/CxImage.h"
#include "mfc/CWaitCursor.h"
#include "win32/message.h"

// Runs the picture edits, records them as history steps and moves the canvas between those steps.
// Most edits hand a processor method and a step kind to RunPictureOperation, which redraws and
// records only if the method reports success; Rotate follows the same order itself. Undo and Redo
// pick a step number for GoToStep, which rebuilds the picture, objects, counter records and
// selection from the history.
BOOL CImageCanvas::RunPictureOperation(bool (CPictureProcessor::*pOperation)(CxImage*), int nKind)
{
    if (!window || !picture)
        return FALSE;
    if (!(processor.*pOperation)(picture))
        return FALSE;
    Redraw(TRUE);
    PushHistory(nKind);
    return TRUE;
}

BOOL CImageCanvas::Blur()
{
    return RunPictureOperation(&CPictureProcessor::Blur, HSK_BLUR);
}

BOOL CImageCanvas::Sharpen()
{
    return RunPictureOperation(&CPictureProcessor::Sharpen, HSK_SHARPEN);
}

BOOL CImageCanvas::Emboss()
{
    return RunPictureOperation(&CPictureProcessor::Emboss, HSK_EMBOSS);
}

BOOL CImageCanvas::Mirror()
{
    return RunPictureOperation(&CPictureProcessor::Mirror, HSK_MIRROR);
}

BOOL CImageCanvas::Invert()
{
    return RunPictureOperation(&CPictureProcessor::Invert, HSK_INVERT);
}

BOOL CImageCanvas::DetectEdges()
{
    return RunPictureOperation(&CPictureProcessor::DetectEdges, HSK_EDGES);
}

// A rotation changes the picture's size, so the DCs are rebuilt for it.
void CImageCanvas::Rotate()
{
    if (!window || !picture)
        return;
    if (!processor.Rotate(picture))
        return;
    BuildDCs();
    Redraw(TRUE);
    PushHistory(HSK_ROTATE);
}

BOOL CImageCanvas::AdjustHueSaturation()
{
    return RunPictureOperation(&CPictureProcessor::AdjustLight, HSK_ADJUST);
}

BOOL CImageCanvas::AdjustRGB()
{
    return RunPictureOperation(&CPictureProcessor::AdjustRGB, HSK_RGB);
}

void CImageCanvas::PushHistory(int nKind)
{
    if (!window)
        return;
    auto* pStep = new HistoryStep;
    pStep->kind = static_cast<HistoryStepKind>(nKind);
    // The step is recorded after the change, so it holds the resulting state. The new step is
    // handed to the history and is not freed here.
    history.PushStep(pStep, objects, counterKinds, picture, imageType);
    ::SendMessageW(window, WM_HISTORYCHANGED, 0, 0);
}

void CImageCanvas::GoToStep(int nStep)
{
    if (!window)
        return;
    CWaitCursor wait;
    // The selection points to the same objects as the object list, so it is cleared before they
    // are deleted.
    DeselectAll();
    DeleteObjects();
    DeleteCounterKinds();
    // The size is read before the restore so that the DCs are rebuilt only when it changed.
    const int nOldWidth = picture ? static_cast<int>(picture->GetWidth()) : 0;
    const int nOldHeight = picture ? static_cast<int>(picture->GetHeight()) : 0;
    history.RestoreStep(picture, objects, counterKinds, nStep);
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        auto* pObject = static_cast<CCLObject*>(objects.GetNext(pos));
        // A nonzero hit mode marks an object that was selected when the step was stored, so the
        // selection list is rebuilt from it.
        if (pObject->m_nHitMode != 0)
            selection.AddTail(pObject);
    }
    serialCounters = history.GetSerialCounters();
    RefreshResultList();
    ::SendMessageW(window, WM_HISTORYCHANGED, 0, 0);
    // A restored rotation may have changed the picture's size.
    if (picture && (static_cast<int>(picture->GetWidth()) != nOldWidth ||
                    static_cast<int>(picture->GetHeight()) != nOldHeight))
        BuildDCs();
    Redraw(TRUE);
}

void CImageCanvas::Undo()
{
    const std::vector<HistoryStep*> steps = GetHistorySteps();
    // With three steps listed this goes to step 2, with one to step 0; an empty list does nothing.
    if (!steps.empty())
        GoToStep(static_cast<int>(steps.size()) - 1);
}

void CImageCanvas::Redo()
{
    const std::vector<HistoryStep*> steps = GetRedoSteps();
    // The nearest step ahead is at the front and carries its own number.
    if (!steps.empty())
        GoToStep(steps.front()->step);
}

std::vector<HistoryStep*> CImageCanvas::GetHistorySteps()
{
    return history.GetHistorySteps();
}

std::vector<HistoryStep*> CImageCanvas::GetRedoSteps()
{
    return history.GetRedoSteps();
}
