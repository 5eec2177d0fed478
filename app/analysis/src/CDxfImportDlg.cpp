// The DXF import dialog: import, placement ranges and the sliders' writes into the overlay.
#include "CDxfImportDlg.h"

#include "CDxfDocument.h"
#include "CDxfOverlay.h"
#include "CDxfPainter.h"

#include "mfc/AfxMessageBox.h"
#include "mfc/CControls.h"
#include "mfc/CDataExchange.h"
#include "win32/commdlg.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace analysis {
namespace {

// Loads a DXF drawing into the overlay's document and lets three sliders shift and zoom it over
// the image. The overlay holds the state that outlives the dialog: OnImport copies the document's
// results into it, OnHScroll writes offsets and zoom into it, and both then invalidate the view
// window. SetOverlay and SetImageSize belong before the dialog opens, because OnInitDialog reads
// the overlay and the slider ranges depend on the image size. The Show methods mostly fill
// members, which reach the controls only when the caller runs UpdateData(FALSE).
constexpr int kMaxZoom = 10;
// Pairs of label and pattern, each ended by a null; the last written null plus the literal's own
// one form the double null that ends the list.
constexpr wchar_t kFilter[] = L"DXF File(*.dxf)\0*.dxf\0";

int SaturatedInt(double value)
{
    // std::clamp would pass NaN through, and converting NaN to int is undefined.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(
        std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Falls back to 1 by the same rule as CDxfPainter::SetTransform, so the ranges and the painting
// use the same scale; it also keeps OffsetRanges from dividing by zero.
double UsableScale(double dDimAltF)
{
    return std::isfinite(dDimAltF) && dDimAltF > 0.0 ? dDimAltF : 1.0;
}

struct Ranges {
    int hMin, hMax, vMin, vMax;
};

// Offsets are in drawing units. At the minimum, x = m_dExtents[1] lands on the image's left edge;
// at the maximum it lands on the right edge if the caller's scale is 1. With m_dExtents[1] = 50, a
// width of 800 and k = 2, hMin is -50 and hMax is 800 / 2 - 50 = 350. The sums are done in double
// and saturate only at the end, so they can't overflow an int.
Ranges OffsetRanges(const CDxfOverlay& overlay, int nWidth, int nHeight)
{
    const double k = UsableScale(overlay.m_dDimAltF);
    const int hMin = SaturatedInt(-overlay.m_dExtents[1]);
    const int vMin = SaturatedInt(overlay.m_dExtents[0]);
    return {hMin, SaturatedInt(nWidth / k + hMin), vMin, SaturatedInt(nHeight / k + vMin)};
}

} // namespace
} // namespace analysis

BEGIN_MESSAGE_MAP(CDxfImportDlg, CDialog)
ON_BN_CLICKED(CDxfImportDlg::IDC_BROWSE, &CDxfImportDlg::OnBrowse)
ON_BN_CLICKED(CDxfImportDlg::IDC_IMPORT, &CDxfImportDlg::OnImport)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CDxfImportDlg::CDxfImportDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDxfImportDlg::SetOverlay(CDxfOverlay* pOverlay, HWND hView)
{
    m_pOverlay = pOverlay;
    m_hView = hView;
}

void CDxfImportDlg::SetImageSize(int nWidth, int nHeight)
{
    m_nImageWidth = nWidth;
    m_nImageHeight = nHeight;
}

// Code 0 and codes without a case here, such as 2, show as "pixel".
CString CDxfImportDlg::UnitText(int nCode)
{
    switch (nCode) {
    case 1:
        return L"inch";
    case 4:
        return L"mm";
    case 5:
        return L"cm";
    case 6:
        return L"m";
    case 8:
        return L"uin";
    case 9:
        return L"mil";
    case 13:
        return L"um";
    default:
        return L"pixel";
    }
}

void CDxfImportDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZOOM, m_zoomSlider);
    DDX_Control(pDX, IDC_VERTICAL, m_verticalSlider);
    DDX_Control(pDX, IDC_HORIZONTAL, m_horizontalSlider);
    DDX_Text(pDX, IDC_VERTICAL_VALUE, m_nVerticalValue);
    DDX_Text(pDX, IDC_HORIZONTAL_VALUE, m_nHorizontalValue);
    DDX_Text(pDX, IDC_ZOOM_VALUE, m_nZoomValue);
    DDX_Text(pDX, IDC_PATH, m_strPath);
    // A trackbar limits a position to its current range, so the ranges must be set before
    // UpdateData(FALSE) sends these positions.
    DDX_Slider(pDX, IDC_HORIZONTAL, m_nHorizontalPos);
    DDX_Slider(pDX, IDC_VERTICAL, m_nVerticalPos);
    DDX_Slider(pDX, IDC_ZOOM, m_nZoomPos);
    DDX_Text(pDX, IDC_UNIT, m_strUnit);
}

BOOL CDxfImportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // With a drawing already loaded, the placement stored in the overlay is shown again instead of
    // being reset to the range minima.
    if (!m_pOverlay || m_pOverlay->m_nEntityCount <= 0)
        ShowNoDrawing();
    else
        ShowDrawing(m_pOverlay->m_nOffsetX, m_pOverlay->m_nOffsetY, m_pOverlay->m_nZoom);
    UpdateData(FALSE);
    return TRUE;
}

void CDxfImportDlg::EnableSliders(BOOL bEnable)
{
    for (int nId : {IDC_HORIZONTAL, IDC_VERTICAL, IDC_ZOOM, IDC_HORIZONTAL_VALUE,
                    IDC_VERTICAL_VALUE, IDC_ZOOM_VALUE})
        ::EnableWindow(::GetDlgItem(GetSafeHwnd(), nId), bEnable);
}

