// CImageCanvas: the style commands, applied to the selection or to every object, and the
// drawing defaults they store for new objects.
#include "canvas/CImageCanvas.h"

// Runs one style change over the selected objects or over all objects, redraws, and decides
// whether the value also becomes the default for new ones. Colour, font and line width go to the
// selection with a history step, or, when nothing is selected, only into the saved default. Label
// mode does the same, but without a selection it also changes every object. The selection colour
// and the label background ignore the selection and always reach both objects and default.
// Commands do nothing without a window.
template <class Apply>
BOOL CImageCanvas::ApplyToSelection(Apply apply)
{
    if (selection.IsEmpty())
        return FALSE;
    for (POSITION pos = selection.GetHeadPosition(); pos;)
        apply(static_cast<CCLObject*>(selection.GetNext(pos)));
    Redraw(FALSE);
    return TRUE;
}

// Redraws even when the list is empty and records no history step, unlike the selection branch of
// its callers.
template <class Apply>
void CImageCanvas::ApplyToAll(Apply apply)
{
    // GetNext returns the current entry and moves pos on, so pos is already past the object when
    // apply runs.
    for (POSITION pos = objects.GetHeadPosition(); pos;)
        apply(static_cast<CCLObject*>(objects.GetNext(pos)));
    Redraw(FALSE);
}

void CImageCanvas::SetDrawColor(COLORREF crColor)
{
    if (!window)
        return;
    if (ApplyToSelection([crColor](CCLObject* p) { p->SetColor(crColor); })) {
        PushHistory(HSK_MODIFY);
        return;
    }
    drawColor = crColor;
    SaveSettings();
}

void CImageCanvas::SetSelectColor(COLORREF crColor)
{
    if (!window)
        return;
    ApplyToAll([crColor](CCLObject* p) { p->SetSelectColor(crColor); });
    selectColor = crColor;
    SaveSettings();
}

void CImageCanvas::SetDrawFont(LOGFONTW lf)
{
    if (!window)
        return;
    if (ApplyToSelection([&lf](CCLObject* p) { p->SetFont(lf); })) {
        PushHistory(HSK_MODIFY);
        return;
    }
    font = lf;
    SaveSettings();
}

void CImageCanvas::SetLineWidth(int nWidth)
{
    if (!window)
        return;
    if (ApplyToSelection([nWidth](CCLObject* p) { p->SetPenWidth(nWidth); })) {
        PushHistory(HSK_MODIFY);
        return;
    }
    penWidth = nWidth;
    SaveSettings();
}

void CImageCanvas::SetLabelMode(int nMode)
{
    if (!window)
        return;
    if (ApplyToSelection([nMode](CCLObject* p) { p->SetLabelMode(nMode); })) {
        PushHistory(HSK_MODIFY);
        return;
    }
    ApplyToAll([nMode](CCLObject* p) { p->SetLabelMode(nMode); });
    labelMode = nMode;
    SaveSettings();
}

void CImageCanvas::ToggleLabelBackground()
{
    if (!window)
        return;
    labelBackground = !labelBackground;
    // The flag is flipped before this copy, so the objects get the new state.
    const BOOL bShow = labelBackground;
    ApplyToAll([bShow](CCLObject* p) { p->ShowLabelBackground(bShow); });
    SaveSettings();
}

void CImageCanvas::SetLabelBackColor(COLORREF crColor)
{
    if (!window)
        return;
    ApplyToAll([crColor](CCLObject* p) { p->SetLabelBackColor(crColor); });
    labelBackColor = crColor;
    SaveSettings();
}
