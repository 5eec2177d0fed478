// CDocument: the data a frame shows through its views. A document keeps its views (added and
// removed by the views themselves), its title and path, its modified flag and its template,
// and is read from and written to files through a CArchive over the file (Serialize).
//
// Commands not handled by a view reach the document after it (CView::OnCmdMsg), and then the
// document's template.
//
// Ownership: the template creates documents and keeps a list of them; a document with
// m_bAutoDelete deletes itself when its last view goes or when it is closed (OnCloseDocument,
// which also destroys its frames). Views are owned by their windows, never by the document.
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CCmdTarget.h"
#include "mfc/CList.h"
#include "mfc/CString.h"

class CArchive;
class CDocTemplate;
class CException;
class CFile;
class CFileException;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    // Sets the title and updates the titles of the document's frames.
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // Sets the full path and, when the title is empty, the title from the path's file name;
    // with bAddToMRU the path goes to the application's recent-file list.
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // --- Views ---
    virtual POSITION GetFirstViewPosition() const;
    virtual CView* GetNextView(POSITION& rPosition) const;
    // Called by a view when it is created with this document / destroyed.
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    // Calls OnUpdate(pSender, lHint, pHint) of every view except pSender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = NULL);
    // After a view came or went: a document whose last view went closes itself.
    virtual void OnChangedViewList();

    // --- Life cycle ---
    // Empties the document's data; called before new data and when the document closes.
    virtual void DeleteContents();
    // A new, empty document: DeleteContents, not modified. FALSE aborts the creation.
    virtual BOOL OnNewDocument();
    // Reads the file through Serialize. A file that cannot be opened or read is reported with
    // a message box and gives FALSE; the document is then empty.
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    // Writes the document to the file through Serialize; FALSE (reported) on failure.
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    // Destroys the document's frames (and so its views), empties it and deletes it when
    // m_bAutoDelete is set.
    virtual void OnCloseDocument();
    // TRUE when the frame may close: asks SaveModified when it shows the document's last
    // frame.
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // When modified: asks whether to save (Yes saves, No discards, Cancel returns FALSE).
    virtual BOOL SaveModified();
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    // Saves to the document's path; FALSE when it has none or the save failed.
    virtual BOOL DoFileSave();

    // The file a document is read from or written to, and its release (bAbort after a
    // failure).
    virtual CFile* GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
    virtual void ReleaseFile(CFile* pFile, BOOL bAbort);
    virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving,
                                         UINT nIDPDefault);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Deletes the document when its last view goes and when it is closed.
    BOOL m_bAutoDelete = TRUE;

protected:
    afx_msg void OnFileClose();
    afx_msg void OnFileSave();

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    CPtrList m_viewList;
    BOOL m_bModified = FALSE;

    DECLARE_MESSAGE_MAP()

private:
    friend class CDocTemplate;
};
