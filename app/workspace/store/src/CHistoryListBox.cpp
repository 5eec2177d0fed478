// The history and redo list boxes: their rows and the step a chosen row goes to.
#include "store/CHistoryListBox.h"

#include "mfc/MessageMapEntries.h"

IMPLEMENT_DYNAMIC(CHistoryListBox, CListBox)

BEGIN_MESSAGE_MAP(CHistoryListBox, CListBox)
ON_CONTROL_REFLECT(LBN_SELCHANGE, &CHistoryListBox::OnSelChange)
END_MESSAGE_MAP()

CString CHistoryListBox::RowText(const HistoryStep& step)
{
    CString text;
    text.Format(L"%d %s", step.step, step.name.GetString());
    return text;
}

void CHistoryListBox::FillRows(const std::vector<HistoryStep*>& steps)
{
    ResetContent();
    const int n = static_cast<int>(steps.size());
    for (int i = 0; i < n; ++i) {
        // The history list box shows the newest step on top.
        const HistoryStep* pStep = steps[static_cast<size_t>(m_bHistory ? n - 1 - i : i)];
        AddString(RowText(*pStep));
    }
}

int CHistoryListBox::TargetStep(BOOL bHistory, const std::vector<HistoryStep*>& steps, int nRow)
{
    const int n = static_cast<int>(steps.size());
    if (nRow < 0 || nRow >= n)
        return -1;
    // A history row undoes its step: it goes to the state before that operation.
    if (bHistory)
        return steps[static_cast<size_t>(n - 1 - nRow)]->step - 1;
    return steps[static_cast<size_t>(nRow)]->step;
}

void CHistoryListBox::OnSelChange()
{
    if (m_pTarget == nullptr || !m_pTarget->CanGoToStep())
        return;
    const int nRow = GetCurSel();
    if (nRow < 0)
        return;
    const std::vector<HistoryStep*> steps =
        m_bHistory ? m_pTarget->GetHistorySteps() : m_pTarget->GetRedoSteps();
    const int nStep = TargetStep(m_bHistory, steps, nRow);
    if (nStep >= 0)
        m_pTarget->GoToStep(nStep);
}
