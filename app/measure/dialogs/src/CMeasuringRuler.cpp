// The measuring ruler: its settings and its drawing.
#include "dialogs/CMeasuringRuler.h"

#include "dialogs/ActiveFrame.h"
#include "dialogs/CMeasuringRulerDlg.h"
#include "dialogs/CalibrationTable.h"
#include "dialogs/RulerSettings.h"

#include "mfc/CGdiObject.h"
#include "mfc/CWindowDCs.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws a horizontal and a vertical ruler line with ticks and a label over the displayed picture.
// Settings come from the ini files through LoadSettings(TRUE), or from the settings dialog while
// it is open, which makes changes there visible at the next drawing. Both drawing methods refresh
// the settings, take the current frame sizes and let TickLayout turn the calibration into a tick
// distance and count. They can be called with scroll offsets, or by Paint, which draws without
// offsets into a memory bitmap and copies it to m_hPaintWindow.
constexpr int kLabelCharWidth = 12;
constexpr int kLabelHeight = 20;
constexpr int kLabelMargin = 10;
constexpr int kLabelBelowLimit = 40;

// Half length of tick i: longest every 10th, then every 5th.
int TickHalfLength(int i)
{
    if (i % 10 == 0)
        return 7;
    return i % 5 == 0 ? 5 : 3;
}

} // namespace

CMeasuringRuler::CMeasuringRuler() : m_pDlg(std::make_unique<CMeasuringRulerDlg>())
{
    LoadSettings(TRUE);
}

CMeasuringRuler::~CMeasuringRuler() = default;

CMeasuringRuler::Frame CMeasuringRuler::ActiveFrame()
{
    // Flag 0 gives the picture's own size (w0, h0), flag 1 its displayed size (w1, h1).
    const SIZE picture = GetActiveFrameSize(0);
    const SIZE shown = GetActiveFrameSize(1);
    return Frame{static_cast<int>(picture.cx), static_cast<int>(picture.cy),
                 static_cast<int>(shown.cx), static_cast<int>(shown.cy)};
}

void CMeasuringRuler::LoadSettings(BOOL bReload)
{
    // While the dialog is open its members win over the files, since it writes them back only on
    // closing. Calibration value and unit are not taken from it and stay as last loaded.
    if (m_bDialogOpen) {
        m_bShown = m_pDlg->IsShown();
        m_bMiddle = m_pDlg->IsMiddle();
        m_pDlg->GetPosition(&m_nHorizontal, &m_nVertical);
        m_crColor = m_pDlg->GetColor();
        m_nTickSpacing = m_pDlg->GetRulerScale();
        return;
    }
    // The drawing methods pass FALSE, so with the dialog closed a redraw uses the cached members
    // and reads no file.
    if (!bReload)
        return;
    measure::IActiveFrame* pFrame = measure::GetActiveFrame();
    m_nPosition = pFrame ? pFrame->GetCalibrationPosition() : 0;
    CalibrationTable table;
    m_fValue = table.ReadValue(m_nPosition);
    m_strUnit = table.ReadText(m_nPosition, L"Unit");
    m_nTickSpacing = table.ReadRulerScale(m_nPosition);
    const measure::RulerSettings settings = measure::ReadRulerSettings();
    m_crColor = settings.crColor;
    m_bMiddle = settings.bMiddle;
    m_bShown = settings.bShow;
    const Frame frame = ActiveFrame();
    // Without sizes there is nothing to scale by, so the line positions keep their previous
    // values.
    if (frame.IsEmpty())
        return;
    // RulerX is a row and so scales by the heights: row 100 of 1000, shown 500 high, lands at 50.
    m_nHorizontal = measure::ScalePosition(settings.nRulerX, frame.h1, frame.h0);
    m_nVertical = measure::ScalePosition(settings.nRulerY, frame.w1, frame.w0);
}

