// The installed spreadsheet program's version, as the Office exports and the exported-files
// list use it: asked of a new "Excel.Application" once per run, and one rule for which
// versions write the old format (".xls": "7.0" to "11.0").
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CString.h"

namespace analysis {

// Creates "Excel.Application", reads its Version and releases it; false when it cannot be
// created (or answers no version). The canvas's version probe.
bool ProbeExcelVersion(CString* pVersion);
// The version of the first call of the run (ProbeExcelVersion), "11.0" when there is none.
CString CachedExcelVersion();
// Forgets the kept version (tests only).
void ResetCachedExcelVersionForTesting();
// Whether the version writes ".xls" workbooks: "7.0", "8.0", "9.0", "10.0" or "11.0". Inline,
// as the canvas, which links only the features' interface, keeps to the same rule.
inline bool IsOldExcelVersion(const CString& strVersion)
{
    for (const wchar_t* pszOld : {L"11.0", L"10.0", L"9.0", L"8.0", L"7.0"}) {
        if (strVersion == pszOld)
            return true;
    }
    return false;
}

} // namespace analysis
