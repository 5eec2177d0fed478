// CLoadingDlg: the loading dialog of the start-up (template 250 "载入资料"), a modeless dialog of
// the loading thread (CUIThread). The user ticks what to load (check boxes 1170 "载入图片" and
// 1171 "载入文件", each enabled only when the folder has something of its kind), then presses
// "载入" (the dialog stays, with the progress bar 1158 and "停止" in place of "取消") or
// cancels; either decides.
//
// Thread context: the window and its controls belong to the loading thread. The view's thread
// reads the choice (the atomic flags) once the dialog has decided, and calls SetRange, Step and
// ShowFilePhase, which send to the controls and wait for the loading thread to handle them.
#pragma once

#include "mfc/CCommonControls.h"
#include "mfc/CControls.h"
#include "mfc/CDialog.h"

#include <atomic>

class CLoadingDlg : public CDialog {
public:
    enum { IDD = 250 };
    static constexpr int IDC_PROGRESS = 1158;
    static constexpr int IDC_STATUS = 1163;
    static constexpr int IDC_LOAD_PICTURES = 1170;
    static constexpr int IDC_LOAD_FILES = 1171;
    static constexpr UINT kIdsStop = 49001;            // 停止
    static constexpr UINT kIdsLoadingPictures = 47109; // 正在载入图片，请稍后...
    static constexpr UINT kIdsLoadingFiles = 47110;    // 正在载入文件，请稍后...

    // bHadPictures, bHadFiles: what the folders hold; hDecided (borrowed, manual-reset) is set
    // when the user has decided.
    CLoadingDlg(BOOL bHadPictures, BOOL bHadFiles, HANDLE hDecided);
    ~CLoadingDlg() override;

    // The progress range low..high (32 bits) with steps of one.
    void SetRange(int nLow, int nHigh);
    // One step; the last one of the range ends the loading thread's message loop.
    void Step();
    void ShowFilePhase();

    std::atomic<BOOL> m_bLoadFiles{TRUE};
    std::atomic<BOOL> m_bLoadPictures{TRUE};
    std::atomic<BOOL> m_bCancelled{FALSE};
    std::atomic<BOOL> m_bDecided{FALSE};
    std::atomic<BOOL> m_bReady{FALSE};
    int m_nProgressMax = 0; // the view's thread only

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnCheckBox();
    DECLARE_MESSAGE_MAP()

private:
    void Decide(BOOL bCancelled);

    CButton m_wndCancel;
    CButton m_wndLoad;
    CProgressCtrl m_wndProgress;
    BOOL m_bHadPictures;
    BOOL m_bHadFiles;
    HANDLE m_hDecided;
};
