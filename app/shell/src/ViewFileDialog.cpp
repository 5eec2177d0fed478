// The system file dialogs of the view's file commands.
#include "ViewFileDialog.h"

#include "win32/commdlg.h"

#include <string>

namespace shell {

namespace {

constexpr DWORD kMaxDialogChars = 32768;

// The paths the dialog returned: one full path, or a folder and the names in it.
std::vector<CString> DialogPaths(const std::wstring& buffer)
{
    std::vector<CString> parts;
    for (size_t at = 0; at < buffer.size() && buffer[at] != L'\0';) {
        const size_t end = buffer.find(L'\0', at);
        parts.emplace_back(buffer.substr(at, end - at).c_str());
        at = end + 1;
    }
    if (parts.size() <= 1)
        return parts;
    CString strFolder = parts.front();
    if (strFolder.Right(1) != L"/")
        strFolder += L"/";
    std::vector<CString> paths;
    for (size_t i = 1; i < parts.size(); ++i)
        paths.push_back(strFolder + parts[i]);
    return paths;
}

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
    return bOk ? DialogPaths(buffer) : std::vector<CString>();
}

} // namespace shell
