// Calls through PixlynxApi that skip an entry the library does not export: the feature is then
// unavailable and the call does nothing, leaving an out-value as the caller initialised it.
#pragma once

#include "PixlynxApi.h"

#include "win32/types.h"

namespace lumivue::cmosdlg {

// Return value of a call whose entry is missing (Pixlynx's "not supported").
inline constexpr int kPixlynxMissing = 10;

template <typename Entry, typename... Args>
int CallPixlynx(Entry entry, Args... args)
{
    return entry != nullptr ? entry(args...) : kPixlynxMissing;
}

// A Pixlynx getter of one int; nDefault when the entry is missing.
template <typename Entry>
int ReadPixlynx(Entry entry, HANDLE hCamera, int nDefault)
{
    int nValue = nDefault;
    if (entry != nullptr)
        entry(hCamera, &nValue);
    return nValue;
}

} // namespace lumivue::cmosdlg
