// CSplitterLayout and CSplitterDialog: splitter bars put into the free space of a dialog
// without a hand-made layout (see SplitterPlan.h for where they go).
//
// The dialog registers its controls as groups (AddControl, AddGroup), measured at once from
// their places, and creates the bars (CreateSplitters) in its initialisation. Dragging a bar
// moves or resizes the controls beside it; growing the dialog moves the corner bar by the
// growth, which stretches what lies along the right and bottom edges. Rebuild measures the
// registered groups again from where they are and creates the bars anew.
//
// CSplitterDialog is a CAnchoredDialog with one layout: after its anchored layout a size change
// moves the corner bar; a control a bar moved is re-anchored at its new place
// (WM_SPLITTER_MOVED), after which the dialog posts WM_SPLITTER_REANCHORED to itself.
// Ownership: the layout owns its bars. Thread context: bound to the user-interface thread.
#pragma once

#include "CAnchoredDialog.h"
#include "SplitterPlan.h"
#include "ZSplitter.h"

#include <initializer_list>
#include <memory>
#include <vector>

class CSplitterLayout {
public:
    explicit CSplitterLayout(CWnd* pDialog);
    virtual ~CSplitterLayout();
    CSplitterLayout(const CSplitterLayout&) = delete;
    CSplitterLayout& operator=(const CSplitterLayout&) = delete;

    void AddControl(int nID);
    void AddGroup(std::initializer_list<int> ids);
    void CreateSplitters();
    void Rebuild();
    void DestroySplitters();
    // Moves the corner bar (bCorner) or the bar after the control group whose first control
    // has the id, by (dx, dy).
    void MoveSplitter(int nID, int dx, int dy, BOOL bCorner);
    void OnParentSize(int cx, int cy);

    const appcontrols::SplitterPlan& GetPlan() const { return m_plan; }
    const std::vector<std::unique_ptr<ZSplitter>>& GetSplitters() const { return m_splitters; }
    ZSplitter* GetCornerBar() const;

protected:
    // A new bar object without a window; the layout creates a CDialogSplitter.
    virtual std::unique_ptr<ZSplitter> CreateSplitter();

private:
    appcontrols::SplitterGroup Measure(const std::vector<int>& ids) const;

    CWnd* m_pDialog; // the dialog whose controls are laid out; it outlives the layout
    std::vector<std::vector<int>> m_registered;
    std::vector<appcontrols::SplitterGroup> m_groups;
    appcontrols::SplitterPlan m_plan;
    std::vector<std::unique_ptr<ZSplitter>> m_splitters;
    CSize m_sizeLastClient{0, 0};
};

class CSplitterDialog : public CAnchoredDialog {
    DECLARE_DYNAMIC(CSplitterDialog)
public:
    CSplitterDialog(UINT nIDTemplate, CWnd* pParent = NULL);
    ~CSplitterDialog() override;

    CSplitterLayout& GetSplitterLayout() { return m_layout; }
    const CSplitterLayout& GetSplitterLayout() const { return m_layout; }

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnSplitterMoved(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CSplitterLayout m_layout;
};
