// LoadStringW: strings come in blocks of sixteen, block id / 16 + 1 holding string id.
#include "ByteReader.h"
#include "ResourceTable.h"
#include "user/ResourceFormat.h"
#include "win32/error.h"

#include <cstring>

using namespace platform::user;

namespace {

// The string in place, or false with the last error set. An empty string counts as missing.
bool FindString(HINSTANCE module, UINT id, const wchar_t** text, size_t* length)
{
    // Only the low word of the id counts. Id 1000 lies in block 1000 / 16 + 1 = 63, at slot 1000 %
    // 16 = 8.
    WORD ordinal = LOWORD(id);
    ResourceData data;
    if (!FindResourceData(module, resfmt::kTypeString,
                          static_cast<WORD>(ordinal / resfmt::kStringsPerBlock + 1), &data))
        return false;
    ByteReader reader(data.data, data.size);
    // Texts vary in length, so a slot is reached only by reading those before it; slot 8 takes
    // nine reads, and the last one leaves its text in *text.
    for (size_t slot = 0; slot <= ordinal % resfmt::kStringsPerBlock; ++slot) {
        if (!reader.TextView(text, length)) {
            SetLastError(ERROR_INVALID_DATA);
            return false;
        }
    }
    if (*length == 0) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    return true;
}

} // namespace

int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax)
{
    if (!lpBuffer || cchBufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const wchar_t* text = nullptr;
    size_t length = 0;
    bool found = FindString(hInstance, uID, &text, &length);
    // With a size of 0, lpBuffer receives a pointer to the string in place instead of characters,
    // so it must have room for a pointer. A string not found stores NULL.
    if (cchBufferMax == 0) {
        const wchar_t* pointer = found ? text : nullptr;
        std::memcpy(lpBuffer, &pointer, sizeof pointer);
        return found ? static_cast<int>(length) : 0;
    }
    // One place is kept for the terminator: a buffer of 5 takes 4 characters of a longer string
    // and returns 4. A failure leaves an empty string.
    size_t copied = found ? std::min(length, static_cast<size_t>(cchBufferMax - 1)) : 0;
    if (copied)
        std::memcpy(lpBuffer, text, copied * sizeof(WCHAR));
    lpBuffer[copied] = 0;
    return static_cast<int>(copied);
}