CString CMeasuringRuler::LabelText() const
{
    CString strUnit = m_strUnit;
    // The substitute unit applies to position 0 alone; a missing unit in another section appears
    // in the label as stored.
    if (m_nPosition == 0 && strUnit == measure::kMissingText)
        strUnit = measure::DefaultEntryUnit();
    CString strLabel;
    strLabel.Format(L"%d%s", m_nTickSpacing, strUnit.GetString());
    return strLabel;
}

void CMeasuringRuler::TickLayout(int nPictureExtent, float fZoom, int nExtent, float* pSpacing,
                                 int* pCount) const
{
    // The value is units per picture pixel, so dividing by it turns units into pixels, and the
    // zoom turns those into displayed pixels. With value 0.5, tick 10 and zoom 2 the spacing is 10
    // / 0.5 * 2 = 40.
    const float fValue = std::isfinite(m_fValue) && m_fValue > 0.0f ? m_fValue : 1.0f;
    const int nTick = m_nTickSpacing > 0 ? m_nTickSpacing : 1;
    float fSpacing = static_cast<float>(nTick) / fValue * fZoom;
    if (!(fSpacing >= 1.0f))
        fSpacing = 1.0f; // also a NaN spacing
    // Ticks that fit into the picture: 1000 pixels at tick 10 and value 0.5 give 100 * 0.5 = 50.
    // The integer division drops a partial tick first. Clamping to the extent plus one happens
    // before the cast, so a huge value can neither overflow the int nor make the drawing loop run
    // long; ticks are at least one pixel apart.
    const double ticks = std::trunc(static_cast<double>(nPictureExtent / nTick) * fValue);
    *pSpacing = fSpacing;
    *pCount = static_cast<int>(std::clamp(ticks, 0.0, static_cast<double>(nExtent) + 1.0));
}

void CMeasuringRuler::DrawLabel(CDC* pDC, const CString& strLabel, CRect rect) const
{
    const COLORREF crOldText = pDC->SetTextColor(m_crColor);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(strLabel, &rect, 0);
    pDC->SetBkMode(nOldMode);
    pDC->SetTextColor(crOldText);
}

void CMeasuringRuler::DrawHorizontal(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    LoadSettings(FALSE);
    const Frame frame = ActiveFrame();
    if (!m_pDlg || !m_bShown || frame.IsEmpty())
        return;
    const int y = (m_bMiddle ? frame.h1 / 2 : m_nHorizontal) - nScrollY;
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, m_crColor);
    CPen* pOldPen = pDC->SelectObject(&pen);
    pDC->MoveTo(-nScrollX, y);
    pDC->LineTo(frame.w1 - nScrollX, y);
    float fSpacing = 1.0f;
    int nCount = 0;
    TickLayout(frame.w0, fZoom, frame.w1, &fSpacing, &nCount);
    for (int i = 1; i <= nCount; ++i) {
        // Multiplies afresh for each tick instead of adding up truncated steps, so rounding does
        // not accumulate: a spacing of 12.5 gives 12, 25, 37.
        const double position = std::trunc(static_cast<double>(i) * fSpacing);
        if (position > frame.w1)
            break;
        // The end test above uses the unscrolled position, while ticks scrolled out to the left
        // are just skipped, because later ones may be visible.
        const int h = static_cast<int>(position) - nScrollX;
        if (h <= 0)
            continue;
        const int k = TickHalfLength(i);
        pDC->MoveTo(h, std::max(y - k, 0));
        pDC->LineTo(h, std::min(y + k, frame.h1 - nScrollY));
    }
    const CString strLabel = LabelText();
    const int nLeft = -nScrollX + kLabelMargin;
    // The label sits above the line when there is room and below it otherwise: y = 100 gives top
    // 80, y = 30 gives top 40.
    const int nTop = y > kLabelBelowLimit ? y - kLabelHeight : y + kLabelMargin;
    DrawLabel(
        pDC, strLabel,
        CRect(nLeft, nTop, nLeft + kLabelCharWidth * strLabel.GetLength(), nTop + kLabelHeight));
    // The old pen must go back before pen is destroyed, since GDI does not delete a pen still
    // selected into a DC.
    pDC->SelectObject(pOldPen);
}

