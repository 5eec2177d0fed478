// The version resource of a module file: GetFileVersionInfoSizeW, GetFileVersionInfoW and
// VerQueryValueW for the fixed file information.
#include "ResourceTable.h"
#include "core/StringConv.h"
#include "user/ResourceFormat.h"
#include "win32/error.h"
#include "win32/module.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

using namespace platform::user;

namespace {

// The module of a file for a version query. A library that is not loaded yet is loaded for
// the query and freed again by the destructor.
class VersionModule {
public:
    explicit VersionModule(LPCWSTR path) { Open(path); }
    ~VersionModule()
    {
        if (m_loaded)
            FreeLibrary(m_module);
    }
    VersionModule(const VersionModule&) = delete;
    VersionModule& operator=(const VersionModule&) = delete;

    // The version block in the module, or false with the last error set.
    bool Block(ResourceData* data) const
    {
        if (!m_module)
            return false;
        if (!FindResourceData(m_module, resfmt::kTypeVersion, VS_VERSION_INFO, data)) {
            SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
            return false;
        }
        return true;
    }

private:
    void Open(LPCWSTR path)
    {
        if (!path || !*path) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return;
        }
        std::string file = platform::core::WideToUtf8(path);
        if (::access(file.c_str(), F_OK) != 0) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return;
        }
        if (IsProgramFile(file)) {
            m_module = GetModuleHandleW(nullptr);
            return;
        }
        // The exact file: a name without extension is given with a trailing '.' so that the
        // loader does not map it to a library name.
        std::wstring name = path;
        if (std::filesystem::path(file).extension().empty())
            name += L'.';
        m_module = LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        m_loaded = m_module != nullptr;
        if (!m_module)
            SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND); // not a module: no version resource
    }

    static bool IsProgramFile(const std::string& file)
    {
        WCHAR program[4096];
        DWORD length = GetModuleFileNameW(nullptr, program, 4096);
        if (length == 0 || length >= 4096)
            return false;
        std::error_code ec;
        return std::filesystem::equivalent(file, platform::core::WideToUtf8(program), ec);
    }

    HMODULE m_module = nullptr;
    bool m_loaded = false;
};

// The block's header: total length, length of the fixed part, and the fixed part's signature.
bool CheckBlock(const BYTE* block, size_t size)
{
    if (size < resfmt::kVersionHeaderSize + resfmt::kFixedFileInfoSize)
        return false;
    WORD total = 0;
    WORD fixed = 0;
    DWORD signature = 0;
    std::memcpy(&total, block, sizeof total);
    std::memcpy(&fixed, block + 2, sizeof fixed);
    std::memcpy(&signature, block + resfmt::kVersionHeaderSize, sizeof signature);
    return total >= resfmt::kVersionHeaderSize + resfmt::kFixedFileInfoSize && total <= size &&
           fixed == resfmt::kFixedFileInfoSize && signature == resfmt::kFixedFileInfoSignature;
}

bool FindBlock(LPCWSTR path, ResourceData* data)
{
    VersionModule module(path);
    if (!module.Block(data))
        return false;
    if (!CheckBlock(data->data, data->size)) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    return true;
}

} // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle)
{
    if (lpdwHandle)
        *lpdwHandle = 0;
    ResourceData data;
    return FindBlock(lptstrFilename, &data) ? data.size : 0;
}

BOOL GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData)
{
    if (!lpData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The block is copied while its module is certainly loaded.
    VersionModule module(lptstrFilename);
    ResourceData data;
    if (!module.Block(&data))
        return FALSE;
    if (!CheckBlock(data.data, data.size)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    if (dwLen < data.size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(lpData, data.data, data.size);
    return TRUE;
}

BOOL VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen)
{
    if (lplpBuffer)
        *lplpBuffer = nullptr;
    if (puLen)
        *puLen = 0;
    if (!pBlock || !lpSubBlock || !lplpBuffer || !puLen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* block = static_cast<const BYTE*>(pBlock);
    WORD total = 0;
    std::memcpy(&total, block, sizeof total);
    if (!CheckBlock(block, total)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    if (std::wstring(lpSubBlock) != L"\\") {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    *lplpBuffer = const_cast<BYTE*>(block + resfmt::kVersionHeaderSize);
    *puLen = static_cast<UINT>(resfmt::kFixedFileInfoSize);
    return TRUE;
}
