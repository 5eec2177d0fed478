// The counting region dialog: preview, rubber band and the four clamped edits.
#include "CCountRegionDlg.h"

#include "tallykit/CIMGCount.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/gdi.h"

#include <algorithm>
#include <cstring>

// Lets the user choose between counting the whole picture and a rectangle, set by dragging on a
// preview or typing four numbers. The model holds the rectangle in picture pixels and does the
// conversions; mouse and edit handlers feed it, then WriteEdits and DrawPreview show its state.
// FitPicture must run before a conversion, as it sets the preview rectangle and the scale that
// conversions rely on. Mode 0 turns off the edits and dragging, yet the rectangle is kept for a
// switch back to mode 1.
BEGIN_MESSAGE_MAP(CCountRegionDlg, CDialog)
ON_WM_PAINT()
ON_WM_DRAWITEM()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_DESTROY()
ON_BN_CLICKED(CCountRegionDlg::IDC_WHOLE, &CCountRegionDlg::OnWhole)
ON_BN_CLICKED(CCountRegionDlg::IDC_RECTANGLE, &CCountRegionDlg::OnRectangle)
ON_CONTROL_RANGE(EN_CHANGE, CCountRegionDlg::IDC_X, CCountRegionDlg::IDC_X + 3,
                 &CCountRegionDlg::OnRegionEdit)
END_MESSAGE_MAP()

CCountRegionDlg::CCountRegionDlg(CIMGCount* pCounter, CWnd* pParent)
    : CDialog(IDD, pParent), m_pCounter(pCounter)
{}

BOOL CCountRegionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    int width = 0;
    int height = 0;
    m_pCounter->GetImgSize(width, height);
    POINT corner{};
    int regionWidth = 0;
    int regionHeight = 0;
    const bool bRegion = m_pCounter->getSelRect(corner, regionWidth, regionHeight) != 0;
    // Open sets the mode, picture size and rectangle, so it precedes EnableEdits, FitPicture and
    // WriteEdits, which use them.
    m_model.Open(width, height, bRegion, corner, regionWidth, regionHeight);
    CheckRadioButton(IDC_WHOLE, IDC_RECTANGLE, bRegion ? IDC_RECTANGLE : IDC_WHOLE);
    EnableEdits();
    CopySourcePicture();
    FitPicture();
    WriteEdits();
    return TRUE;
}

// The engine's packed rows (bottom row first) go row by row into the padded rows of the preview.
void CCountRegionDlg::CopySourcePicture()
{
    int width = 0;
    int height = 0;
    m_pCounter->GetImgSize(width, height);
    const BYTE* pSource = m_pCounter->getSrcImgBits();
    m_pPreview = std::make_unique<CxImage>();
    if (!pSource || width <= 0 || height <= 0 ||
        !m_pPreview->Create(static_cast<DWORD>(width), static_cast<DWORD>(height), 24)) {
        m_pPreview.reset();
        return;
    }
    // Source rows are packed while bitmap rows are padded to 4 bytes: at width 5 that is 15 bytes
    // against 16, so one copy of the whole block would skew the picture. Row numbers match, since
    // both store the bottom row first.
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    for (int row = 0; row < height; ++row)
        std::memcpy(m_pPreview->GetBits(static_cast<DWORD>(row)),
                    pSource + static_cast<size_t>(row) * rowBytes, rowBytes);
}

void CCountRegionDlg::FitPicture()
{
    CWnd* pPreview = GetDlgItem(IDC_PREVIEW);
    if (!pPreview)
        return;
    pPreview->GetWindowRect(&m_rectPreview);
    // Dialog client coordinates from here on, the ones that mouse points and MoveWindow use.
    ScreenToClient(&m_rectPreview);
    m_model.Fit(m_rectPreview.right - m_rectPreview.left, m_rectPreview.bottom - m_rectPreview.top);
}

