// CCommandLineInfo: splitting a command line into parameters and reading what they ask for.
#include "mfc/CCommandLineInfo.h"

namespace {

bool IsBlank(WCHAR ch)
{
    return ch == L' ' || ch == L'\t';
}

// Reads one parameter starting at p (past any blanks) into rParam; returns where it ended.
// Backslashes count only before a double quote: 2n of them give n and the quote opens or
// closes a quoted part, 2n + 1 give n and a literal quote. Inside a quoted part two double
// quotes give one.
LPCTSTR ReadParam(LPCTSTR p, CString& rParam)
{
    bool bQuoted = false;
    for (;;) {
        int nBackslashes = 0;
        while (*p == L'\\') {
            ++nBackslashes;
            ++p;
        }
        if (*p == L'"') {
            rParam += CString(L'\\', nBackslashes / 2);
            if (nBackslashes % 2 == 1) {
                rParam += L'"';
                ++p;
                continue;
            }
            if (bQuoted && p[1] == L'"') {
                rParam += L'"';
                p += 2;
                continue;
            }
            bQuoted = !bQuoted;
            ++p;
            continue;
        }
        rParam += CString(L'\\', nBackslashes);
        if (*p == 0 || (!bQuoted && IsBlank(*p)))
            return p;
        rParam += *p++;
    }
}

// The flag words the parameters may name.
bool IsFlagWord(const CString& strWord)
{
    static const LPCTSTR kFlags[] = {L"p",         L"pt",         L"dde",
                                     L"Embedding", L"Automation", L"Register",
                                     L"Regserver", L"Unregister", L"Unregserver"};
    for (LPCTSTR pszFlag : kFlags) {
        if (strWord.CompareNoCase(pszFlag) == 0)
            return true;
    }
    return false;
}

// '-' always starts a flag. Paths start with '/' here, so '/' starts a flag only when a flag
// word follows.
bool IsFlag(const CString& strParam)
{
    if (strParam.IsEmpty())
        return false;
    if (strParam[0] == L'-')
        return true;
    return strParam[0] == L'/' && IsFlagWord(strParam.Mid(1));
}

} // namespace

CCommandLineInfo::CCommandLineInfo() = default;

CCommandLineInfo::~CCommandLineInfo() = default;

void CCommandLineInfo::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast)
{
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(const TCHAR* pszParam)
{
    const CString strFlag(pszParam);
    if (strFlag.CompareNoCase(L"pt") == 0)
        m_nShellCommand = FilePrintTo;
    else if (strFlag.CompareNoCase(L"p") == 0)
        m_nShellCommand = FilePrint;
    else if (strFlag.CompareNoCase(L"Register") == 0 || strFlag.CompareNoCase(L"Regserver") == 0)
        m_nShellCommand = AppRegister;
    else if (strFlag.CompareNoCase(L"Unregister") == 0 ||
             strFlag.CompareNoCase(L"Unregserver") == 0)
        m_nShellCommand = AppUnregister;
    else if (strFlag.CompareNoCase(L"dde") == 0)
        m_nShellCommand = FileDDE;
    else if (strFlag.CompareNoCase(L"Embedding") == 0)
        m_bRunEmbedded = TRUE;
    else if (strFlag.CompareNoCase(L"Automation") == 0)
        m_bRunAutomated = TRUE;
}

void CCommandLineInfo::ParseParamNotFlag(const TCHAR* pszParam)
{
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast)
{
    if (!bLast)
        return;
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}

void AfxSplitCommandLine(LPCTSTR lpszCmdLine, CStringArray& rParams)
{
    rParams.RemoveAll();
    if (!lpszCmdLine)
        return;
    LPCTSTR p = lpszCmdLine;
    for (;;) {
        while (IsBlank(*p))
            ++p;
        if (*p == 0)
            return;
        CString strParam;
        p = ReadParam(p, strParam);
        rParams.Add(strParam);
    }
}

void AfxParseCommandLine(CCommandLineInfo& rCmdInfo, LPCTSTR lpszCmdLine)
{
    CStringArray params;
    AfxSplitCommandLine(lpszCmdLine, params);
    const int nCount = static_cast<int>(params.GetSize());
    for (int i = 0; i < nCount; ++i) {
        const CString& strParam = params[i];
        const bool bFlag = IsFlag(strParam);
        const CString strPass = bFlag ? strParam.Mid(1) : strParam;
        rCmdInfo.ParseParam(strPass, bFlag, i == nCount - 1);
    }
}
