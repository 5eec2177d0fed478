// CCLText: a free text placed on the picture. Its label is the whole visible object: the text
// is drawn with its top-left corner at the position, whatever the label mode and number format.
// Multi-line text keeps its line breaks. The canvas asks the user for the text, gives it with
// SetText and completes the object with one CreateByMouse click.
// Bound to the user-interface thread.
#pragma once

#include "CCLObject.h"
#include "PointShape.h"

class CCLText : public CCLObject {
    DECLARE_SERIAL(CCLText)
public:
    CCLText();
    CCLText(const CCLText& src);
    CCLText& operator=(const CCLText& src);
    ~CCLText() override;

    // Sets the text; the label shows it at its next rebuild.
    void SetText(CString strText);

    // The base record, then position x, position y (floats) and the text (string).
    void Serialize(CArchive& ar) override;
    // Any call places the object at (x / zoom, y / zoom), attaches the label there, resets the
    // step counter and returns 1.
    int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom, int nScrollX,
                      int nScrollY) override;
    // The label alone, in the selected colour while selected; 0 when invisible or empty.
    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
    // Moves label and position, whatever part was hit.
    void MoveHitPart(int x0, int y0, int x1, int y1, float fZoom) override;
    // Hit mode 4 when the rectangle holds the position.
    int HitTestRect(RECT rect, float fZoom) override;
    // Hit mode 2 when the label holds the point.
    int HitTest(int x, int y, float fZoom) override;
    // Hit mode 2: the text has no handles.
    void NextHandle(int bForward) override;

    CLPoint m_ptPosition; // top-left corner of the text, picture pixels
    CString m_strText;
};
