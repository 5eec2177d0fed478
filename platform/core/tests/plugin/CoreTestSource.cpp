// A tiny library with a data-source extension that the module tests load as
// "CoreTestSource.ds"; it finds its own file the way a library does.
#include "win32/module.h"

extern "C" DWORD CoreTestSourceOwnFile(WCHAR* buffer, DWORD size);

extern "C" DWORD CoreTestSourceOwnFile(WCHAR* buffer, DWORD size)
{
    auto self = reinterpret_cast<const void*>(&CoreTestSourceOwnFile);
    return GetModuleFileNameW(platform::core::ModuleFromAddress(self), buffer, size);
}