// White background, the picture at its shown size and, in region mode, the rectangle in the
// engine's mark colour, drawn off screen and copied to the preview in one go.
void CCountRegionDlg::DrawPreview()
{
    CWnd* pPreview = GetDlgItem(IDC_PREVIEW);
    const int cx = m_rectPreview.right - m_rectPreview.left;
    const int cy = m_rectPreview.bottom - m_rectPreview.top;
    if (!pPreview || cx <= 0 || cy <= 0)
        return;
    HDC hTarget = ::GetDC(pPreview->GetSafeHwnd());
    HDC hMemory = ::CreateCompatibleDC(hTarget);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hTarget, cx, cy);
    HGDIOBJ hOldBitmap = ::SelectObject(hMemory, hBitmap);
    RECT all{0, 0, cx, cy};
    ::FillRect(hMemory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    if (m_pPreview && m_model.shownWidth > 0 && m_model.shownHeight > 0)
        m_pPreview->Stretch(hMemory, m_model.offsetX, m_model.offsetY, m_model.shownWidth,
                            m_model.shownHeight);
    if (m_model.mode == 1) {
        HPEN hPen = ::CreatePen(PS_SOLID, 2, m_pCounter->getMarkColor());
        HGDIOBJ hOldPen = ::SelectObject(hMemory, hPen);
        // The hollow brush keeps the picture visible inside the rectangle; the default white one
        // would cover it.
        HGDIOBJ hOldBrush = ::SelectObject(hMemory, ::GetStockObject(NULL_BRUSH));
        const RECT outline = m_model.Outline();
        ::Rectangle(hMemory, outline.left, outline.top, outline.right, outline.bottom);
        ::SelectObject(hMemory, hOldBrush);
        ::SelectObject(hMemory, hOldPen);
        ::DeleteObject(hPen);
    }
    ::BitBlt(hTarget, 0, 0, cx, cy, hMemory, 0, 0, SRCCOPY);
    ::SelectObject(hMemory, hOldBitmap);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMemory);
    ::ReleaseDC(pPreview->GetSafeHwnd(), hTarget);
}

void CCountRegionDlg::OnPaint()
{
    CDialog::OnPaint();
    DrawPreview();
}

// The preview is owner-drawn, so that its window shows what the dialog draws into it.
void CCountRegionDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (nIDCtl == IDC_PREVIEW)
        DrawPreview();
    else
        CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

// The preview keeps its corner and reaches to the margin of the right and bottom edges.
void CCountRegionDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    CWnd* pPreview = GetDlgItem(IDC_PREVIEW);
    if (!pPreview || cx <= 0 || cy <= 0)
        return;
    // The first fit reads the current corner, which MoveWindow keeps; the second measures the new
    // size and updates scale and offsets before drawing.
    FitPicture();
    pPreview->MoveWindow(m_rectPreview.left, m_rectPreview.top,
                         std::max<int>(cx - kMargin - m_rectPreview.left, 0),
                         std::max<int>(cy - kMargin - m_rectPreview.top, 0));
    FitPicture();
    DrawPreview();
}

bool CCountRegionDlg::InPreview(POINT point) const
{
    return ::PtInRect(&m_rectPreview, point) != FALSE;
}

// A point of the dialog's client area in shown-picture pixels.
static POINT ShownFrom(const CCountRegionModel& model, const RECT& preview, CPoint point)
{
    return model.ShownPoint(POINT{point.x - preview.left, point.y - preview.top});
}

void CCountRegionDlg::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    if (!InPreview(point))
        return;
    // Points are kept relative to the shown picture, without its offset, and are clamped to it, so
    // a press on the white margin starts at the nearest picture edge.
    m_start = ShownFrom(m_model, m_rectPreview, point);
    m_current = m_previous = m_start;
    SetCapture();
    m_bDragging = m_model.mode == 1;
}

