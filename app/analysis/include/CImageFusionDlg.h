// CImageFusionDlg: the image fusion dialog (template 217). The user gathers pictures in the
// picture list on the left (pane 1125), has the fusion component fuse them and sees the result
// in the preview on the right (pane 1126); the tool bar (resource 222) adds, removes, fuses and
// saves.
//
// A run: the component's paths are replaced by the list's, the component starts, and timer 1
// polls it every 100 ms; "开始" stays disabled until the run ends. A run that delivers a picture
// replaces the result and the preview; one that delivers none leaves both. The component
// refuses pictures it cannot read or whose sizes differ, and the dialog says so (string 47097),
// keeping the list as it is.
//
// Ownership: the dialog owns its controls, the component (declared last, so destroyed first:
// its worker ends before anything it could report to goes) and the result. Thread context:
// bound to the user-interface thread; the component works on its own worker.
#pragma once

#include "CImagePreviewWnd.h"
#include "CPictureListCtrl.h"

#include "fusekit/CImageProcessComponent.h"

#include "mfc/CControls.h"
#include "mfc/CDialog.h"
#include "mfc/CToolBar.h"

#include <memory>

class CxImage;

class CImageFusionDlg : public CDialog {
public:
    enum { IDD = 217 };
    static constexpr UINT kIconId = 130;
    static constexpr UINT kToolBarId = 222;
    static constexpr int kListHostId = 1125;
    static constexpr int kPreviewHostId = 1126;
    static constexpr UINT kListId = 4097;
    static constexpr UINT kPreviewId = 101;
    static constexpr UINT kAddFilesCommand = 40001;
    static constexpr UINT kRemoveCommand = 40002;
    static constexpr UINT kFuseCommand = 40003;
    static constexpr UINT kSaveCommand = 40004;
    static constexpr UINT_PTR kPollTimer = 1;
    static constexpr UINT kPollPeriod = 100; // milliseconds
    static constexpr UINT kIdsResolutionsDiffer = 47097;
    static constexpr UINT kIdsSaveFailed = 47220;

    explicit CImageFusionDlg(CWnd* pParent = nullptr);
    ~CImageFusionDlg() override;

    CPictureListCtrl& GetPictureList() { return m_list; }
    CImagePreviewWnd& GetPreview() { return m_preview; }
    CToolBar& GetToolBar() { return m_toolBar; }
    // The last fused picture; NULL before the first run that delivered one.
    const CxImage* GetResult() const { return m_pResult.get(); }
    BOOL IsFusing() const { return m_bFusing; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnAddFiles();
    afx_msg void OnRemove();
    afx_msg void OnFuse();
    afx_msg void OnSave();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateToolBar();
    // Pane 1125 keeps its left, top and right edges and pane 1126 its left and top; both reach
    // the bottom of the client area, 1126 also its right. The list and the preview fill them.
    void Layout();
    void SetFuseEnabled(BOOL bEnabled);
    // The component's picture: copied row by row into a new result, flipped (the component
    // delivers the top row first) and shown. FALSE when there is none.
    BOOL TakeResult();
    void ShowMessage(UINT nID);

    HICON m_hIcon = nullptr;
    CStatic m_listHost;
    CStatic m_previewHost;
    CToolBar m_toolBar;
    CPictureListCtrl m_list;
    CImagePreviewWnd m_preview;
    std::unique_ptr<CxImage> m_pResult;
    BOOL m_bFusing = FALSE;
    CImageProcessComponent m_component;
};
