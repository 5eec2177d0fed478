// CImageCanvas: the drawing tools, the tracked mouse point and the modes that choosing a tool,
// selecting or ending a drag switch between.
#include "canvas/CImageCanvas.h"

#include "CanvasInternal.h"

#include "win32/window.h"

#include <algorithm>
#include <cstdlib>

namespace canvas {

// Turns mouse input into measurement objects by way of one prototype object per tool.
// TrackMousePoint supplies positions in the zoomed picture, TrackTool passes them to the prototype
// of the current tool, and step counts how far the shape has come. When the prototype reports
// completion, CompleteObject numbers it and adds a copy to the list, while the calibration line
// takes its own path. SetTool, BeginSelect and EndTracking reset the shared mode flags, so a new
// flag has to be considered in all three.
bool IsCounterMarker(int nType)
{
    // The range test relies on the counter codes being consecutive: a type code inserted between
    // the two ends would be treated as a marker too.
    return nType >= CL_COUNT_CIRCLE && nType <= CL_COUNT_RECT;
}

bool IsDragFixed(int nType)
{
    return IsCounterMarker(nType) || nType == CL_ARROW;
}

} // namespace canvas

// The window point is clamped to the shown picture; the zoomed-picture point is clamped once
// more, because a captured mouse beyond the client area of a scrolled view would otherwise
// give a point past the picture's far edge.
void CImageCanvas::TrackMousePoint(int x, int y)
{
    // The old point has to be saved before mouseX and mouseY are overwritten below.
    lastX = mouseX;
    lastY = mouseY;
    const int cx = std::clamp(x, centerX, centerX + displayWidth);
    const int cy = std::clamp(y, centerY, centerY + displayHeight);
    // With centerX 0, displayWidth 400, scrollX 250 and x 300, the sum is 550 and is cut to 400.
    // The upper limit itself is allowed, and std::max keeps the range valid when the display size
    // is negative.
    mouseX = std::clamp(scrollX + cx - centerX, 0, std::max(displayWidth, 0));
    mouseY = std::clamp(scrollY + cy - centerY, 0, std::max(displayHeight, 0));
}

// Uses the mapping of TrackMousePoint but stores into pressX and pressY, leaving the tracked mouse
// point alone.
void CImageCanvas::SetButtonDownPoint(int x, int y)
{
    const int cx = std::clamp(x, centerX, centerX + displayWidth);
    const int cy = std::clamp(y, centerY, centerY + displayHeight);
    pressX = std::clamp(scrollX + cx - centerX, 0, std::max(displayWidth, 0));
    pressY = std::clamp(scrollY + cy - centerY, 0, std::max(displayHeight, 0));
}

// Equal distances give the horizontal line.
CPoint CImageCanvas::SnapToAxis(int x, int y) const
{
    // From anchor (10, 10), the point (14, 30) is 4 away across and 20 away down, so it becomes
    // (10, 30) on the vertical line.
    if (std::abs(x - anchorX) < std::abs(y - anchorY))
        return CPoint(anchorX, y);
    return CPoint(x, anchorY);
}

void CImageCanvas::SetTool(int nTool)
{
    if (!window)
        return;
    // The floating selection is dropped first, while regionMode and the other flags still describe
    // the mode it belongs to.
    DropFloatingSelection(TRUE);
    countMode = 0;
    countStroke = countDirty = FALSE;
    step = 0;
    dragging = keyMoving = rubberBand = FALSE;
    regionMode = FALSE;
    drawing = selecting = FALSE;
    tool = nTool;
    // Tool 0 means no tool, so SetTool(0) leaves drawing, selecting and region mode all off.
    drawing = nTool != 0;
    // The popup is created at the first choice of the arrow tool and then kept. It is given the
    // address of arrowTool, so that prototype must live as long as the popup.
    if (nTool == CL_ARROW && !arrowPopup) {
        if (canvas::ICanvasDialogs* pDialogs = canvas::GetCanvasDialogs())
            arrowPopup = pDialogs->CreateArrowStylePopup(&arrowTool);
    }
    DeselectAll();
    Redraw(FALSE);
}

// Makes no DeselectAll or Redraw call of its own, unlike SetTool.
void CImageCanvas::BeginSelect()
{
    if (!window)
        return;
    DropFloatingSelection(TRUE);
    countMode = 0;
    tool = 0;
    dragging = keyMoving = rubberBand = FALSE;
    countStroke = countDirty = FALSE;
    regionMode = FALSE;
    drawing = FALSE;
    selecting = TRUE;
    step = 0;
}

