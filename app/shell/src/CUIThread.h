// CUIThread: the loading thread of the start-up, the program's only second user-interface
// thread. Its InitInstance shows the loading dialog (CLoadingDlg, template 250) without parent
// and runs its message loop until the last progress step or a cancel ends it.
//
// The view starts it suspended, tells it what the folders hold, and owns the object
// (m_bAutoDelete is cleared): it waits for the user's decision and at the end for the thread
// to end (WaitForEnd), answering the thread's sends meanwhile and dispatching nothing else,
// then deletes it. The flags are atomic; the dialog's window stays the loading thread's.
// Thread context: constructed and deleted by the view's thread, run by its own.
#pragma once

#include "CLoadingDlg.h"

#include "mfc/CWinThread.h"

class CUIThread : public CWinThread {
    DECLARE_DYNCREATE(CUIThread)
public:
    CUIThread();
    ~CUIThread() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // What the folders hold, for the dialog's check boxes; set before the thread runs.
    void SetFolderContents(BOOL bHadPictures, BOOL bHadFiles);

    // Forwarded to the dialog: FALSE (SetRange) or nothing without one.
    BOOL SetRange(int nLow, int nHigh);
    void Step();
    void ShowFilePhase();
    BOOL IsReady() const;
    BOOL IsDecided() const;
    BOOL IsCancelled() const;
    BOOL LoadPictures() const;
    BOOL LoadFiles() const;

    // Waits until the user has decided or the thread has ended; FALSE when it ended first.
    BOOL WaitForDecision();
    // Ends the thread's message loop (when it still runs) and waits until the thread has ended.
    void WaitForEnd();

    std::atomic<CLoadingDlg*> m_pDialog{nullptr}; // owned; set by the loading thread

private:
    // Waits for the handle, answering the sends of other threads meanwhile.
    void WaitAnsweringSends(HANDLE hObject) const;

    HANDLE m_hDecided = nullptr; // manual-reset, owned
    BOOL m_bHadPictures = FALSE;
    BOOL m_bHadFiles = FALSE;
};