void CDxfImportDlg::ShowNoDrawing()
{
    EnableSliders(FALSE);
    m_strUnit = L"pixel";
    m_strPath.Empty();
    m_horizontalSlider.SetRange(0, 100, TRUE);
    m_verticalSlider.SetRange(0, 100, TRUE);
    m_zoomSlider.SetRange(1, analysis::kMaxZoom, TRUE);
    m_nHorizontalPos = m_nHorizontalValue = 0;
    m_nVerticalPos = m_nVerticalValue = 0;
    m_nZoomPos = m_nZoomValue = 1;
}

// Needs a non-null m_pOverlay. It changes the ranges at once but leaves the overlay's offsets and
// zoom alone; OnImport stores those itself.
void CDxfImportDlg::ShowDrawing(int nHorizontal, int nVertical, int nZoom)
{
    EnableSliders(TRUE);
    m_strUnit = UnitText(m_pOverlay->m_nUnitCode);
    m_strPath = m_pOverlay->GetFilePath();
    const analysis::Ranges ranges =
        analysis::OffsetRanges(*m_pOverlay, m_nImageWidth, m_nImageHeight);
    m_horizontalSlider.SetRange(ranges.hMin, ranges.hMax, TRUE);
    m_verticalSlider.SetRange(ranges.vMin, ranges.vMax, TRUE);
    m_zoomSlider.SetRange(1, analysis::kMaxZoom, TRUE);
    m_nHorizontalPos = m_nHorizontalValue = nHorizontal;
    m_nVerticalPos = m_nVerticalValue = nVertical;
    m_nZoomPos = m_nZoomValue = nZoom;
}

void CDxfImportDlg::OnBrowse()
{
    // The buffer starts zeroed because GetOpenFileNameW reads it as the initial file name.
    wchar_t szFile[4096] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.lpstrFilter = analysis::kFilter;
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = static_cast<DWORD>(std::size(szFile));
    ofn.lpstrDefExt = L"";
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    if (::GetOpenFileNameW(&ofn))
        m_strPath = szFile;
    UpdateData(FALSE);
}

void CDxfImportDlg::OnImport()
{
    // Fetches a path that was typed rather than browsed.
    UpdateData(TRUE);
    if (!m_pOverlay || !m_pOverlay->m_pDocument)
        return;
    CDxfDocument& doc = *m_pOverlay->m_pDocument;
    const bool bLoaded = doc.Load(m_strPath);
    // The copies follow the document in every case, so no painter walks freed entities.
    m_pOverlay->m_nEntityCount = doc.m_nEntityCount;
    m_pOverlay->m_nUnitCode = doc.m_nUnitCode;
    m_pOverlay->m_dDimAltF = doc.m_dDimAltF;
    m_pOverlay->m_pEntities = doc.Entities();
    std::memcpy(m_pOverlay->m_dExtents, doc.m_dExtents, sizeof doc.m_dExtents);
    if (!bLoaded) {
        RepaintView();
        ShowNoDrawing();
        // The controls are brought up to date before the modal message, so they already show the
        // empty state behind it.
        UpdateData(FALSE);
        AfxMessageBox(IDS_IMPORT_FAILED, MB_OK | MB_ICONWARNING);
        return;
    }
    // The difference is the painter's y reference. With m_dExtents[0] = 10 and m_dExtents[2] = 110
    // it is 100; at the starting offset of 10, a point at y = 110 gives (100 - 110) + 10 = 0, the
    // top edge.
    m_pOverlay->m_pPainter->SetTransform(doc.m_dDimAltF, doc.m_dExtents[2] - doc.m_dExtents[0]);
    m_pOverlay->SetFilePath(m_strPath);
    // Reads the extents and scale copied above, so it can't move ahead of those copies.
    const analysis::Ranges ranges =
        analysis::OffsetRanges(*m_pOverlay, m_nImageWidth, m_nImageHeight);
    ShowDrawing(ranges.hMin, ranges.vMin, 1);
    m_pOverlay->m_nOffsetX = ranges.hMin;
    m_pOverlay->m_nOffsetY = ranges.vMin;
    m_pOverlay->m_nZoom = 1;
    RepaintView();
    UpdateData(FALSE);
}

void CDxfImportDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // Takes the positions from the sliders themselves, since nPos carries one only for the thumb
    // scroll codes.
    UpdateData(TRUE);
    // The scroll bar pointer is null when the message doesn't come from a control; the null handle
    // then skips the whole chain.
    const HWND hScrolled = pScrollBar ? pScrollBar->GetSafeHwnd() : nullptr;
    if (m_pOverlay && hScrolled) {
        if (hScrolled == m_horizontalSlider.GetSafeHwnd())
            m_pOverlay->m_nOffsetX = m_nHorizontalValue = m_nHorizontalPos;
        else if (hScrolled == m_verticalSlider.GetSafeHwnd())
            m_pOverlay->m_nOffsetY = m_nVerticalValue = m_nVerticalPos;
        else if (hScrolled == m_zoomSlider.GetSafeHwnd())
            m_pOverlay->m_nZoom = m_nZoomValue = std::clamp(m_nZoomPos, 1, analysis::kMaxZoom);
    }
    RepaintView();
    UpdateData(FALSE);
    CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CDxfImportDlg::RepaintView()
{
    // InvalidateRect with a null window would repaint every window on the desktop.
    if (m_hView)
        ::InvalidateRect(m_hView, nullptr, TRUE);
}
