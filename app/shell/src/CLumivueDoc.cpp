// The document: a file opened as the document only has to be readable.
#include "CLumivueDoc.h"

#include "mfc/CDocTemplate.h"
#include "mfc/CFile.h"

IMPLEMENT_DYNCREATE(CLumivueDoc, CDocument)

CLumivueDoc::CLumivueDoc() = default;

CLumivueDoc::~CLumivueDoc() = default;

BOOL CLumivueDoc::OnNewDocument()
{
    return CDocument::OnNewDocument();
}

void CLumivueDoc::Serialize(CArchive& /*ar*/) {}

BOOL CLumivueDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    CFileException fe;
    CFile file;
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    file.Close();
    SetModifiedFlag(FALSE);
    return TRUE;
}
