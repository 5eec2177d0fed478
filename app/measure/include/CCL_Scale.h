// CCL_Scale: the calibration line, drawn over a feature of known size with the calibration
// tool. Two clicks give its ends; measured value 1 is its length in screen pixels at the zoom
// of its completion or of the last handle move (not in picture pixels): the canvas divides it
// by its zoom for the set-calibration dialog. Long perpendicular ticks (40 pixels each side)
// mark both ends. Handles 1 and 2 are the ends, the line the body. It has no label and never
// lives in an object list; each canvas keeps one of its own.
// Bound to the user-interface thread.
#pragma once

#include "CCLObject.h"
#include "PointShape.h"

class CCL_Scale : public CCLObject {
    DECLARE_SERIAL(CCL_Scale)
public:
    CCL_Scale();
    CCL_Scale(const CCL_Scale& src);
    CCL_Scale& operator=(const CCL_Scale& src);
    ~CCL_Scale() override;

    // The base record, then x1, y1, x2, y2 (floats).
    void Serialize(CArchive& ar) override;
    // Two clicks; a move after the first draws the line and its ticks.
    int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom, int nScrollX,
                      int nScrollY) override;
    // The line from the first end along its direction for the stored screen length, with its
    // ticks; a line of length 0 draws only its handle squares while selected.
    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
    // Handle 1 or 2 moves its end and measures again at this zoom; hit mode 3 moves both ends
    // without measuring; any other mode measures again.
    void MoveHitPart(int x0, int y0, int x1, int y1, float fZoom) override;
    int HitTestRect(RECT rect, float fZoom) override;
    // The ends (handles 1, 2), then the line.
    int HitTest(int x, int y, float fZoom) override;
    // Cycles handle 1, handle 2 and the body.
    void NextHandle(int bForward) override;

    CLPoint m_ptFirst;  // handle 1
    CLPoint m_ptSecond; // handle 2

private:
    void UpdateLength(float fZoom);
    void DrawLineAndTicks(CDC* pDC, POINT first, POINT second);
};