BOOL CImageCanvas::EndTracking()
{
    if (!window)
        return FALSE;
    BOOL bResult = drawing;
    dragging = keyMoving = rubberBand = FALSE;
    // While drawing, only the shape in progress is abandoned: the tool stays chosen and the next
    // press starts a new shape.
    if (drawing) {
        step = 0;
        return bResult;
    }
    if (regionMode)
        bResult = DropFloatingSelection(TRUE);
    tool = 0;
    return bResult;
}

// The pointers refer to members of the canvas and must not be deleted. A code without a case gives
// null, on which TrackTool stops. CL_DISTANCE and CL_LINE share one prototype.
CCLObject* CImageCanvas::ToolPrototype(int nTool)
{
    switch (nTool) {
    case CL_SCALE:
        return &calibrationTool;
    case CL_DISTANCE:
    case CL_LINE:
        return &lineTool;
    case CL_ANGLE:
        return &angleTool;
    case CL_ANGLE4POINT:
        return &angle4PointTool;
    case CL_PARALLEL:
        return &parallelTool;
    case CL_RECTANGLE:
        return &rectangleTool;
    case CL_CIRCLE:
        return &circleTool;
    case CL_CIRCLE_D:
        return &circle2PointTool;
    case CL_CIRCLE_T:
        return &circle3PointTool;
    case CL_ELLIPSE:
        return &ellipseTool;
    case CL_CURVE:
        return &curveTool;
    case CL_POLYGON:
        return &polygonTool;
    case CL_TEXT:
        return &textTool;
    case CL_COUNT_CIRCLE:
        return &countCircleTool;
    case CL_COUNT_DIAMOND:
        return &countDiamondTool;
    case CL_COUNT_RECT:
        return &countRectTool;
    case CL_BIAOCHI:
        return &scaleBarTool;
    case CL_PSTOLINE:
        return &psToLineTool;
    case CL_ARROW:
        return &arrowTool;
    case CL_DCCIRCLE:
        return &circleDistanceTool;
    case CL_CENCIRCLE:
        return &concentricTool;
    default:
        return nullptr;
    }
}

void CImageCanvas::ApplyDefaults(CCLObject* pObject)
{
    pObject->SetScale(scale);
    pObject->ShowLabelBackground(labelBackground);
    pObject->SetUnit(unit);
    pObject->SetColor(drawColor);
    pObject->SetFont(font);
    pObject->SetPenStyle(penStyle);
    pObject->SetPenWidth(penWidth);
    pObject->SetPrecision(precision);
    pObject->SetSelectColor(selectColor);
    pObject->SetLabelBackColor(labelBackColor);
    pObject->SetLabelMode(labelMode);
}

void CImageCanvas::ApplyDefaultsToPrototypes()
{
    ApplyDefaults(&lineTool);
    ApplyDefaults(&angleTool);
    ApplyDefaults(&angle4PointTool);
    ApplyDefaults(&psToLineTool);
    psToLineTool.SetLabelMode(labelMode);
    CCLObject* const rest[] = {
        &parallelTool,     &rectangleTool,  &circleTool,       &circleDistanceTool,
        &circle2PointTool, &concentricTool, &circle3PointTool, &ellipseTool,
        &curveTool,        &polygonTool,    &countCircleTool,  &countRectTool,
        &countDiamondTool, &textTool,       &scaleBarTool,     &calibrationTool,
        &arrowTool,
    };
    for (CCLObject* pObject : rest)
        ApplyDefaults(pObject);
}

// The objects, the overlays and the blit of Redraw, over the shape in progress that the
// prototype has drawn into the back buffer.
void CImageCanvas::RepaintObjects()
{
    // The offset turns zoomed-picture positions into window positions by subtraction: at scrollX
    // 250 and centerX 0, position 300 lands at 50.
    DrawObjects(&backDC, zoom, scrollX - centerX, scrollY - centerY);
    DrawOverlays();
    BlitToWindow();
}

CPoint CImageCanvas::ToolPoint()
{
    CPoint pt(mouseX, mouseY);
    if (tool == CL_LINE || tool == CL_DISTANCE) {
        // The first point becomes the anchor that SnapToAxis measures from at step 1.
        if (step == 0) {
            anchorX = pt.x;
            anchorY = pt.y;
        } else if (step == 1 && snapToAxis) {
            pt = SnapToAxis(pt.x, pt.y);
        }
    } else if (tool == CL_BIAOCHI) {
        // These values are copied at every event, after ApplyDefaultsToPrototypes may have run, so
        // barColor replaces the drawColor set there.
        scaleBarTool.m_fLength = barLength;
        scaleBarTool.m_nThickness = barThickness;
        scaleBarTool.m_strBarUnit = barUnit;
        scaleBarTool.m_bBackground = barBackground;
        scaleBarTool.SetColor(barColor);
    }
    return pt;
}

