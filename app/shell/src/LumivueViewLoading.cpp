// The start-up loading of the view's initial update: the pictures of the picture folder open
// one by one into canvases and the documents of the export folder come back into the file
// list, while the loading dialog of the loading thread (CUIThread) shows the progress and lets
// the user choose what to load, or stop.
#include "CLumivueView.h"

#include "CMainFrame.h"
#include "CUIThread.h"

#include "mfc/CWaitCursor.h"

#include <memory>

void CLumivueView::RunStartupLoading()
{
    const int nPictures = static_cast<int>(m_startupPictures.size());
    const int nFiles = static_cast<int>(m_startupFiles.size());
    if (nPictures + nFiles == 0)
        return;
    auto* pThread = static_cast<CUIThread*>(
        AfxBeginThread(RUNTIME_CLASS(CUIThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    if (!pThread)
        return;
    pThread->m_bAutoDelete = FALSE;
    pThread->SetFolderContents(m_bHadPictures, m_bHadFiles);
    m_pLoadThread = pThread;
    pThread->ResumeThread();
    if (pThread->WaitForDecision())
        LoadStartupItems(*pThread, nPictures, nFiles);
    pThread->WaitForEnd();
    m_pLoadThread = nullptr;
    delete pThread;
}

// Pictures first, from the last path down to the first (each opened at the top of the list,
// so the list keeps the folder's order), then the exported files; a cancel takes effect
// between two items.
void CLumivueView::LoadStartupItems(CUIThread& thread, int nPictures, int nFiles)
{
    const BOOL bPictures = thread.LoadPictures();
    const BOOL bFiles = thread.LoadFiles();
    if (!bPictures && !bFiles)
        return;
    thread.SetRange(0, (bPictures ? nPictures : 0) + (bFiles ? nFiles : 0));
    if (bPictures) {
        for (int i = nPictures - 1; i >= 0; --i) {
            if (thread.IsCancelled())
                return;
            thread.Step();
            OpenFileInNewCanvas(m_startupPictures[static_cast<size_t>(i)]);
        }
    }
    if (!bFiles || nFiles == 0)
        return;
    thread.ShowFilePhase();
    for (int i = nFiles - 1; i >= 0; --i) {
        if (thread.IsCancelled())
            return;
        thread.Step();
        AddExportFile(m_startupFiles[static_cast<size_t>(i)]);
    }
}

void CLumivueView::AddExportFile(CString strPath)
{
    CWaitCursor wait;
    if (CMainFrame* pFrame = MainFrame())
        pFrame->GetCompositeBar()->GetExportFileList().AddFile(strPath, 0, CString());
}
