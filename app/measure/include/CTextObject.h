// CTextObject: the label of a measurement object. It builds its text from its owner (name,
// number and results in calibrated units), keeps its own position in picture pixels, measures
// the text's extent on screen, draws itself with an optional background box, and is hit-tested
// and moved on its own. It is also the whole visible body of a free text (CCLText).
//
// The label's font is not zoomed: it keeps its size on screen at every zoom, so its extent is
// in screen pixels while its position is in picture pixels.
// Ownership: every CCLObject holds its label by value; the owner passed to the operations is
// borrowed for the call. Bound to the user-interface thread.
#pragma once

#include "mfc/CObject.h"
#include "mfc/CString.h"
#include "win32/gdi_text.h"

class CArchive;
class CCLObject;
class CDC;

class CTextObject : public CObject {
    DECLARE_SERIAL(CTextObject)
public:
    CTextObject();
    ~CTextObject() override;
    CTextObject(const CTextObject&) = delete;
    // Copies the position, the background colour and the show-background flag only; text,
    // font and extent are rebuilt from the new owner.
    CTextObject& operator=(const CTextObject& src);

    // The label's record: text, show-background flag, background colour, x, y, rebuild flag.
    // A label read from a record is measured again at its first drawing.
    void Serialize(CArchive& ar) override;

    // Places the label at (x, y) when the owner's creation completes: sets the rebuild flag,
    // takes the owner's font and drawing colour, builds the text and measures it on a memory
    // DC compatible with the screen.
    void Attach(CCLObject* pOwner, float x, float y);
    // Draws the label for pOwner (see the class comment); 0 when the text is empty, else 1.
    int Draw(CDC* pDC, CCLObject* pOwner, float fZoom, int nScrollX, int nScrollY);
    // Moves the label by ((x1 - x0) / zoom, (y1 - y0) / zoom) picture pixels.
    void Move(CCLObject* pOwner, int x0, int y0, int x1, int y1, float fZoom);
    // 1 when (px, py) of the zoomed-picture frame lies strictly within 3 pixels around the text.
    int HitTest(int px, int py, float fZoom);
    // Measures the text with a font made from lf on a memory DC compatible with pDC (with the
    // screen when pDC is NULL); an empty text measures 0 x 0.
    void MeasureText(CDC* pDC, LOGFONTW lf);
    // Rebuilds the text from the owner's type, label mode, values, scale, unit and decimals.
    // It does not clear the rebuild flag.
    void BuildText(CCLObject* pOwner);
    // The value in fixed-point notation with nDecimals decimals, in the "C" locale. Decimals
    // outside 0..5 (the precision dialog's range) count as the nearest end of that range, so
    // a record from a crafted file cannot ask for an unbounded number text.
    static CString FormatNumber(int nDecimals, float fValue);

    float m_fX; // top-left corner of the text, picture pixels
    float m_fY;
    int m_nWidth; // measured extent of the text, screen pixels (not stored)
    int m_nHeight;
    CString m_strText;     // lines separated by line feeds (character 10)
    int m_bShowBackground; // draw the background box even when the owner is not selected
    LOGFONTW m_font;       // copy of the owner's font, refreshed before every drawing
    COLORREF m_crText;     // set by the owner before every drawing
    COLORREF m_crBack;     // fill of the background box
    int m_bRebuild;        // the next drawing rebuilds the text and measures it
    BOOL m_bMeasured;      // the extent has been measured since construction or loading
};
