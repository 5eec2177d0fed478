// CImageCanvas: the numbering records of the counter markers, the calibration in force and
// the copying of another canvas's objects.
#include "canvas/CImageCanvas.h"

#include "CanvasInternal.h"
#include "LengthUnit.h"

namespace {

// Hands out the numbers of counter markers from records looked up by marker type and colour.
// EnsureCounterKind stamps a marker with its record's next number and size and the current counter
// colour; ReleaseCounterKind gives the number back and closes the gap among the markers in the
// object list. SetCalibration passes scale and unit on to the objects, and CycleUnit ends in it.
// CopyObjects replaces the objects, and the records too when the caller supplies any.
bool IsMarker(int nType)
{
    return nType >= CL_COUNT_CIRCLE && nType <= CL_COUNT_RECT;
}

CounterKind* FindKind(const std::vector<CounterKind*>& kinds, int nType, COLORREF crColor)
{
    for (CounterKind* pKind : kinds) {
        if (pKind->type == nType && pKind->color == crColor)
            return pKind;
    }
    return nullptr;
}

} // namespace

int CImageCanvas::SetCounterKind(COLORREF crColor, int nStart, int nSize, int nType)
{
    if (!window)
        return 0;
    // An existing record is changed in place and keeps its count, so a type and colour pair is not
    // entered twice.
    if (CounterKind* pKind = FindKind(counterKinds, nType, crColor)) {
        pKind->nextIndex = nStart;
        pKind->size = nSize;
        return 1;
    }
    auto* pKind = new CounterKind;
    pKind->count = 0;
    pKind->nextIndex = nStart;
    pKind->type = nType;
    pKind->color = crColor;
    pKind->size = nSize;
    counterKinds.push_back(pKind);
    return 1;
}

std::pair<int, int> CImageCanvas::GetCounterKind(int nType, COLORREF crColor) const
{
    if (const CounterKind* pKind = FindKind(counterKinds, nType, crColor))
        return {pKind->nextIndex, pKind->size};
    // A pair without a record reads as next number 1 and size 15; no record is created for it.
    return {1, 15};
}

int CImageCanvas::EnsureCounterKind(CCL_Count* pMarker)
{
    if (!window || !pMarker || !IsMarker(pMarker->m_nType))
        return 0;
    // The lookup uses the canvas's current colour, not the marker's own, which is overwritten
    // below.
    CounterKind* pKind = FindKind(counterKinds, pMarker->m_nType, counterColor);
    if (!pKind) {
        CreateDefaultCounterKinds();
        pKind = FindKind(counterKinds, pMarker->m_nType, counterColor);
        if (!pKind)
            return 0;
    }
    ++pKind->count;
    // With nextIndex at 5 the marker gets 5 and the record moves on to 6.
    pMarker->m_nIndex = pKind->nextIndex++;
    pMarker->m_crMark = counterColor;
    pMarker->m_nSize = pKind->size;
    return pKind->size;
}

// Numbers stay contiguous per kind: the markers above the released one move down by one.
void CImageCanvas::ReleaseCounterKind(CCL_Count* pMarker)
{
    if (!window || !pMarker || !IsMarker(pMarker->m_nType))
        return;
    // The marker's stored colour finds its record even if counterColor has changed since it was
    // numbered.
    CounterKind* pKind = FindKind(counterKinds, pMarker->m_nType, pMarker->m_crMark);
    if (pKind) {
        --pKind->count;
        --pKind->nextIndex;
    }
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        auto* pObject = static_cast<CCLObject*>(objects.GetNext(pos));
        if (pObject->m_nType != pMarker->m_nType)
            continue;
        auto* pOther = static_cast<CCL_Count*>(pObject);
        // Releasing 3 out of 1 to 5 turns 4 and 5 into 3 and 4, matching nextIndex, which went
        // from 6 to 5.
        if (pOther->m_crMark == pMarker->m_crMark && pOther->m_nIndex > pMarker->m_nIndex)
            --pOther->m_nIndex;
    }
}

void CImageCanvas::SetCalibration(float fUnitsPerPixel, CString strUnit)
{
    if (!window)
        return;
    scale = printScale = fUnitsPerPixel;
    unit = printUnit = strUnit;
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        auto* pObject = static_cast<CCLObject*>(objects.GetNext(pos));
        pObject->SetScale(scale);
        pObject->SetUnit(unit);
    }
    RefreshResultList();
    if (!objects.IsEmpty())
        Redraw(FALSE);
}

void CImageCanvas::CycleUnit()
{
    if (!window)
        return;
    const int nIndex = LengthUnit::IndexOf(displayUnit);
    if (nIndex >= 0)
        displayUnit = LengthUnit::GetText((nIndex + 1) % LengthUnit::kCount);
    // Converting from the stored calibration instead of the current scale keeps rounding errors
    // from adding up over repeated cycling.
    const auto fValue =
        static_cast<float>(ConvertLength(calibrationValue, calibrationUnit, displayUnit));
    SetCalibration(fValue, displayUnit);
}

void CImageCanvas::CopyObjects(CObList* pList, std::vector<CounterKind*>* pKinds)
{
    DeleteObjects();
    serialCounters.Reset();
    if (pList) {
        for (POSITION pos = pList->GetHeadPosition(); pos;) {
            const auto* pSource = static_cast<const CCLObject*>(pList->GetNext(pos));
            CCLObject* pCopy = canvas::CopyCLObjectByType(*pSource);
            if (!pCopy)
                continue;
            // The last object copied decides the canvas's calibration; if none is copied, the old
            // one stays.
            unit = printUnit = pSource->m_strUnit;
            scale = printScale = pSource->m_fScale;
            objects.AddTail(pCopy);
            serialCounters.Bump(pCopy->m_nType);
        }
    }
    // Without supplied records the present ones stay; otherwise each is duplicated, so the two
    // lists share no pointers.
    if (!pKinds || pKinds->empty())
        return;
    DeleteCounterKinds();
    for (const CounterKind* pKind : *pKinds)
        counterKinds.push_back(new CounterKind(*pKind));
}
