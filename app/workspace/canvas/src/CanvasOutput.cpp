// CImageCanvas: the grid plate, and the picture with its objects rendered into a file or onto
// a printer page.
#include "canvas/CImageCanvas.h"

#include "CanvasInternal.h"
#include "LengthUnit.h"
#include "ProgramFolders.h"

#include "store/MeasurementFile.h"

#include "cximage/CxImage.h"
#include "mfc/CWindowDCs.h"
#include "win32/arith.h"
#include "win32/profile.h"

#include <algorithm>
#include <cmath>

namespace {

// "GridW", "GridH", "Value" of a section: an integer or decimal text, the default when missing.
float ReadScaleValue(const CString& strPath, const CString& strSection, LPCWSTR lpszKey,
                     float fDefault)
{
    WCHAR buffer[100] = {};
    ::GetPrivateProfileStringW(strSection, lpszKey, L"", buffer, 100, strPath);
    if (buffer[0] == 0)
        return fDefault;
    return static_cast<float>(wcstod(buffer, nullptr));
}

} // namespace

namespace canvas {

RenderTarget::RenderTarget(HWND hWindow, int w, int h)
{
    CClientDC windowDC(hWindow);
    m_dc.CreateCompatibleDC(nullptr);
    m_bitmap.CreateCompatibleBitmap(&windowDC, std::max(w, 1), std::max(h, 1));
    m_pOld = m_dc.SelectObject(&m_bitmap);
    m_dc.FillSolidRect(0, 0, std::max(w, 1), std::max(h, 1), RGB(255, 255, 255));
}

bool RenderTarget::ToPicture(CxImage* pOut)
{
    m_dc.SelectObject(m_pOld);
    return pOut->CreateFromHBITMAP(static_cast<HBITMAP>(m_bitmap.GetSafeHandle()));
}

float GridCell(float fSize)
{
    if (!(fSize >= 1.0f))
        return 1.0f;
    return std::min(fSize, 1.0e6f);
}

} // namespace canvas

void CImageCanvas::LoadGridPlate()
{
    const CString strPath = appcore::ProgramFolder() + L"scale.ini";
    CString strSection;
    strSection.Format(L"scl_%d", calibrationIndex);
    float fGridW = ReadScaleValue(strPath, strSection, L"GridW", 10.0f);
    float fGridH = ReadScaleValue(strPath, strSection, L"GridH", 10.0f);
    gridColor =
        static_cast<COLORREF>(::GetPrivateProfileIntW(strSection, L"GColor", 0xFFFFFF, strPath));
    float fValue = ReadScaleValue(strPath, strSection, L"Value", 1.0f);
    if (fGridW == 0.0f)
        fGridW = 10.0f;
    if (fGridH == 0.0f)
        fGridH = 10.0f;
    if (fValue == 0.0f)
        fValue = 1.0f;
    gridWidth = fGridW / fValue;
    gridHeight = fGridH / fValue;
}

// No line on the picture's top and left edges; lines stop past the bottom and right edges.
void CImageCanvas::DrawGridPlate(int /*nUnused*/)
{
    if (!picture || !picture->IsValid() || !backDC.GetSafeHdc())
        return;
    const float fCellW = canvas::GridCell(gridWidth);
    const float fCellH = canvas::GridCell(gridHeight);
    const int nColumns = static_cast<int>(picture->GetWidth()) / static_cast<int>(fCellW);
    const int nRows = static_cast<int>(picture->GetHeight()) / static_cast<int>(fCellH);
    float sx = fCellW * zoom;
    float sy = fCellH * zoom;
    if (sx == 0.0f)
        sx = 1.0f;
    if (sy == 0.0f)
        sy = 1.0f;
    const int left = centerX - scrollX;
    const int right = left + displayWidth;
    const int top = centerY - scrollY;
    const int bottom = top + displayHeight;
    CPen pen(PS_SOLID, 1, gridColor);
    CPen* pOld = backDC.SelectObject(&pen);
    for (int i = 1; i <= nRows; ++i) {
        const int y = top + static_cast<int>(static_cast<float>(i) * sy);
        if (y > bottom)
            break;
        if (y > 0) {
            backDC.MoveTo(left, y);
            backDC.LineTo(right, y);
        }
    }
    for (int j = 1; j <= nColumns; ++j) {
        const int x = left + static_cast<int>(static_cast<float>(j) * sx);
        if (x > right)
            break;
        if (x > 0) {
            backDC.MoveTo(x, top);
            backDC.LineTo(x, bottom);
        }
    }
    backDC.SelectObject(pOld);
}

BOOL CImageCanvas::RenderToFile(CString strPath, int nImageType, int /*nUnused*/, float fScale)
{
    if (!window || !picture || !picture->IsValid())
        return FALSE;
    DeselectAll();
    const int w = static_cast<int>(static_cast<float>(picture->GetWidth()) * fScale);
    const int h = static_cast<int>(static_cast<float>(picture->GetHeight()) * fScale);
    if (w <= 0 || h <= 0)
        return FALSE;
    canvas::RenderTarget target(window, w, h);
    picture->Draw(target.DC()->GetSafeHdc(), 0, 0, w, h);
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        auto* pObject = static_cast<CCLObject*>(objects.GetNext(pos));
        pObject->SetScale(scale);
        pObject->SetUnit(unit);
        pObject->Draw(target.DC(), fScale, 0, 0);
    }
    CxImage rendered;
    if (!target.ToPicture(&rendered))
        return FALSE;
    return rendered.Save(strPath, static_cast<DWORD>(nImageType));
}

