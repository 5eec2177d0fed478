// CCLObject: the measurement or annotation object that a user draws on a picture, the base of
// every measurement class.
//
// Pixel conventions, for every class:
// - Geometry is stored as floats in picture pixels, origin at the picture's top-left corner.
// - Mouse points reach the objects as integer points of the zoomed-picture frame (the client
//   point plus the scroll position); the picture point is that point divided by the zoom.
// - Drawing puts a stored value v at the screen coordinate trunc(v * zoom) - scroll; hit tests
//   compare mouse points with trunc(v * zoom), without the scroll. Every float-to-int
//   conversion truncates toward zero and saturates (measure::SaturateToInt).
// - Measured values are kept in picture pixels (areas in square pixels, angles in degrees);
//   the label multiplies lengths by the scale and areas by its square, never angles.
//
// The canvas drives an object only through the virtual operations below: creation by mouse
// steps, drawing, moving the hit part, rectangle and point hit tests, stepping through handles
// and the style setters. Hit mode is the selection: 0 none, 1 a handle, 2 the label, 3 the
// body, 4 body and label together.
//
// Ownership: a canvas owns its objects; each object owns its label by value; setters copy
// their arguments. Bound to the user-interface thread (the id counter is not locked).
#pragma once

#include "CTextObject.h"

#include "mfc/CObject.h"
#include "mfc/CString.h"
#include "win32/gdi_text.h"

class CArchive;
class CDC;

class CCLObject : public CObject {
    DECLARE_SERIAL(CCLObject)
public:
    CCLObject();
    // Copies as operator= does, so a copy carries the source's id.
    CCLObject(const CCLObject& src);
    // Copies id, type code, hit mode, handle index, colours, pen style and width, object
    // number, label mode, visible flag, measured values, font, decimals, scale, the label's
    // copy fields, unit and lock flag; not the handle size, the dragging flag or the second
    // circle's values.
    CCLObject& operator=(const CCLObject& src);
    ~CCLObject() override;

    // A copy of the unit text.
    CString GetUnit() const;

    // The base record (CLObjectRecord.h); subclasses call it first.
    void Serialize(CArchive& ar) override;

