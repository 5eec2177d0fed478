// CDxfOverlay: the drawing's placement at the calibrated scale and its painting.
#include "CDxfOverlay.h"

#include "CDxfDocument.h"
#include "CDxfPainter.h"

#include <cmath>

namespace {

struct UnitEntry {
    const wchar_t* name;
    int code;
};

// The calibration units a canvas can carry, by exact name.
constexpr UnitEntry kUnitCodes[] = {
    {L"\u03bcm", 13}, {L"mm", 4}, {L"cm", 5}, {L"inch", 1}, {L"mil", 9}, {L"uin", 8},
};

// The length of one unit of a DXF unit code in millimetres; 0 for a code without a length here.
double UnitLengthMm(int nCode)
{
    switch (nCode) {
    case 1:
        return 25.4; // inch
    case 4:
        return 1.0; // mm
    case 5:
        return 10.0; // cm
    case 6:
        return 1000.0; // m
    case 8:
        return 25.4e-6; // microinch
    case 9:
        return 25.4e-3; // mil
    case 13:
        return 0.001; // μm
    default:
        return 0.0;
    }
}

// A calibration that is 0, negative or not finite counts as 1 unit per pixel.
double UsableCalibration(float fValue)
{
    return std::isfinite(fValue) && fValue > 0.0f ? static_cast<double>(fValue) : 1.0;
}

} // namespace

CDxfOverlay::CDxfOverlay()
    : m_pDocument(new CDxfDocument), m_pPainter(new CDxfPainter), m_dDimAltF(1.0), m_nUnitCode(4),
      m_nEntityCount(0), m_dExtents{0.0, 0.0, 0.0, 0.0}, m_pEntities(nullptr), m_nOffsetX(0),
      m_nOffsetY(0), m_nZoom(1), m_fCalibrationValue(1.0f), m_strCalibrationUnit(L"mm"),
      m_dUnitFactor(1.0)
{}

CDxfOverlay::~CDxfOverlay()
{
    delete m_pPainter;
    delete m_pDocument;
}

void CDxfOverlay::Draw(CDC* pDC, float fZoom, int nOriginX, int nOriginY, COLORREF crDefault)
{
    UpdateUnitFactor();
    if (!pDC || !m_pPainter || !m_pEntities || m_nEntityCount <= 0)
        return;
    const float s = static_cast<float>(fZoom * m_nZoom / m_dUnitFactor);
    m_pPainter->DrawEntities(pDC, s, m_nOffsetX, m_nOffsetY, nOriginX, nOriginY, m_pEntities,
                             m_nEntityCount, crDefault);
}

int CDxfOverlay::UnitCode(const CString& strUnit)
{
    for (const UnitEntry& entry : kUnitCodes) {
        if (strUnit == entry.name)
            return entry.code;
    }
    return 0;
}

// A drawing unit without a length here (feet, for example) keeps the last factor.
void CDxfOverlay::UpdateUnitFactor()
{
    const double dValue = UsableCalibration(m_fCalibrationValue);
    const int nCalibration = UnitCode(m_strCalibrationUnit);
    if (m_nUnitCode == nCalibration || m_nUnitCode == 0 || nCalibration == 0) {
        m_dUnitFactor = dValue;
        return;
    }
    const double dDrawing = UnitLengthMm(m_nUnitCode);
    if (dDrawing == 0.0)
        return;
    m_dUnitFactor = dValue * UnitLengthMm(nCalibration) / dDrawing;
}

void CDxfOverlay::SetFilePath(CString strPath)
{
    m_strFilePath = strPath;
}