void CMeasuringRuler::DrawVertical(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    LoadSettings(FALSE);
    const Frame frame = ActiveFrame();
    if (!m_pDlg || !m_bShown || frame.IsEmpty())
        return;
    const int x = (m_bMiddle ? frame.w1 / 2 : m_nVertical) - nScrollX;
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, m_crColor);
    CPen* pOldPen = pDC->SelectObject(&pen);
    pDC->MoveTo(x, -nScrollY);
    pDC->LineTo(x, frame.h1 - nScrollY);
    float fSpacing = 1.0f;
    int nCount = 0;
    TickLayout(frame.h0, fZoom, frame.h1, &fSpacing, &nCount);
    for (int i = 1; i <= nCount; ++i) {
        const double position = std::trunc(static_cast<double>(i) * fSpacing);
        if (position > frame.h1)
            break;
        const int v = static_cast<int>(position) - nScrollY;
        if (v <= 0)
            continue;
        const int k = TickHalfLength(i);
        pDC->MoveTo(std::max(x - k, 0), v);
        pDC->LineTo(std::min(x + k, frame.w1 - nScrollX), v);
    }
    const CString strLabel = LabelText();
    const int nWidth = kLabelCharWidth * strLabel.GetLength();
    // Places the label right of the line if it fits, else left of it. "10mm" is 48 wide, so at x =
    // 100 it starts at 110 when 158 is below the right edge, and at 42 otherwise.
    const int nLeft = x + nWidth + kLabelMargin < frame.w1 - nScrollX ? x + kLabelMargin
                                                                      : x - nWidth - kLabelMargin;
    const int nTop = -nScrollY + kLabelMargin;
    DrawLabel(pDC, strLabel, CRect(nLeft, nTop, nLeft + nWidth, nTop + kLabelHeight));
    pDC->SelectObject(pOldPen);
}

void CMeasuringRuler::Paint()
{
    // The handle may be unset or outlive its window, so it is tested before each painting.
    if (!m_hPaintWindow || !::IsWindow(m_hPaintWindow))
        return;
    CRect rectClient;
    ::GetClientRect(m_hPaintWindow, &rectClient);
    if (rectClient.IsRectEmpty())
        return;
    CClientDC dc(CWnd::FromHandle(m_hPaintWindow));
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rectClient.Width(), rectClient.Height());
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    memDC.FillSolidRect(&rectClient, kKeyColor);
    const Frame frame = ActiveFrame();
    if (frame.w0 > 0) {
        // The zoom comes from the window's width alone: a client area 500 wide over a picture 1000
        // wide gives 0.5. The test above prevents a division by zero.
        const float fZoom = static_cast<float>(rectClient.Width()) / static_cast<float>(frame.w0);
        DrawVertical(&memDC, fZoom, 0, 0);
        DrawHorizontal(&memDC, fZoom, 0, 0);
    }
    dc.BitBlt(0, 0, rectClient.Width(), rectClient.Height(), &memDC, 0, 0, SRCCOPY);
    // Deselects the bitmap so that its destructor can delete it.
    memDC.SelectObject(pOldBitmap);
}

void CMeasuringRuler::PaintWindow()
{
    Paint();
}

void CMeasuringRuler::PaintOverlayWindow()
{
    Paint();
}

INT_PTR CMeasuringRuler::ShowSettings()
{
    // The flag must surround the whole modal loop: it makes LoadSettings read from the dialog.
    // After closing, the last values taken from it stay cached until a full reload.
    m_bDialogOpen = 1;
    const INT_PTR nResult = m_pDlg->DoModal();
    m_bDialogOpen = 0;
    return nResult;
}
