// CImageStitchDlg: the stitching dialog (template 225, resizable): a tab control (1127) with
// the input page (choose and arrange the pictures) and the result page (the stitched picture
// and its effective area). Once the input page started a stitching, timer 1 polls the
// component; when it is done the result goes to the result page, which is then shown.
// Ownership: the dialog owns both pages and its icon. Thread context: bound to the
// user-interface thread.
#pragma once

#include "CPageTabCtrl.h"
#include "CStitchInputDlg.h"
#include "CStitchResultDlg.h"

#include "mfc/CDialog.h"

class CImageStitchDlg : public CDialog {
public:
    enum { IDD = 225 };
    static constexpr int IDC_TABS = 1127;
    static constexpr UINT kIconId = 130;
    static constexpr UINT kIdsInputTab = 47098;
    static constexpr UINT kIdsResultTab = 47099;
    // The message of a run that ended without a result.
    static constexpr UINT kIdsNoResult = 47100;

    explicit CImageStitchDlg(CWnd* pParent = NULL);
    ~CImageStitchDlg() override;

    CStitchInputDlg& GetInputPage() { return m_input; }
    CStitchResultDlg& GetResultPage() { return m_result; }
    CPageTabCtrl& GetTabs() { return m_tabs; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnTabChange(NMHDR* pNotify, LRESULT* pResult);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void PlacePages();
    void ShowPage(int nPage);
    // The component's picture as a picture of the kit, or false when it has none.
    bool TakeResult(CxImage* pPicture, RECT* pArea);

    CPageTabCtrl m_tabs;
    CStitchInputDlg m_input;
    CStitchResultDlg m_result;
    HICON m_hIcon = nullptr;
    int m_nPageTop = 0;
};
