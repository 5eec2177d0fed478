// The system file dialogs of the view's file commands and the analysis dialogs.
#include "FileChoice.h"

#include "FileDialogPaths.h"

#include "win32/commdlg.h"

#include <string>

namespace appcontrols {

namespace {

constexpr DWORD kMaxDialogChars = 32768;

} // namespace

std::vector<CString> ChooseFiles(bool bOpen, const wchar_t* pszFilter, unsigned long dwFlags)
{
    std::wstring buffer(kMaxDialogChars, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.lpstrFilter = pszFilter;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kMaxDialogChars;
    ofn.Flags = static_cast<DWORD>(dwFlags);
    const BOOL bOk = bOpen ? ::GetOpenFileNameW(&ofn) : ::GetSaveFileNameW(&ofn);
    return bOk ? appcore::FileDialogPaths(buffer) : std::vector<CString>();
}

} // namespace appcontrols