    // One step of interactive creation at (x, y) of the zoomed-picture frame; bMoving is 0 for
    // a click and 1 for a mouse move. *pStep is the caller's step counter, 0 before the first
    // click; the object advances it and resets it to 0 when the shape is complete. Moves draw
    // the rubber band into pDC. Returns 1 when the call completed the object. Base: 0.
    virtual int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom,
                              int nScrollX, int nScrollY);
    // Draws shape, handles (when selected) and label; nonzero when something was drawn.
    // Base: nothing, 0.
    virtual int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY);
    // Moves the part the hit mode names by ((x1 - x0) / zoom, (y1 - y0) / zoom) and recomputes
    // what depends on it. Base: nothing.
    virtual void MoveHitPart(int x0, int y0, int x1, int y1, float fZoom);
    // Rectangle selection (zoomed-picture frame): hit mode 4 and 1 when the rectangle holds
    // one of the defining points, else 0 with the hit mode unchanged. Base: 0.
    virtual int HitTestRect(RECT rect, float fZoom);
    // Point selection: sets hit mode and handle index and returns 1 on a hit. Base: 0.
    virtual int HitTest(int x, int y, float fZoom);
    // Selects the next (bForward != 0) or previous handle. Base: nothing.
    virtual void NextHandle(int bForward);
    // Marks the label for rebuilding at the next drawing.
    virtual void InvalidateLabel();
    // InvalidateLabel, hit mode 0, handle index 0; returns 0.
    virtual int Deselect();
    virtual void SetColor(COLORREF crColor);
    virtual void SetSelectColor(COLORREF crColor);
    virtual void SetPenStyle(int nStyle);
    virtual void SetVisible(int bVisible);
    // Sets the object's and the label's font, then InvalidateLabel.
    virtual void SetFont(LOGFONTW lf);
    // Sets the decimals; the label shows them at its next rebuild.
    virtual void SetPrecision(int nDecimals);
    // Sets the label mode, then InvalidateLabel.
    virtual void SetLabelMode(int nMode);
    virtual void SetPenWidth(int nWidth);
    // Sets the scale unless the lock flag is set; the label shows it at its next rebuild.
    virtual void SetScale(float fScale);
    // Sets the label's background colour, then InvalidateLabel.
    virtual void SetLabelBackColor(COLORREF crColor);
    // Sets the label's show-background flag, then InvalidateLabel.
    virtual void ShowLabelBackground(int bShow);
    // Unless the lock flag is set: sets the unit, then InvalidateLabel.
    virtual void SetUnit(CString strUnit);
    // Sets the hit mode and returns the previous one.
    virtual int SetHitMode(int nMode);
    // Removes the selected parts inside the object; base: -1, nothing to delete.
    virtual int DeleteSelectedParts();

    int m_nID;           // from the process-wide creation counter; copies carry the source's
    int m_nType;         // CLObjectType; 0 until a subclass sets it
    int m_nHitMode;      // 0 none, 1 handle, 2 label, 3 body, 4 body and label
    CTextObject m_label; // the object's label
    int m_nHandle;       // selected handle (1-based) in hit mode 1; 0 otherwise
    COLORREF m_crColor;  // pen and label colour when not selected
    COLORREF m_crSelect; // pen, handle and label colour while selected
    int m_nPenStyle;     // GDI pen style
    int m_nPenWidth;     // GDI pen width, screen pixels
    int m_nIndex;        // 1-based number among the canvas's objects of this type; -1 unset
    int m_nLabelMode;    // LabelMode
    int m_nDecimals;     // decimals of the label's numbers
    CString m_strUnit;   // unit text of the calibration
    float m_fScale;      // physical units per picture pixel
    int m_bVisible;      // 0 hides the object from drawing and hit tests
    float m_fValue[8];   // measured values, picture pixels; each class says which is which
    LOGFONTW m_font;     // font of the label
    float m_fRadius2;    // second circle of the two-circle classes; not copied or stored
    float m_fArea2;
    float m_fPerimeter2;
    int m_nHandleSize; // base half-size of the handle squares, screen pixels; not copied
    int m_bDragging;   // set by MoveHitPart; the next Draw leaves out handles and clears it
    int m_bLocked;     // SetScale and SetUnit leave scale and unit alone while set

    // The common protocols, for the measurement classes and their shared helpers.
    //
    // Drawing: DrawHandles sets the label's text colour (drawing colour, or the selected
    // colour while selected) and, while selected and not dragging, draws the filled handle
    // squares (handle n at pHandles[n - 1], one pixel larger for the selected handle); the
    // class then draws its shape with ShapePenWidth and ShapeColor; DrawLabel copies the font
    // into the label, draws it and clears the dragging flag.
    void DrawHandles(CDC* pDC, const POINT* pHandles, int nHandles);
    int DrawLabel(CDC* pDC, float fZoom, int nScrollX, int nScrollY);
    // The pen width of the shape: the pen width, plus 1 in hit mode 3 unless dragging.
    int ShapePenWidth() const;
    // The selected colour while selected, else the drawing colour.
    COLORREF ShapeColor() const;
    // The handle cycle over N handles: body (index 0, hit mode 3) and handles 1..N (hit mode
    // 1), stepping forward or back modulo N + 1; nothing in hit mode 4.
    void CycleHandles(int bForward, int nHandles);
    // The hit test of the label, then of the handles in order (zoomed points, strictly within
    // 4 pixels): hit mode 2 with handle 0, or hit mode 1 with the handle's number. Returns 1
    // on a hit; the class tests its body next.
    int HitTestLabelAndHandles(int x, int y, float fZoom, const POINT* pHandles, int nHandles);
    // Hit mode 3 with handle 0; returns 1.
    int SelectBody();
    // Hit mode 4; returns 1.
    int SelectAll();

private:
    void CopyFrom(const CCLObject& src);
    void SerializeFont(CArchive& ar);
};
