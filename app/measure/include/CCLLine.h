// CCLLine: the straight-line measurement. Two clicks give a segment whose length (measured value 1,
// picture pixels) the label shows in calibrated units; short perpendicular marks (5 pixels)
// sit at both ends. Handle 1 is the start, handle 2 the end.
// Bound to the user-interface thread.
#pragma once

#include "CCLObject.h"
#include "SegmentShape.h"

class CCLLine : public CCLObject {
    DECLARE_SERIAL(CCLLine)
public:
    CCLLine();
    CCLLine(const CCLLine& src);
    CCLLine& operator=(const CCLLine& src);
    ~CCLLine() override;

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

    CLPoint m_ptStart; // handle 1, picture pixels
    CLPoint m_ptEnd;   // handle 2

private:
    measure::SegmentRef Segment();
};
