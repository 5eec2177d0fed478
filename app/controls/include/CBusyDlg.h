// CBusyDlg: the invisible modal dialog (template 205) that covers the main window while an
// outside component works, with the busy indicator below the pointer showing the progress.
//
// The caller hands the dialog its component, starts the component's work and runs DoModal;
// the dialog ends by itself with IDCANCEL when the work is done. Every tick of its timer (id
// the kind, 10 ms) reads the progress while the component works: for counting (kind 1) the
// counting engine's objects measured so far in percent of its objects, for fusion and
// stitching (kinds 2 and 3) the component's own progress step. Once the work is done the bar
// counts on from there by one per tick, and the tick after 100 ends the dialog.
//
// A fusion or stitching component is any object with IsProgressing (nonzero while it works)
// and getProgressStep (its progress in percent).
// Ownership: the component stays the caller's; the dialog owns its indicator while its window
// exists. Thread context: bound to the user-interface thread.
#pragma once

#include "CCursorProgressWnd.h"

#include "mfc/CDialog.h"

#include <memory>

class CIMGCount;

class CBusyDlg : public CDialog {
public:
    enum { IDD = 205 };
    static constexpr UINT kTickMs = 10;
    enum Kind { kCounting = 1, kFusion = 2, kStitching = 3 };

    // No parent: the main window.
    explicit CBusyDlg(CWnd* pParent = NULL);
    ~CBusyDlg() override;

    void SetCounter(CIMGCount* pCounter);
    template <class TComponent>
    void SetFusion(TComponent* pFusion)
    {
        SetComponent(std::make_unique<ComponentProgress<TComponent>>(pFusion), kFusion);
    }
    template <class TComponent>
    void SetStitching(TComponent* pStitching)
    {
        SetComponent(std::make_unique<ComponentProgress<TComponent>>(pStitching), kStitching);
    }

    int GetKind() const { return m_nKind; }
    int GetProgress() const { return m_nProgress; }
    CCursorProgressWnd* GetIndicator() const { return m_pIndicator.get(); }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    struct Progress {
        virtual ~Progress() = default;
        virtual bool IsWorking() = 0;
        virtual int Step() = 0;
    };
    template <class TComponent>
    struct ComponentProgress : Progress {
        explicit ComponentProgress(TComponent* p) : pComponent(p) {}
        bool IsWorking() override { return pComponent && pComponent->IsProgressing() != 0; }
        int Step() override { return static_cast<int>(pComponent->getProgressStep()); }
        TComponent* pComponent;
    };

    void SetComponent(std::unique_ptr<Progress> pComponent, int nKind);
    // The component's progress while it works; false once it is done.
    bool ReadProgress(int* pProgress);

    CIMGCount* m_pCounter = nullptr;
    std::unique_ptr<Progress> m_pComponent;
    int m_nKind = kCounting;
    int m_nProgress = 1;
    std::unique_ptr<CCursorProgressWnd> m_pIndicator;
};
