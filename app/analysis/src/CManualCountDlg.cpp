// The manual threshold dialog: the window's sliders, edits and spins, the histogram panel and
// the canvas picture painted with the marks of the window.
#include "CManualCountDlg.h"

#include "AppStrings.h"
#include "ManualThresholdRules.h"

#include "mfc/CDataExchange.h"
#include "mfc/CWaitCursor.h"
#include "tallykit/CIMGCount.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"

#include <algorithm>

namespace {

// The channel combo's items, in the order of its indices.
constexpr UINT kIdsFirstChannel = 47193;
constexpr int kChannels = 4;
constexpr UINT kMaxLevel = 255;
constexpr int kLowSliderOpeningMax = 127;

// A filled rectangle of one colour on the memory DC.
void FillBar(HDC hdc, int left, int top, int right, int bottom, COLORREF color)
{
    HBRUSH hBrush = ::CreateSolidBrush(color);
    RECT rect{left, top, right, bottom};
    ::FillRect(hdc, &rect, hBrush);
    ::DeleteObject(hBrush);
}

// The level's number in its colour at the right of its bar, at the top, without background.
void LabelBar(HDC hdc, int x, UINT nLevel, COLORREF color)
{
    CString text;
    text.Format(L"%d", static_cast<int>(nLevel));
    ::SetTextColor(hdc, color);
    ::SetBkMode(hdc, TRANSPARENT);
    ::TextOutW(hdc, x, 0, text, text.GetLength());
}

} // namespace

BEGIN_MESSAGE_MAP(CManualCountDlg, CDialog)
ON_WM_DRAWITEM()
ON_WM_HSCROLL()
ON_EN_CHANGE(CManualCountDlg::IDC_LOW_EDIT, &CManualCountDlg::OnThresholdEdit)
ON_EN_CHANGE(CManualCountDlg::IDC_HIGH_EDIT, &CManualCountDlg::OnThresholdEdit)
ON_EN_UPDATE(CManualCountDlg::IDC_LOW_EDIT, &CManualCountDlg::OnThresholdEdit)
ON_EN_UPDATE(CManualCountDlg::IDC_HIGH_EDIT, &CManualCountDlg::OnThresholdEdit)
ON_CBN_SELCHANGE(CManualCountDlg::IDC_CHANNEL, &CManualCountDlg::OnChannelChanged)
END_MESSAGE_MAP()

CManualCountDlg::CManualCountDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CManualCountDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHANNEL, m_channelCombo);
    DDX_Control(pDX, IDC_LOW_SLIDER, m_lowSlider);
    DDX_Control(pDX, IDC_HIGH_SLIDER, m_highSlider);
    DDX_Control(pDX, IDC_LOW_SPIN, m_lowSpin);
    DDX_Control(pDX, IDC_HIGH_SPIN, m_highSpin);
    DDX_Text(pDX, IDC_LOW_EDIT, m_nLow);
    DDV_MinMaxUInt(pDX, m_nLow, 0, kMaxLevel);
    DDX_Text(pDX, IDC_HIGH_EDIT, m_nHigh);
    DDV_MinMaxUInt(pDX, m_nHigh, 0, kMaxLevel);
}

BOOL CManualCountDlg::OnInitDialog()
{
    m_bWriting = true;
    CDialog::OnInitDialog();
    for (int i = 0; i < kChannels; ++i)
        m_channelCombo.AddString(appcore::LoadAppString(kIdsFirstChannel + static_cast<UINT>(i)));
    m_nChannel = 0;
    m_channelCombo.SetCurSel(0);
    m_lowSpin.SetRange32(0, kMaxLevel);
    m_highSpin.SetRange32(0, kMaxLevel);
    m_lowSlider.SetRange(0, kLowSliderOpeningMax);
    m_highSlider.SetRange(0, kMaxLevel);
    RECT panel{};
    if (CWnd* pPanel = GetDlgItem(IDC_HISTOGRAM))
        pPanel->GetClientRect(&panel);
    m_nBarWidth = manualthreshold::BarWidth(panel.right);
    m_nOffsetX = manualthreshold::BarOffset(panel.right);
    m_nPeak = 0;
    if (m_pCounter) {
        m_pCounter->getHistogram(m_hist, m_nPeak);
        manualthreshold::OpeningWindow(m_pCounter->getValve(), &m_nLow, &m_nHigh);
        ApplyThreshold();
    }
    m_lowSlider.SetPos(static_cast<int>(m_nLow));
    m_highSlider.SetPos(static_cast<int>(m_nHigh));
    m_bWriting = false;
    RefreshControls();
    return TRUE;
}

