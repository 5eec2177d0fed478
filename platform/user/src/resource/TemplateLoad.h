// Finding a resource and handing its bytes to a parser, for the Load* functions.
#pragma once

#include "ResourceTable.h"
#include "win32/error.h"

namespace platform::user {

// Finds (type, name) in module and parses it into *out; on failure *out is reset and the
// last error tells why.
template <class T, class Parse>
bool LoadParsed(HINSTANCE module, WORD type, LPCWSTR name, T* out, Parse parse)
{
    if (!out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    *out = T{};
    WORD ordinal = 0;
    if (!name || !ResourceOrdinal(name, &ordinal)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    ResourceData data;
    if (!FindResourceData(module, type, ordinal, &data))
        return false;
    return parse(data.data, data.size, out);
}

// Resets *out and sets ERROR_INVALID_DATA; the common failure of the Parse* functions.
template <class T>
bool RejectResource(T* out)
{
    *out = T{};
    SetLastError(ERROR_INVALID_DATA);
    return false;
}

} // namespace platform::user
