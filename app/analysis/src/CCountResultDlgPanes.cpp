// The count results dialog's panes: the splitter bars between the preview, statistics and
// object boxes, the lists and the preview following their boxes, the shares of the client
// height kept over resizing, and the panes put back after the dialog was minimised.
#include "CCountResultDlg.h"

#include "LumivueMessages.h"

#include <algorithm>

namespace {

constexpr int kBoxes[countresultpanes::kPanes] = {CCountResultDlg::IDC_PREVIEW_BOX,
                                                  CCountResultDlg::IDC_STATISTICS_BOX,
                                                  CCountResultDlg::IDC_OBJECT_BOX};

} // namespace

// Each box is anchored at its top-left corner only and is a splitter group of its own; the bars
// and the corner bar do the rest.
void CCountResultDlg::SetUpPanes()
{
    for (int nBox : kBoxes) {
        if (CWnd* pBox = GetDlgItem(nBox))
            AnchorControl(pBox->GetSafeHwnd(), ANCHOR_TOP_LEFT);
        m_layout.AddControl(nBox);
    }
    m_layout.CreateSplitters();
    SpanLine();
}

// The control laid on a box takes the box's rectangle.
void CCountResultDlg::FollowBox(int nBox)
{
    CWnd* pControl = nullptr;
    if (nBox == IDC_PREVIEW_BOX)
        pControl = GetDlgItem(IDC_PREVIEW);
    else if (nBox == IDC_STATISTICS_BOX)
        pControl = &m_statistics;
    else if (nBox == IDC_OBJECT_BOX)
        pControl = &m_objects;
    if (!pControl || !pControl->GetSafeHwnd())
        return;
    const RECT rect = BoxRect(nBox);
    pControl->MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

countresultpanes::Heights CCountResultDlg::PaneHeights() const
{
    countresultpanes::Heights heights{};
    for (size_t i = 0; i < heights.size(); ++i) {
        const RECT rect = BoxRect(kBoxes[i]);
        heights[i] = rect.bottom - rect.top;
    }
    return heights;
}

// The first shares, and later ones measured with both lists high enough, are kept as the ones
// to come back to.
void CCountResultDlg::MeasureShares()
{
    CRect client;
    GetClientRect(&client);
    const countresultpanes::Heights heights = PaneHeights();
    m_shares = countresultpanes::Measure(heights, client.Height());
    if (!m_bMeasured || !countresultpanes::ListTooLow(heights))
        m_savedShares = m_shares;
    m_bMeasured = true;
}

void CCountResultDlg::MoveBarBelow(int nBox, int dy)
{
    if (dy == 0)
        return;
    const appcontrols::SplitterPlan& plan = m_layout.GetPlan();
    for (const appcontrols::SplitterBarPlan& bar : plan.bars) {
        if (bar.kind != appcontrols::BarKind::Horizontal)
            continue;
        const bool bBelow = std::any_of(bar.attached.begin(), bar.attached.end(), [&](auto a) {
            return a.first == nBox && (a.second & appcontrols::kEdgeBottom) != 0;
        });
        if (!bBelow)
            continue;
        for (const auto& pBar : m_layout.GetSplitters())
            if (pBar->GetDlgCtrlID() == bar.id)
                pBar->MoveBy(0, 0, 0, dy);
        return;
    }
}

void CCountResultDlg::ApplyShares()
{
    CRect client;
    GetClientRect(&client);
    const std::array<int, 2> moves =
        countresultpanes::BarMoves(PaneHeights(), m_shares, client.Height());
    MoveBarBelow(IDC_PREVIEW_BOX, moves[0]);
    MoveBarBelow(IDC_STATISTICS_BOX, moves[1]);
}

// The vertical line between the options and the panes spans the client height.
void CCountResultDlg::SpanLine()
{
    CWnd* pLine = GetDlgItem(IDC_LINE);
    if (!pLine)
        return;
    CRect client;
    GetClientRect(&client);
    const RECT rect = BoxRect(IDC_LINE);
    pLine->MoveWindow(rect.left, 0, std::max<int>(rect.right - rect.left, 1), client.Height());
}

void CCountResultDlg::OnSize(UINT nType, int cx, int cy)
{
    if (nType == SIZE_MINIMIZED) {
        for (size_t i = 0; i < m_minimisedPanes.size(); ++i)
            m_minimisedPanes[i] = BoxRect(kBoxes[i]);
        m_bMinimised = true;
        return; // nothing is laid out in an empty client area
    }
    CSplitterDialog::OnSize(nType, cx, cy);
    if (!m_objects.GetSafeHwnd())
        return;
    if (m_bMinimised) {
        m_bMinimised = false;
        for (size_t i = 0; i < m_minimisedPanes.size(); ++i) {
            const RECT& r = m_minimisedPanes[i];
            if (CWnd* pBox = GetDlgItem(kBoxes[i]))
                pBox->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        m_layout.Rebuild();
    } else {
        ApplyShares();
    }
    for (int nBox : kBoxes)
        FollowBox(nBox);
    SpanLine();
    if (countresultpanes::ListTooLow(PaneHeights())) {
        m_shares = m_savedShares;
        ApplyShares();
        for (int nBox : kBoxes)
            FollowBox(nBox);
    }
}

// A bar moved a box: the control on it follows, the shares are measured anew, and a list
// pane the drag left too low gets the shares of before back.
LRESULT CCountResultDlg::OnSplitterReanchored(WPARAM /*wParam*/, LPARAM lParam)
{
    const auto hMoved = reinterpret_cast<HWND>(lParam);
    for (int nBox : kBoxes)
        if (CWnd* pBox = GetDlgItem(nBox); pBox && pBox->GetSafeHwnd() == hMoved)
            FollowBox(nBox);
    if (countresultpanes::ListTooLow(PaneHeights())) {
        m_shares = m_savedShares;
        ApplyShares();
        for (int nBox : kBoxes)
            FollowBox(nBox);
        return 0;
    }
    MeasureShares();
    return 0;
}
