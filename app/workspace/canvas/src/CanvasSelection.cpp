// CImageCanvas: picking objects by point and rectangle, dragging and key moves of the
// selection, and deleting it with the renumbering of what remains.
#include "canvas/CImageCanvas.h"

#include "CanvasInternal.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Kinds whose numbers stay contiguous after a deletion, in the order they are renumbered
// (lines of types 2 and 3 count as type 3).
constexpr int kRenumberedKinds[] = {
    CL_LINE,      CL_ANGLE,    CL_PSTOLINE, CL_ANGLE4POINT, CL_PARALLEL, CL_RECTANGLE, CL_CIRCLE,
    CL_CENCIRCLE, CL_DCCIRCLE, CL_CIRCLE_D, CL_CIRCLE_T,    CL_ELLIPSE,  CL_CURVE,     CL_POLYGON,
};

int RenumberedKind(int nType)
{
    if (nType == CL_DISTANCE)
        return CL_LINE;
    const bool bListed = std::find(std::begin(kRenumberedKinds), std::end(kRenumberedKinds),
                                   nType) != std::end(kRenumberedKinds);
    return bListed ? nType : 0;
}

void RemoveFromList(CObList& list, CObject* pObject)
{
    if (POSITION pos = list.Find(pObject))
        list.RemoveAt(pos);
}

} // namespace

// Selected objects are tested first, so that the selected one wins over the others where
// objects overlap; among the rest the oldest (lowest in the drawing) wins.
BOOL CImageCanvas::HitTestObjects(BOOL bSelect)
{
    if (!window)
        return FALSE;
    step = 0;
    tool = 0;
    if (bSelect || calibrationPending) {
        moved = FALSE;
        for (POSITION pos = selection.GetHeadPosition(); pos;) {
            auto* pObject = static_cast<CCLObject*>(selection.GetNext(pos));
            const int nBefore = pObject->m_nHitMode;
            if (!pObject->HitTest(mouseX, mouseY, zoom))
                continue;
            if (!singleSelect) {
                if (nBefore != 0) {
                    pObject->Deselect();
                    RemoveFromList(selection, pObject);
                }
                return TRUE;
            }
            if (nBefore == 4)
                pObject->SetHitMode(4);
            if (!canvas::IsDragFixed(pObject->m_nType))
                hitUnderCursor = pObject->m_nHitMode;
            if (bSelect)
                dragging = TRUE;
            return TRUE;
        }
    }
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        auto* pObject = static_cast<CCLObject*>(objects.GetNext(pos));
        const int nBefore = pObject->m_nHitMode;
        if (pObject->HitTest(mouseX, mouseY, zoom))
            return HitListedObject(nBefore, pObject, bSelect);
        if (!canvas::IsDragFixed(pObject->m_nType))
            hitUnderCursor = pObject->m_nHitMode;
    }
    hitUnderCursor = 0;
    return FALSE;
}

// Hovering never changes the selection; a press selects the object alone (keeping the part
// hit, so a first press on a handle grabs it) or, with Ctrl, adds it and selects all whole.
BOOL CImageCanvas::HitListedObject(int nHitBefore, CCLObject* pObject, BOOL bSelect)
{
    Redraw(FALSE);
    if (!bSelect) {
        if (nHitBefore != 4 && !canvas::IsDragFixed(pObject->m_nType))
            hitUnderCursor = pObject->m_nHitMode;
        pObject->SetHitMode(nHitBefore);
        return TRUE;
    }
    if (singleSelect) {
        const int nPart = pObject->m_nHitMode;
        DeselectAll();
        pObject->SetHitMode(nPart);
        selection.AddTail(pObject);
        dragging = TRUE;
        return TRUE;
    }
    for (POSITION pos = selection.GetHeadPosition(); pos;)
        static_cast<CCLObject*>(selection.GetNext(pos))->SetHitMode(4);
    if (nHitBefore == 0)
        selection.AddTail(pObject);
    pObject->SetHitMode(4);
    dragging = TRUE;
    return TRUE;
}

BOOL CImageCanvas::SelectInRect(CRect rect)
{
    if (!window)
        return FALSE;
    BOOL bAny = FALSE;
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        auto* pObject = static_cast<CCLObject*>(objects.GetNext(pos));
        const bool bWasSelected = selection.Find(pObject) != nullptr;
        if (!pObject->HitTestRect(rect, zoom))
            continue;
        if (!bAny && singleSelect) {
            DeselectAll();
            pObject->SetHitMode(4);
            selection.AddTail(pObject);
        } else if (singleSelect ? selection.Find(pObject) == nullptr : !bWasSelected) {
            selection.AddTail(pObject);
        }
        bAny = TRUE;
    }
    if (!bAny)
        return FALSE;
    moved = FALSE;
    Redraw(FALSE);
    return TRUE;
}

