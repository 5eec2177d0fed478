// CDxfOverlay: a CAD drawing (LINE, CIRCLE and ARC entities of an ASCII DXF file) shown over a
// picture or the live video at the picture's calibrated scale.
//
// The view creates one overlay at its initial update, owns it and hands the same pointer to the
// live overlay canvas and to every image canvas (none of which owns it). A canvas sets the
// calibration value and unit from its own calibration right before each Draw. The DXF import
// dialog fills the copies of the document's header and entities, the offsets and the zoom
// factor, and the file path.
// Before the first import (and after a failed one) the entity count is 0 and Draw draws
// nothing. A calibration value that is 0, negative or not finite counts as 1.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CString.h"
#include "win32/gdi_types.h"

class CDC;
class CDxfDocument;
class CDxfPainter;
struct DxfEntity;

class CDxfOverlay {
public:
    // Unit "mm", scale 1.0, offsets 0, zoom factor 1, nothing to draw.
    CDxfOverlay();
    virtual ~CDxfOverlay();
    CDxfOverlay(const CDxfOverlay&) = delete;
    CDxfOverlay& operator=(const CDxfOverlay&) = delete;

    // Draws the entities at zoom, with nOriginX, nOriginY the window's top-left corner in
    // zoomed picture pixels; entities without a colour of their own take crDefault.
    void Draw(CDC* pDC, float fZoom, int nOriginX, int nOriginY, COLORREF crDefault);
    // The DXF unit code of a calibration unit name ("mm" 4, "cm" 5, ...); 0 for other names.
    int UnitCode(const CString& strUnit);
    // Recomputes m_dUnitFactor from the drawing unit and the calibration: the calibration value
    // itself when both units agree or either is unknown, else that value in drawing units per
    // pixel; a drawing unit without a known length keeps the last factor. Every Draw runs it.
    void UpdateUnitFactor();
    // A copy of the path of the shown file; empty when none.
    CString GetFilePath();
    void SetFilePath(CString strPath);

    CDxfDocument* m_pDocument;    // owned, created by the constructor
    CDxfPainter* m_pPainter;      // owned, created by the constructor
    double m_dDimAltF;            // copy of the file's $DIMALTF
    int m_nUnitCode;              // the file's $INSUNITS
    int m_nEntityCount;           // copy of the document's entity count
    double m_dExtents[4];         // EXTMIN y, EXTMIN x, EXTMAX y, EXTMAX x
    const DxfEntity* m_pEntities; // the document's entity list, not owned
    CString m_strFilePath;        // the last imported file
    int m_nOffsetX;               // horizontal offset in drawing units
    int m_nOffsetY;               // vertical offset in drawing units
    int m_nZoom;                  // zoom factor 1..10
    float m_fCalibrationValue;    // units per picture pixel
    CString m_strCalibrationUnit; // the calibration's unit name
    double m_dUnitFactor;
};