BOOL CImageCanvas::TrackTool(BOOL bMove)
{
    if (!window)
        return FALSE;
    // Moves before the first press are ignored, except for the scale bar, which handles them at
    // step 0 as well.
    if (bMove && step == 0 && tool != CL_BIAOCHI)
        return FALSE;
    CCLObject* pPrototype = ToolPrototype(tool);
    if (!pPrototype)
        return FALSE;
    // Defaults reach the prototypes only before the first point is set, not again in the middle of
    // a shape.
    if (step == 0)
        ApplyDefaultsToPrototypes();
    RenderImage();
    if (tool == CL_TEXT)
        return bMove ? FALSE : TrackTextTool();
    const CPoint pt = ToolPoint();
    // The step is passed by address, so the prototype itself advances or resets it.
    const int nDone = pPrototype->CreateByMouse(&backDC, pt.x, pt.y, &step, bMove, zoom,
                                                scrollX - centerX, scrollY - centerY);
    return FinishToolEvent(pPrototype, nDone);
}

BOOL CImageCanvas::FinishToolEvent(CCLObject* pPrototype, BOOL bDone)
{
    // The calibration line leaves early because CompleteCalibrationLine redraws by itself and must
    // not go through CompleteObject.
    if (bDone && tool == CL_SCALE) {
        CompleteCalibrationLine();
        return bDone;
    }
    if (bDone)
        CompleteObject(pPrototype);
    RepaintObjects();
    return bDone;
}

// Only presses count: the text is asked for at the click, then placed there at once.
BOOL CImageCanvas::TrackTextTool()
{
    // Clears the text of the previous label, so a cancelled question leaves none behind in the
    // prototype.
    textTool.SetText(CString());
    canvas::ICanvasDialogs* pDialogs = canvas::GetCanvasDialogs();
    if (!pDialogs)
        return FALSE;
    // The tracked point is relative to the zoomed picture, so it is taken back to client
    // coordinates before the conversion to screen coordinates.
    POINT pt{mouseX + centerX - scrollX, mouseY + centerY - scrollY};
    ::ClientToScreen(window, &pt);
    CString strText;
    if (!pDialogs->AskText(pt, &strText))
        return FALSE;
    textTool.SetText(strText);
    const int nDone = textTool.CreateByMouse(&backDC, mouseX, mouseY, &step, FALSE, zoom,
                                             scrollX - centerX, scrollY - centerY);
    if (nDone)
        CompleteObject(&textTool);
    RepaintObjects();
    return nDone;
}

void CImageCanvas::CompleteObject(CCLObject* pPrototype)
{
    // Counter markers get their kind ensured instead of a serial number, and the scale bar gets
    // neither.
    if (canvas::IsCounterMarker(tool)) {
        EnsureCounterKind(static_cast<CCL_Count*>(pPrototype));
    } else if (tool != CL_BIAOCHI) {
        serialCounters.Bump(tool);
        // The number is set on the prototype before copying, so the copy carries it.
        pPrototype->m_nIndex = serialCounters.Get(tool);
    }
    CCLObject* pCopy = canvas::CopyCLObjectByType(*pPrototype);
    if (!pCopy)
        return;
    objects.AddTail(pCopy);
    if (tool == CL_PSTOLINE) {
        // This prototype collects elements, so it is emptied once the copy exists; otherwise the
        // next shape would start with the old ones.
        psToLineTool.m_nCount = 0;
        psToLineTool.m_elements.RemoveAll();
    }
    PushHistory(HSK_CREATE);
    AddResultRow(pCopy);
}

// The calibration line is never copied into the objects: it stays the only selected object,
// drawn by Redraw, until Space confirms it or the selection is cleared.
void CImageCanvas::CompleteCalibrationLine()
{
    // The selection is cleared first because clearing it later would also remove the calibration
    // line.
    DeselectAll();
    calibrationTool.SetHitMode(4);
    // The list now holds the address of a canvas member, so whoever empties the selection must not
    // delete its entries.
    selection.AddTail(&calibrationTool);
    tool = 0;
    drawing = FALSE;
    calibrationPending = TRUE;
    Redraw(FALSE);
}
