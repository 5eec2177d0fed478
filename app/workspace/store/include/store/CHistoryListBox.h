// CHistoryListBox: the list boxes of the main frame that show a canvas's history steps. The
// history list box (flag 1) lists the steps that can be undone, newest first; the redo list
// box (flag 0) lists the steps that can be redone, oldest first. Each row is "%d %s" of the
// step's number and display name. Choosing a row moves the active canvas to the matching step:
// a history row to the step before that operation, a redo row to that step.
//
// The list box reaches the canvas through a CHistoryStepTarget that its owner supplies (the
// view: its active canvas, and whether the camera state allows the choice).
// Thread context: bound to the user-interface thread.
#pragma once

#include "store/HistoryStep.h"

#include "mfc/CControls.h"
#include "mfc/MessageMap.h"

#include <vector>

class CHistoryStepTarget {
public:
    virtual ~CHistoryStepTarget() = default;
    // FALSE when no canvas may be moved now (recording, live video without its overlay, or no
    // active canvas).
    virtual BOOL CanGoToStep() = 0;
    // Copies of the active canvas's history list and redo list.
    virtual std::vector<HistoryStep*> GetHistorySteps() = 0;
    virtual std::vector<HistoryStep*> GetRedoSteps() = 0;
    virtual void GoToStep(int nStep) = 0;
};

class CHistoryListBox : public CListBox {
    DECLARE_DYNAMIC(CHistoryListBox)
public:
    // bHistory: 1 for the history list box, 0 for the redo list box.
    explicit CHistoryListBox(BOOL bHistory = TRUE) : m_bHistory(bHistory) {}

    BOOL IsHistoryList() const { return m_bHistory; }
    void SetHistoryList(BOOL bHistory) { m_bHistory = bHistory; }
    // The target the rows act on (not owned; null for none).
    void SetTarget(CHistoryStepTarget* pTarget) { m_pTarget = pTarget; }

    // Replaces the rows by the steps of this box's list, in its order.
    void FillRows(const std::vector<HistoryStep*>& steps);
    // The text of a step's row.
    static CString RowText(const HistoryStep& step);
    // The step that choosing row nRow goes to, or -1 when the row names no step.
    static int TargetStep(BOOL bHistory, const std::vector<HistoryStep*>& steps, int nRow);

protected:
    afx_msg void OnSelChange();
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bHistory;
    CHistoryStepTarget* m_pTarget = nullptr;
};
