// Reading a file dialog's name buffer.
#include "FileDialogPaths.h"

namespace appcore {

// Splits a buffer of null-terminated names, up to the first empty one; a lone name is returned as
// it is, otherwise the first is the folder of the rest: "/a", "b", "c" gives "/a/b" and "/a/c".
std::vector<CString> FileDialogPaths(const std::wstring& buffer)
{
    std::vector<CString> parts;
    for (size_t at = 0; at < buffer.size() && buffer[at] != L'\0';) {
        size_t end = buffer.find(L'\0', at);
        if (end == std::wstring::npos)
            end = buffer.size();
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

} // namespace appcore
