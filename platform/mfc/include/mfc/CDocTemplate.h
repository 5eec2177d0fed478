// Document templates and the document manager.
//
// CDocTemplate ties a document class to the frame and view classes that show it and to the
// resources of one id: string nIDResource holds the "\n"-separated document strings (window
// title, document name, name for File New, filter name, filter extension, file type id, file
// type name), and the frame loads its menu, accelerators and icon of that id. CSingleDocTemplate
// keeps at most one document: opening or creating another reuses the document and its frame.
//
// CDocManager holds the application's templates and carries out File New, File Open and the
// shell commands of the command line.
//
// Creation of a document, in this order: the document object (its runtime class), its frame
// (LoadFrame with a creation context naming the document and the view class, so the frame's
// OnCreate creates the view, which joins the document), then OnNewDocument or OnOpenDocument,
// then InitialUpdateFrame (the views' OnInitialUpdate, the frame shown). A failure at any step
// reports it (a message box), destroys what was made and gives NULL.
//
// Ownership: the manager owns its templates (deleted with it); a template owns nothing but
// keeps its documents in a list (documents delete themselves, see CDocument). The first frame
// made on a thread without a main window becomes that thread's main window.
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CCmdTarget.h"
#include "mfc/CList.h"
#include "mfc/CString.h"

struct CRuntimeClass;
class CCommandLineInfo;
class CDocument;
class CFrameWnd;

// The standard failure messages of document creation, read from the resource module when it
// has them.
#define AFX_IDP_FAILED_TO_OPEN_DOC 0xF101
#define AFX_IDP_FAILED_TO_SAVE_DOC 0xF102
#define AFX_IDP_ASK_TO_SAVE 0xF103
#define AFX_IDP_FAILED_TO_CREATE_DOC 0xF104

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    ~CDocTemplate() override;

    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };
    // Field index of string nIDResource (read by LoadTemplate); FALSE (and an empty string) when
    // it has none.
    virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;
    // Reads the document strings (once; adding the template to a manager and opening a document
    // do it).
    virtual void LoadTemplate();

    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);

    // A new object of the document class joined to the template; NULL when the class cannot be
    // created.
    virtual CDocument* CreateNewDocument();
    // A new frame of the frame class showing pDoc, created from the resources; NULL (reported)
    // when it cannot be made.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    // lpszPathName NULL: a new document.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;

protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                 CRuntimeClass* pViewClass);

    CString m_strDocStrings;
    BOOL m_bStringsLoaded = FALSE;
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass);
    ~CSingleDocTemplate() override;

    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    // Reuses the one document when there is one (after SaveModified), else creates it with its
    // frame; then a new or opened document. NULL when anything failed.
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    // The title from the document strings' document name, else "Untitled".
    void SetDefaultTitle(CDocument* pDocument) override;

protected:
    // A new (NULL path) or opened document; FALSE when that failed (reported).
    BOOL LoadIntoDocument(CDocument* pDocument, LPCTSTR lpszPathName);

    CDocument* m_pOnlyDoc = nullptr;
};

class CDocManager : public CObject {
public:
    CDocManager();
    ~CDocManager() override;

    // Takes the template over.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    int GetDocumentCount() const;

    // File New: a new document of the (first) template; NULL when it failed or there is none.
    virtual CDocument* OnFileNew();
    // File Open: asks for a file (the open-file dialog with the templates' filters), then
    // OpenDocumentFile; NULL when cancelled or failed.
    virtual CDocument* OnFileOpen();
    // Opens the file with the first template (the one whose filter extension matches, if any).
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    // Asks for a file name; FALSE when cancelled.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags,
                                  BOOL bOpenFileDialog, CDocTemplate* pTemplate);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);

    // The shell command of the command line: FileNew and FileOpen make the document (FALSE
    // when that failed); FilePrint and FilePrintTo open the document and print it through its
    // view's print command (FALSE: the program should end); FileNothing and FileDDE do nothing
    // (TRUE); registering and unregistering are not carried out here (FALSE: the program ends).
    virtual BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

protected:
    CPtrList m_templateList;
};