BOOL CImageCanvas::DragSelected(BOOL bFinish)
{
    if (!window || !dragging)
        return FALSE;
    if (!bFinish) {
        const bool bMoving = lastX != mouseX || lastY != mouseY;
        for (POSITION pos = selection.GetHeadPosition(); pos;) {
            auto* pObject = static_cast<CCLObject*>(selection.GetNext(pos));
            if (canvas::IsDragFixed(pObject->m_nType))
                continue;
            pObject->MoveHitPart(lastX, lastY, mouseX, mouseY, zoom);
            if (bMoving)
                moved = TRUE;
        }
    } else if (!selection.IsEmpty() && moved && !calibrationPending) {
        PushHistory(HSK_MODIFY);
        RefreshResultList();
    }
    Redraw(FALSE);
    return TRUE;
}

// A move by (right - left, down - up) screen pixels of what each object has grabbed; with
// bKeepHitMode the labels move instead.
void CImageCanvas::MoveSelection(int nLeft, int nUp, int nRight, int nDown, BOOL bCommit,
                                 BOOL bKeepHitMode)
{
    if (!window || !keyMoving)
        return;
    if (!bCommit) {
        for (POSITION pos = selection.GetHeadPosition(); pos;) {
            auto* pObject = static_cast<CCLObject*>(selection.GetNext(pos));
            const int nOld = pObject->SetHitMode(2);
            if (!bKeepHitMode)
                pObject->SetHitMode(nOld);
            pObject->MoveHitPart(nLeft, nUp, nRight, nDown, zoom);
            pObject->SetHitMode(nOld);
        }
    } else if (!selection.IsEmpty()) {
        PushHistory(HSK_MODIFY);
        RefreshResultList();
    }
    Redraw(FALSE);
}

void CImageCanvas::MoveSelected(int dx, int dy)
{
    if (!window || !keyMoving)
        return;
    for (POSITION pos = selection.GetHeadPosition(); pos;) {
        auto* pObject = static_cast<CCLObject*>(selection.GetNext(pos));
        if (pObject->m_nHitMode != 1)
            continue;
        pObject->MoveHitPart(0, 0, dx, dy, zoom);
        PushHistory(HSK_MODIFY);
        RefreshResultList();
    }
    Redraw(FALSE);
}

// The first selected point-to-line set that deletes some of its own selected points leaves
// the selection and stays in the picture.
BOOL CImageCanvas::DeleteSelectedPoints()
{
    for (POSITION pos = selection.GetHeadPosition(); pos;) {
        auto* pObject = static_cast<CCLObject*>(selection.GetNext(pos));
        if (pObject->m_nType != CL_PSTOLINE || pObject->DeleteSelectedParts() <= 0)
            continue;
        pObject->Deselect();
        RemoveFromList(selection, pObject);
        RefreshResultList();
        return TRUE;
    }
    return FALSE;
}

// Deleted points of a point-to-line set are an undoable change of their own, also when
// nothing else is deleted with them.
void CImageCanvas::DeleteSelected()
{
    if (!window)
        return;
    if (calibrationPending)
        DeselectAll();
    const BOOL bPointsDeleted = DeleteSelectedPoints();
    if (selection.IsEmpty()) {
        if (bPointsDeleted) {
            PushHistory(HSK_DELETE);
            Redraw(FALSE);
        }
        return;
    }
    std::array<int, CL_LAST_TYPE + 1> lost{};
    for (POSITION pos = selection.GetHeadPosition(); pos;) {
        auto* pObject = static_cast<CCLObject*>(selection.GetNext(pos));
        if (const int nKind = RenumberedKind(pObject->m_nType))
            ++lost[static_cast<size_t>(nKind)];
        if (canvas::IsCounterMarker(pObject->m_nType))
            ReleaseCounterKind(static_cast<CCL_Count*>(pObject));
        RemoveFromList(objects, pObject);
        delete pObject;
    }
    selection.RemoveAll();
    calibrationPending = FALSE;
    for (int nKind : kRenumberedKinds) {
        const int nLost = lost[static_cast<size_t>(nKind)];
        if (nLost == 0)
            continue;
        RenumberKind(&objects, nKind);
        serialCounters[SerialCounters::SlotOf(nKind)] -= nLost;
    }
    PushHistory(HSK_DELETE);
    RefreshResultList();
    Redraw(FALSE);
}

void CImageCanvas::RenumberKind(CObList* pList, int nType)
{
    if (!pList)
        return;
    std::vector<CCLObject*> kind;
    for (POSITION pos = pList->GetHeadPosition(); pos;) {
        auto* pObject = static_cast<CCLObject*>(pList->GetNext(pos));
        if (pObject->m_nType == nType)
            kind.push_back(pObject);
    }
    std::stable_sort(kind.begin(), kind.end(),
                     [](const CCLObject* a, const CCLObject* b) { return a->m_nID < b->m_nID; });
    for (size_t i = 0; i < kind.size(); ++i)
        kind[i]->m_nIndex = static_cast<int>(i) + 1;
}
