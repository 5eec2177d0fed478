// CLumivueDoc: the document of Lumivue's single-document template. It holds nothing: pictures,
// measurement objects and live video live in objects the view owns. A new document is the
// base class's; serialisation reads and writes nothing. Opening a file as the document only
// checks that it can be read (a command-line file that cannot be opened ends the start-up).
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CDocument.h"

class CLumivueDoc : public CDocument {
    DECLARE_DYNCREATE(CLumivueDoc)
public:
    CLumivueDoc();
    ~CLumivueDoc() override;

    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;
    // Opens the file for reading and reads nothing; FALSE (reported) when it cannot be opened.
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
};