bool CManualCountDlg::PictureFitsCounter() const
{
    int width = 0;
    int height = 0;
    if (m_pCounter)
        m_pCounter->GetImgSize(width, height);
    return m_pPicture && m_pPicture->IsValid() && m_pPicture->GetBpp() == 24 && width > 0 &&
           static_cast<int>(m_pPicture->GetWidth()) == width &&
           static_cast<int>(m_pPicture->GetHeight()) == height;
}

// The engine paints its source with the marks over the whole picture, so nothing of an earlier
// window stays behind.
void CManualCountDlg::PaintMarks()
{
    if (PictureFitsCounter())
        m_pCounter->DrawMarkInSrcIMGAfterEdge(m_pPicture->GetBits(0), false);
    if (m_redraw)
        m_redraw();
}

// The low slider and spin end at the high value, which pulls a larger low value down to it;
// the picture starts again from the saved copy and gets the marks of the window.
void CManualCountDlg::ApplyThreshold()
{
    const bool bWriting = m_bWriting;
    m_bWriting = true;
    m_lowSlider.SetRange(0, static_cast<int>(m_nHigh), TRUE);
    m_highSlider.SetRange(0, kMaxLevel, TRUE);
    m_lowSpin.SetRange32(0, static_cast<int>(m_nHigh));
    m_highSpin.SetRange32(0, kMaxLevel);
    m_nLow = std::min(m_nLow, m_nHigh);
    m_lowSlider.SetPos(static_cast<int>(m_nLow));
    m_highSlider.SetPos(static_cast<int>(m_nHigh));
    m_bWriting = bWriting;
    if (!m_pCounter)
        return;
    if (m_pPicture && m_pSavedCopy)
        m_pPicture->Copy(*m_pSavedCopy);
    m_pCounter->creatEdgeImg(manualthreshold::SliderLow(m_nLow), static_cast<int>(m_nHigh), 0);
    PaintMarks();
}

void CManualCountDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    const HWND hScrolled = pScrollBar ? pScrollBar->GetSafeHwnd() : nullptr;
    if (hScrolled && hScrolled == m_lowSlider.GetSafeHwnd())
        m_nLow = static_cast<UINT>(std::max(m_lowSlider.GetPos(), 0));
    else if (hScrolled && hScrolled == m_highSlider.GetSafeHwnd())
        m_nHigh = static_cast<UINT>(std::clamp<int>(m_highSlider.GetPos(), 0, kMaxLevel));
    if (hScrolled != m_lowSlider.GetSafeHwnd() && hScrolled != m_highSlider.GetSafeHwnd()) {
        CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    ApplyThreshold();
    DrawHistogram();
    RefreshControls();
}

void CManualCountDlg::OnThresholdEdit()
{
    if (m_bWriting)
        return;
    m_bWriting = true;
    const BOOL bRead = UpdateData(TRUE);
    m_bWriting = false;
    if (!bRead)
        return;
    ApplyThreshold();
    DrawHistogram();
    RefreshControls();
}

