// Loading libraries by their Windows names and finding the files of loaded modules.
//
// A library name "X.dll" (extension in any case) is loaded as "libX.so", then "X.so", from the
// program folder first and then by the system's usual search; a name without extension gets
// ".dll" first, and a name ending in '.' means the file without extension. A name with another
// extension ("X.ds") is loaded as the file itself, then as "libX.ds". A name containing '/' is
// a path: its file name part is mapped the same way inside that folder only. A name without a
// folder first finds a library of one of its mapped names that is loaded already, wherever it
// was loaded from (as Windows finds a loaded module by its name), and takes a reference to it.
// An HMODULE is the loader's own handle; GetModuleHandleW(NULL) is the program's module.
#pragma once

#include "win32/types.h"

// An entry point as GetProcAddress gives it; callers cast it to the entry point's real type.
// It has no result type of its own, so that such casts compile cleanly under
// -Wcast-function-type (a pointer to void() converts to any function pointer type).
typedef void (*FARPROC)();

// LoadLibraryExW flags. They are accepted and ignored: a data-file load maps the library as
// an ordinary load does.
#define DONT_RESOLVE_DLL_REFERENCES 0x00000001u
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002u
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008u

// NULL with ERROR_MOD_NOT_FOUND when no candidate file loads. Each successful load takes one
// reference that FreeLibrary gives back.
HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
HMODULE LoadLibraryA(LPCSTR lpLibFileName);
HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
BOOL FreeLibrary(HMODULE hLibModule);
// NULL with ERROR_PROC_NOT_FOUND for a name the module does not export (ordinals included).
// A NULL module means the program's module.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);

// The full path of the module's file (NULL: the program file). When the path does not fit,
// the first nSize - 1 characters are written and terminated, the result is nSize and the last
// error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
// A loaded module by its Windows name (mapped as above, without loading anything and without
// taking a reference); NULL with ERROR_MOD_NOT_FOUND when it is not loaded.
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
HMODULE GetModuleHandleA(LPCSTR lpModuleName);

#ifdef WIN32_TCHAR_IS_CHAR
#define LoadLibrary LoadLibraryA
#define GetModuleFileName GetModuleFileNameA
#define GetModuleHandle GetModuleHandleA
#else
#define LoadLibrary LoadLibraryW
#define GetModuleFileName GetModuleFileNameW
#define GetModuleHandle GetModuleHandleW
#endif

namespace platform::core {
// The loaded module that contains address (a function or object of it), without taking a
// reference, so a library can find its own file: GetModuleFileNameW(ModuleFromAddress(&f)).
// NULL with ERROR_MOD_NOT_FOUND for an address outside every module.
HMODULE ModuleFromAddress(const void* address);
// How many times FreeLibrary has given a library back. A handle may name another library
// after a free, so what is remembered per handle holds while this count stays the same.
unsigned long long ModuleFreeCount();
} // namespace platform::core
