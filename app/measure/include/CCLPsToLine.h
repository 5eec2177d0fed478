// CCLPsToLine: the perpendicular distances of any number of points from one reference line.
// The first two clicks give the ends of the reference line (points 0 and 1), every further
// click a measured point (at most 500 points in all); a click on (or next to) the last point
// finishes the set, and a set without a measured point is dropped. Each measured point i is
// joined to its foot of the perpendicular on the extended reference line by a distance element
// (CCLDistance, element i - 2) that measures and labels that distance itself; the set has no
// label text of its own.
//
// The set behaves as one object: every style setter sets its own field and passes the call on
// to every element, and its selection is mirrored onto the elements (CCLDistance::SelectPart).
// Handle k (1 <= k <= count) is point k - 1, handle 0 the reference line; in hit mode 2 the
// handle index is the number (0-based) of the element whose label was hit.
// Ownership: the set holds its elements by value. Bound to the user-interface thread.
#pragma once

#include "CCLDistance.h"
#include "CCLObject.h"
#include "CLObjectRecord.h"
#include "PointShape.h"

#include "mfc/CArray.h"

class CCLPsToLine : public CCLObject {
    DECLARE_SERIAL(CCLPsToLine)
public:
    CCLPsToLine();
    CCLPsToLine(const CCLPsToLine& src);
    // The base, the count, the points and feet, and copies of the source's elements.
    CCLPsToLine& operator=(const CCLPsToLine& src);
    ~CCLPsToLine() override;

    // The base record, the point count (refused outside 0..500 on loading), x, y, foot x,
    // foot y of each point, then the records of the count - 2 elements (none below 3 points).
    void Serialize(CArchive& ar) override;
    // Clicks place the reference line's ends, then measured points, each with its element.
    int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom, int nScrollX,
                      int nScrollY) override;
    // The elements, then the reference line and every element's segment with the set's pen;
    // while selected, the handle squares first and the elements in their selected colour.
    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
    // Handle 1 or 2 moves an end of the reference line and every foot follows; a higher handle
    // moves its point and its foot; hit mode 2 moves the hit element's label; 3 and 4 move
    // everything (4 with the set's label).
    void MoveHitPart(int x0, int y0, int x1, int y1, float fZoom) override;
    int HitTestRect(RECT rect, float fZoom) override;
    // An element's label (hit mode 2), a point (hit mode 1), the reference line (hit mode 3).
    int HitTest(int x, int y, float fZoom) override;
    // Cycles the body and the count point handles, mirroring the selection onto the elements.
    void NextHandle(int bForward) override;

    void InvalidateLabel() override;
    int Deselect() override;
    void SetColor(COLORREF crColor) override;
    void SetSelectColor(COLORREF crColor) override;
    void SetPenStyle(int nStyle) override;
    void SetVisible(int bVisible) override;
    void SetFont(LOGFONTW lf) override;
    void SetPrecision(int nDecimals) override;
    void SetLabelMode(int nMode) override;
    void SetPenWidth(int nWidth) override;
    // Sets the set's scale even when it is locked; each element applies its own lock.
    void SetScale(float fScale) override;
    void SetLabelBackColor(COLORREF crColor) override;
    void ShowLabelBackground(int bShow) override;
    // Sets the set's unit even when it is locked; each element applies its own lock.
    void SetUnit(CString strUnit) override;
    int SetHitMode(int nMode) override;
    // Removes every element whose label is selected (hit mode 2) with its point and foot;
    // needs 3 or more points. Returns the number of points removed.
    int DeleteSelectedParts() override;

    // The foot of the perpendicular from p on the line through p0 and p1. A line whose ends
    // share their whole-pixel column puts the foot at (p0.x, p.y), one whose ends share their
    // row at (p.x, p0.y).
    static CLPoint FootOfPerpendicular(CLPoint p0, CLPoint p1, CLPoint p);

    float m_fX[clrecord::MAX_POINTS]; // points 0 and 1: the reference line; then the measured
    float m_fY[clrecord::MAX_POINTS];
    int m_nCount;                         // points placed, 0..500
    float m_fFootX[clrecord::MAX_POINTS]; // foot of point i (i >= 2)
    float m_fFootY[clrecord::MAX_POINTS];
    CArray<CCLDistance> m_elements; // element j measures point j + 2

private:
    CCLDistance* ElementOfPoint(int nPoint);
    void UpdateFoot(int nPoint);
    void PlaceElement(int nPoint);
    void AddMeasuredPoint(int nPoint);
    void SelectElements(int nPart);
    void MirrorSelection();
    void DrawElements(CDC* pDC, float fZoom, int nScrollX, int nScrollY, bool bHighlight);
    void DrawLines(CDC* pDC, float fZoom, int nScrollX, int nScrollY, int nPenWidth,
                   COLORREF crPen);
    void CopyPoints(const CCLPsToLine& src);
};