void CImageCanvas::SaveWithObjects(CString strPath, int nImageType)
{
    RenderObjectsIntoFile(strPath, nImageType, 1.0f, FALSE);
}

// The file is replaced only by a complete new one: a failed save keeps the picture it held.
void CImageCanvas::RenderObjectsIntoFile(const CString& strPath, int nImageType, float fZoom,
                                         BOOL bDxf)
{
    if (!window || strPath.IsEmpty())
        return;
    CxImage file;
    if (!file.Load(strPath, static_cast<DWORD>(nImageType)) || file.GetSize() == 0)
        return;
    const int w = static_cast<int>(static_cast<float>(file.GetWidth()) * fZoom);
    const int h = static_cast<int>(static_cast<float>(file.GetHeight()) * fZoom);
    if (w <= 0 || h <= 0)
        return;
    canvas::RenderTarget target(window, w, h);
    file.Draw(target.DC()->GetSafeHdc(), 0, 0, w, h);
    DrawObjects(target.DC(), fZoom, 0, 0);
    if (bDxf)
        DrawDxf(target.DC(), fZoom, 0, 0);
    CxImage rendered;
    if (!target.ToPicture(&rendered))
        return;
    SaveFileThroughTemporary(strPath, [&](const CString& strTemporary) {
        return rendered.Save(strTemporary, static_cast<DWORD>(nImageType));
    });
}

namespace {

// Printer pixels per picture pixel from the print calibration: w pixels are w x printScale
// units of printUnit, magnified, on a page of HORZRES / HORZSIZE pixels per mm. Zero when the
// calibration gives no size (no print calibration chosen: "PBS" missing reads as 0).
float CalibratedPrintScale(CDC* pPrinterDC, int w, const CString& strUnit, float fScale,
                           int nMagnification)
{
    const double inches =
        ConvertLength(static_cast<float>(w), strUnit, L"inch") * fScale * nMagnification;
    const double mm = pPrinterDC->GetDeviceCaps(HORZSIZE);
    const double dpi =
        mm > 0 ? pPrinterDC->GetDeviceCaps(HORZRES) / (mm * 0.03937007874015748) : 0.0;
    const double s = w > 0 ? inches * dpi / w : 0.0;
    return std::isfinite(s) && s > 0.0 ? static_cast<float>(s) : 0.0f;
}

// Without a print calibration the picture prints at the size it has on the screen at zoom 1,
// made smaller when that does not fit the page.
float ScreenSizePrintScale(CDC* pPrinterDC, int w, int h, int nScreenX)
{
    float s = static_cast<float>(pPrinterDC->GetDeviceCaps(LOGPIXELSX)) /
              static_cast<float>(std::max(nScreenX, 1));
    const int nPageW = pPrinterDC->GetDeviceCaps(HORZRES);
    const int nPageH = pPrinterDC->GetDeviceCaps(VERTRES);
    if (nPageW > 0 && static_cast<float>(w) * s > static_cast<float>(nPageW))
        s = static_cast<float>(nPageW) / static_cast<float>(w);
    if (nPageH > 0 && static_cast<float>(h) * s > static_cast<float>(nPageH))
        s = static_cast<float>(nPageH) / static_cast<float>(h);
    return s > 0.0f ? s : 1.0f;
}

} // namespace

// The picture at (0, 0), then every visible object in the printer's font size. A canvas
// without a print calibration prints at its screen size, its labels in its own calibration.
void CImageCanvas::PrintScaled(CDC* pPrinterDC)
{
    if (!pPrinterDC || !pPrinterDC->GetSafeHdc() || !picture || !picture->IsValid())
        return;
    printState = pPrinterDC;
    const int w = static_cast<int>(picture->GetWidth());
    const int h = static_cast<int>(picture->GetHeight());
    int nScreenX = 96;
    int nScreenY = 96;
    if (window) {
        CClientDC screen(window);
        nScreenX = std::max(screen.GetDeviceCaps(LOGPIXELSX), 1);
        nScreenY = std::max(screen.GetDeviceCaps(LOGPIXELSY), 1);
    }
    float s = CalibratedPrintScale(pPrinterDC, w, printUnit, printScale, printMagnification);
    const bool bCalibrated = s > 0.0f;
    if (!bCalibrated)
        s = ScreenSizePrintScale(pPrinterDC, w, h, nScreenX);
    picture->Draw(pPrinterDC->GetSafeHdc(), 0, 0, static_cast<long>(static_cast<float>(w) * s),
                  static_cast<long>(static_cast<float>(h) * s));

    const int nPrinterX = pPrinterDC->GetDeviceCaps(LOGPIXELSX);
    const int nPrinterY = pPrinterDC->GetDeviceCaps(LOGPIXELSY);
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        auto* pObject = static_cast<CCLObject*>(objects.GetNext(pos));
        if (!pObject->m_bVisible)
            continue;
        const LOGFONTW own = pObject->m_font;
        LOGFONTW printed = own;
        printed.lfHeight = -::MulDiv(own.lfHeight, nPrinterY, nScreenY);
        printed.lfWidth = -::MulDiv(own.lfWidth, nPrinterX, nScreenX);
        pObject->SetFont(printed);
        pObject->SetScale(bCalibrated ? printScale : scale);
        pObject->SetUnit(bCalibrated ? printUnit : unit);
        pObject->Draw(pPrinterDC, s, 0, 0);
        pObject->SetFont(own);
    }
    printState = nullptr;
}