// The band is a focus rectangle drawn with XOR, so drawing it twice removes it.
void CCountRegionDlg::DrawBand(POINT end)
{
    CWnd* pPreview = GetDlgItem(IDC_PREVIEW);
    if (!pPreview)
        return;
    // The stored points lack the centring offset, so it is added back for the preview's device
    // context.
    const int dx = m_model.offsetX;
    const int dy = m_model.offsetY;
    RECT band{std::min(m_start.x, end.x) + dx, std::min(m_start.y, end.y) + dy,
              std::max(m_start.x, end.x) + dx, std::max(m_start.y, end.y) + dy};
    HDC hdc = ::GetDC(pPreview->GetSafeHwnd());
    ::DrawFocusRect(hdc, &band);
    ::ReleaseDC(pPreview->GetSafeHwnd(), hdc);
}

void CCountRegionDlg::OnMouseMove(UINT /*nFlags*/, CPoint point)
{
    // Outside the preview the band stays at its last point; the release handler still takes the
    // final point, clamped to the picture.
    if (!InPreview(point))
        return;
    m_previous = m_current;
    m_current = ShownFrom(m_model, m_rectPreview, point);
    if (!m_bDragging)
        return;
    // Erases the band of the last move before drawing the new one. Right after the press both
    // points equal m_start, so the first call gets an empty rectangle.
    DrawBand(m_previous);
    DrawBand(m_current);
}

void CCountRegionDlg::OnLButtonUp(UINT /*nFlags*/, CPoint point)
{
    m_current = ShownFrom(m_model, m_rectPreview, point);
    ::ReleaseCapture();
    // Capture is released before this test, so it also ends when mode 0 or a right click left no
    // drag to finish.
    if (!m_bDragging)
        return;
    m_bDragging = false;
    m_model.Dragged(m_start, m_current);
    WriteEdits();
    DrawPreview();
}

void CCountRegionDlg::OnRButtonDown(UINT /*nFlags*/, CPoint /*point*/)
{
    // A right click during a drag drops it: the redraw wipes the band, and the model keeps its
    // earlier rectangle because Dragged is not called.
    if (!m_bDragging)
        return;
    DrawPreview();
    m_bDragging = false;
}

void CCountRegionDlg::OnWhole()
{
    m_model.mode = 0;
    EnableEdits();
    DrawPreview();
}

void CCountRegionDlg::OnRectangle()
{
    m_model.mode = 1;
    EnableEdits();
    DrawPreview();
}

void CCountRegionDlg::EnableEdits()
{
    for (int nID = IDC_X; nID <= IDC_X + 3; ++nID)
        ::EnableWindow(::GetDlgItem(GetSafeHwnd(), nID), m_model.mode == 1);
}

void CCountRegionDlg::WriteEdits()
{
    // SetDlgItemInt raises EN_CHANGE in the edits; the flag makes OnRegionEdit ignore it, which
    // would otherwise feed half-written values into the model and recurse.
    m_bWriting = true;
    const int values[] = {m_model.x, m_model.y, m_model.width, m_model.height};
    for (int i = 0; i < 4; ++i)
        SetDlgItemInt(IDC_X + i, static_cast<UINT>(values[i]), TRUE);
    m_bWriting = false;
}

void CCountRegionDlg::OnRegionEdit(UINT nID)
{
    if (m_bWriting)
        return;
    int values[4] = {};
    for (int i = 0; i < 4; ++i)
        values[i] = static_cast<int>(GetDlgItemInt(IDC_X + i, NULL, TRUE));
    // The edit's position, 0 to 3 for x, y, width and height, tells the model which values to
    // clamp. Writing all four back shows a corrected number at once: in a picture 640 wide with x
    // 600, typing width 100 leaves 40.
    m_model.Edited(static_cast<int>(nID) - IDC_X, values[0], values[1], values[2], values[3]);
    DrawPreview();
    WriteEdits();
}

void CCountRegionDlg::OnDestroy()
{
    m_pPreview.reset();
    CDialog::OnDestroy();
}
