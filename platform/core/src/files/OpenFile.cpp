// OpenFile: the old open call, on CreateFileW; its file number is the handle's value.
#include "core/StringConv.h"
#include "files/FileHelpers.h"
#include "win32/error.h"
#include "win32/handle.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kAccessMask = OF_WRITE | OF_READWRITE;

DWORD AccessOf(UINT style)
{
    if (style & OF_READWRITE)
        return GENERIC_READ | GENERIC_WRITE;
    return (style & OF_WRITE) ? GENERIC_WRITE : GENERIC_READ;
}

void FillRecord(LPOFSTRUCT record, const std::string& fullPath, DWORD error)
{
    *record = OFSTRUCT{};
    record->cBytes = sizeof(OFSTRUCT);
    record->fFixedDisk = 1;
    record->nErrCode = static_cast<WORD>(error);
    // The record holds at most OFS_MAXPATHNAME - 1 bytes of the path.
    size_t length = std::min(fullPath.size(), size_t(OFS_MAXPATHNAME - 1));
    std::memcpy(record->szPathName, fullPath.data(), length);
}

} // namespace

HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT uStyle)
{
    // Only opening and creating are supported; the other styles (exist, delete, prompt,
    // share modes by number) are refused rather than half done.
    if (!lpFileName || !lpReOpenBuff || (uStyle & ~(kAccessMask | OF_CREATE)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    std::wstring name = platform::core::Utf8ToWide(lpFileName);
    DWORD disposition = (uStyle & OF_CREATE) ? CREATE_ALWAYS : OPEN_EXISTING;
    HANDLE handle = CreateFileW(name.c_str(), AccessOf(uStyle), FILE_SHARE_READ, nullptr,
                                disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD error = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    FillRecord(lpReOpenBuff, platform::core::FullPath(lpFileName), error);
    if (handle == INVALID_HANDLE_VALUE)
        return HFILE_ERROR;
    return static_cast<HFILE>(reinterpret_cast<uintptr_t>(handle));
}

HFILE _lclose(HFILE hFile)
{
    auto handle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(static_cast<uint32_t>(hFile)));
    return CloseHandle(handle) ? 0 : HFILE_ERROR;
}
