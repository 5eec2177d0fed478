// Opening a document with the desktop's program: the shell's "open" verb of the window layer.
#include "ShellOpen.h"

#include "win32/shellapi.h"

namespace shell {

bool OpenWithDesktop(const CString& strPath)
{
    return reinterpret_cast<INT_PTR>(
               ShellExecuteW(nullptr, L"open", strPath, nullptr, nullptr, SW_SHOW)) > 32;
}

void SetDocumentOpenerForTesting(DocumentOpener opener)
{
    if (!opener) {
        platform::user::SetShellOpenerForTesting(nullptr);
        return;
    }
    platform::user::SetShellOpenerForTesting(
        [opener](const std::wstring& path) { return opener(CString(path.c_str())); });
}

} // namespace shell