// The new channel's grey image and histogram; the window stays, its low value passed as it is.
void CManualCountDlg::OnChannelChanged()
{
    const int nIndex = m_channelCombo.GetCurSel();
    if (nIndex < 0 || nIndex == m_nChannel || !m_pCounter)
        return;
    CWaitCursor wait;
    m_nChannel = nIndex;
    m_pCounter->creatGrayImg(manualthreshold::EngineChannel(nIndex));
    m_pCounter->getHistogram(m_hist, m_nPeak);
    m_pCounter->creatEdgeImg(static_cast<int>(m_nLow), static_cast<int>(m_nHigh), 0);
    PaintMarks();
    DrawHistogram();
    m_channelCombo.SetCurSel(nIndex);
    RefreshControls();
}

// The bars of the histogram in black, the window's ends as full-height bars (low green, high
// blue) with their values, and red marks at the top over bins 0 and 255, drawn off screen
// and copied to the panel in one go.
void CManualCountDlg::DrawHistogram()
{
    CWnd* pPanel = GetDlgItem(IDC_HISTOGRAM);
    RECT client{};
    if (pPanel)
        pPanel->GetClientRect(&client);
    const int cx = client.right;
    const int cy = client.bottom;
    if (!pPanel || cx <= 0 || cy <= 0)
        return;
    HDC hTarget = ::GetDC(pPanel->GetSafeHwnd());
    HDC hMemory = ::CreateCompatibleDC(hTarget);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hTarget, cx, cy);
    HGDIOBJ hOldBitmap = ::SelectObject(hMemory, hBitmap);
    FillBar(hMemory, 0, 0, cx, cy, RGB(255, 255, 255));
    const std::vector<int> bars = manualthreshold::BarHeights(m_hist, m_nPeak, cy);
    for (int e = 0; e < 256; ++e) {
        const int x = m_nOffsetX + e * m_nBarWidth;
        if (bars[static_cast<size_t>(e)] > 0)
            FillBar(hMemory, x, cy - bars[static_cast<size_t>(e)], x + m_nBarWidth, cy,
                    RGB(0, 0, 0));
    }
    const int xLow = m_nOffsetX + static_cast<int>(m_nLow) * m_nBarWidth;
    const int xHigh = m_nOffsetX + static_cast<int>(m_nHigh) * m_nBarWidth;
    FillBar(hMemory, xLow, 0, xLow + m_nBarWidth, cy, RGB(0, 255, 0));
    LabelBar(hMemory, xLow + m_nBarWidth, m_nLow, RGB(0, 255, 0));
    FillBar(hMemory, xHigh, 0, xHigh + m_nBarWidth, cy, RGB(0, 0, 255));
    LabelBar(hMemory, xHigh + m_nBarWidth, m_nHigh, RGB(0, 0, 255));
    for (int e : {0, 255}) {
        const int x = m_nOffsetX + e * m_nBarWidth;
        FillBar(hMemory, x, 0, x + m_nBarWidth, kMarkHeight, RGB(255, 0, 0));
    }
    ::BitBlt(hTarget, 0, 0, cx, cy, hMemory, 0, 0, SRCCOPY);
    ::SelectObject(hMemory, hOldBitmap);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMemory);
    ::ReleaseDC(pPanel->GetSafeHwnd(), hTarget);
}

// The edits and the share of the saved picture's pixels inside the window.
void CManualCountDlg::RefreshControls()
{
    m_bWriting = true;
    UpdateData(FALSE);
    m_bWriting = false;
    const int64_t nPixels =
        m_pSavedCopy ? int64_t{m_pSavedCopy->GetWidth()} * m_pSavedCopy->GetHeight() : 0;
    SetDlgItemText(IDC_PERCENTAGE, manualthreshold::Percentage(m_hist, m_nLow, m_nHigh, nPixels));
}

// The panel is owner-drawn, so that its window shows what the dialog draws into it.
void CManualCountDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (nIDCtl == IDC_HISTOGRAM)
        DrawHistogram();
    else
        CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CManualCountDlg::OnCancel()
{
    if (m_pPicture && m_pSavedCopy)
        m_pPicture->Copy(*m_pSavedCopy);
    CDialog::OnCancel();
}
