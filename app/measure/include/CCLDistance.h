// CCLDistance: one distance element of a point-to-line set: a straight line with longer end
// marks (10 pixels), whose selection the set mirrors onto it with SelectPart. It writes the
// same record as CCLLine, so a list loader reads code 2 into a CCLLine.
// Bound to the user-interface thread.
#pragma once

#include "CCLObject.h"
#include "SegmentShape.h"

class CCLDistance : public CCLObject {
    DECLARE_SERIAL(CCLDistance)
public:
    CCLDistance();
    CCLDistance(const CCLDistance& src);
    CCLDistance& operator=(const CCLDistance& src);
    ~CCLDistance() override;

    // The base record, then start x, start y, end x, end y (floats).
    void Serialize(CArchive& ar) override;
    // Two clicks; a move after the first draws the rubber band with its end marks.
    int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom, int nScrollX,
                      int nScrollY) override;
    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
    void MoveHitPart(int x0, int y0, int x1, int y1, float fZoom) override;
    int HitTestRect(RECT rect, float fZoom) override;
    int HitTest(int x, int y, float fZoom) override;
    void NextHandle(int bForward) override;

    // Sets the selection directly: 0 the whole element (hit mode 4), 1 the start handle, 2 the
    // end handle (hit mode 1), anything else none. The label is not touched.
    void SelectPart(int nPart);

    CLPoint m_ptStart; // handle 1, picture pixels
    CLPoint m_ptEnd;   // handle 2

private:
    measure::SegmentRef Segment();
};
