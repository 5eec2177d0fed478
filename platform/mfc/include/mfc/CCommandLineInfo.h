// CCommandLineInfo: what the command line asks the program to do, and the parsing that fills it.
//
// Parameters are split as Windows programs split their command lines: blanks separate them, a
// double quote starts or ends a quoted part (blanks inside stay), a backslash before a double
// quote escapes it, and 2n backslashes before one give n. A parameter starting with '-' is a
// flag, and so is one starting with '/' followed by a flag word (any other one is a path; paths
// start with '/' here). The flag is passed without its first character and compared without
// regard to case: "p" prints the file, "pt" prints it
// to the printer, driver and port given by the next three parameters, "dde", "Embedding",
// "Automation", "Register"/"Regserver", "Unregister"/"Unregserver". The first other parameter
// is the file name: a file name without a print flag opens the file (FileOpen); no parameters
// at all make a new document (FileNew).
//
// Thread context: a value; no shared state.
#pragma once

#include "mfc/CArray.h"
#include "mfc/CObject.h"
#include "mfc/CString.h"

class CCommandLineInfo : public CObject {
public:
    CCommandLineInfo();
    ~CCommandLineInfo() override;

    // One parameter (without its '-' or '/' when bFlag); bLast for the last one.
    virtual void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    enum {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing = -1
    } m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

protected:
    void ParseParamFlag(const TCHAR* pszParam);
    void ParseParamNotFlag(const TCHAR* pszParam);
    void ParseLast(BOOL bLast);
};

// Splits the command line (without the program's name) into parameters as described above and
// passes each to rCmdInfo.ParseParam. An empty or NULL line passes nothing.
void AfxParseCommandLine(CCommandLineInfo& rCmdInfo, LPCTSTR lpszCmdLine);
// The parameters of the command line, split as described above.
void AfxSplitCommandLine(LPCTSTR lpszCmdLine, CStringArray& rParams);
