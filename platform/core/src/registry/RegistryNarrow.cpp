// The 8-bit registry functions: UTF-8 names and text data converted at the boundary to the
// wide functions, which hold the store.
#include "win32/registry.h"

#include "core/StringConv.h"
#include "registry/RegistryTree.h"
#include "win32/error.h"

#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

using platform::core::Utf8ToWide;
using platform::core::WideToUtf8;
using platform::core::registry::IsTextType;

namespace {

// A name as the wide functions take it; NULL stays NULL.
class WideName {
public:
    explicit WideName(LPCSTR name)
    {
        if (name != nullptr)
            m_text = Utf8ToWide(name);
    }
    LPCWSTR Get() const { return m_text ? m_text->c_str() : nullptr; }

private:
    std::optional<std::wstring> m_text;
};

// The caller's 8-bit text: at most cbData bytes, up to the first null.
std::wstring TextOfBytes(const BYTE* data, DWORD cbData)
{
    const auto* text = reinterpret_cast<const char*>(data);
    const size_t length = data == nullptr ? 0 : strnlen(text, cbData);
    return Utf8ToWide(std::string_view(text, length));
}

// The value's whole data image as the wide query gives it; the store may change between the
// size query and the read, so a grown value is asked for again.
LONG QueryWideImage(HKEY hKey, LPCWSTR name, DWORD* type, std::vector<BYTE>* image)
{
    for (;;) {
        DWORD size = 0;
        LONG status = RegQueryValueExW(hKey, name, nullptr, type, nullptr, &size);
        if (status != ERROR_SUCCESS)
            return status;
        image->assign(size, 0);
        status = RegQueryValueExW(hKey, name, nullptr, type, image->data(), &size);
        if (status != ERROR_MORE_DATA) {
            image->resize(size);
            return status;
        }
    }
}

// The UTF-8 image of a wide text image, terminating null included.
std::vector<BYTE> NarrowTextImage(const std::vector<BYTE>& wide)
{
    std::wstring text(wide.size() / sizeof(WCHAR), L'\0');
    if (!text.empty())
        std::memcpy(text.data(), wide.data(), text.size() * sizeof(WCHAR));
    text.resize(std::wcslen(text.c_str()));
    const std::string narrow = WideToUtf8(text);
    std::vector<BYTE> image(narrow.begin(), narrow.end());
    image.push_back(0);
    return image;
}

} // namespace

LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                     REGSAM samDesired, const SECURITY_ATTRIBUTES* lpSecurityAttributes,
                     PHKEY phkResult, LPDWORD lpdwDisposition)
{
    (void)lpClass; // keys carry no class here
    const WideName subKey(lpSubKey);
    return RegCreateKeyExW(hKey, subKey.Get(), Reserved, nullptr, dwOptions, samDesired,
                           lpSecurityAttributes, phkResult, lpdwDisposition);
}

LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                    DWORD cbData)
{
    if (lpData == nullptr && cbData != 0)
        return ERROR_NOACCESS;
    const WideName name(lpValueName);
    if (!IsTextType(dwType))
        return RegSetValueExW(hKey, name.Get(), Reserved, dwType, lpData, cbData);
    const std::wstring text = TextOfBytes(lpData, cbData);
    return RegSetValueExW(hKey, name.Get(), Reserved, dwType,
                          reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                      LPBYTE lpData, LPDWORD lpcbData)
{
    if (lpReserved != nullptr || (lpData != nullptr && lpcbData == nullptr))
        return ERROR_INVALID_PARAMETER;
    const WideName name(lpValueName);
    DWORD type = REG_NONE;
    std::vector<BYTE> image;
    LONG status = QueryWideImage(hKey, name.Get(), &type, &image);
    if (status != ERROR_SUCCESS)
        return status;
    if (IsTextType(type))
        image = NarrowTextImage(image);
    if (lpType != nullptr)
        *lpType = type;
    if (lpcbData == nullptr)
        return ERROR_SUCCESS;
    const auto needed = static_cast<DWORD>(image.size());
    if (lpData != nullptr) {
        if (*lpcbData < needed) {
            *lpcbData = needed;
            return ERROR_MORE_DATA;
        }
        if (needed != 0)
            std::memcpy(lpData, image.data(), needed);
    }
    *lpcbData = needed;
    return ERROR_SUCCESS;
}
