// The registry: a per-user store of keys and typed values.
//
// The three predefined roots are kept in one per-user file: $SCOPYRA_REGISTRY_FILE when set,
// else ${XDG_CONFIG_HOME:-$HOME/.config}/scopyra/registry. Every change is written to that file
// at once; processes serialise on a lock file beside it and re-read it when another process has
// changed it. Key and value names match regardless of case; '\' separates subkeys.
//
// Sizes of string data (REG_SZ, REG_EXPAND_SZ) count the bytes of the caller's WCHAR
// characters, terminating null included: (wcslen(text) + 1) * sizeof(WCHAR). RegSetValueExW
// reads at most cbData bytes and stops at the first null; RegQueryValueExW reports that size,
// writes no more than *lpcbData bytes and always ends the text with a null.
//
// The 8-bit functions (...A) take key and value names and text data as UTF-8 and convert them
// at the boundary. Their text sizes count UTF-8 bytes, terminating null included: a value
// written as wide text is read back as its UTF-8 form, and the other way round.
//
// All functions are thread-safe and return the error codes of win32/error.h.
#pragma once

#include "win32/types.h"

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define REG_OPTION_NON_VOLATILE 0x00000000L
#define REG_OPTION_VOLATILE 0x00000001L

#define REG_CREATED_NEW_KEY 0x00000001L
#define REG_OPENED_EXISTING_KEY 0x00000002L

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE 0x20019
#define KEY_ALL_ACCESS 0xF003F

// Opens a subkey, creating it and the keys above it when missing; *lpdwDisposition (optional)
// tells which. lpSubKey NULL or "" opens hKey itself again. Access rights, class and options
// are accepted and not enforced; every key is kept in the file.
LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                     REGSAM samDesired, const SECURITY_ATTRIBUTES* lpSecurityAttributes,
                     PHKEY phkResult, LPDWORD lpdwDisposition);
LONG RegCreateKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult);
LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                     REGSAM samDesired, const SECURITY_ATTRIBUTES* lpSecurityAttributes,
                     PHKEY phkResult, LPDWORD lpdwDisposition);
// Opens an existing subkey; ERROR_FILE_NOT_FOUND when missing.
LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                   PHKEY phkResult);
LONG RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult);
// Closes a key opened above; closing a predefined root succeeds and does nothing.
LONG RegCloseKey(HKEY hKey);

// lpValueName NULL or "" is the key's default value.
LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                    const BYTE* lpData, DWORD cbData);
// lpData NULL: *lpcbData receives the size. A buffer smaller than the data: ERROR_MORE_DATA,
// *lpcbData the size needed, the buffer untouched. ERROR_FILE_NOT_FOUND for a missing value.
LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                      LPBYTE lpData, LPDWORD lpcbData);
// As the wide forms; text data (REG_SZ, REG_EXPAND_SZ) is UTF-8, read by RegSetValueExA up to
// cbData bytes or its first null, and reported by RegQueryValueExA with its size in bytes.
LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                    DWORD cbData);
LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                      LPBYTE lpData, LPDWORD lpcbData);
LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);

// Subkeys in the order of their names regardless of case; *lpcchName is the buffer size in
// characters on entry and the name's length without its null on return (ERROR_MORE_DATA when
// the buffer is too small). ERROR_NO_MORE_ITEMS past the last one.
LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                   LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);
// Values in the order they were created; name and data sizes as above.
LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                   LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);

// Deletes a subkey that has no subkeys of its own (ERROR_ACCESS_DENIED otherwise).
LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);

// The default value of a subkey (created when missing) as REG_SZ; cbData is ignored and the
// text's own length used.
LONG RegSetValueW(HKEY hKey, LPCWSTR lpSubKey, DWORD dwType, LPCWSTR lpData, DWORD cbData);
// The default value of a subkey as text; an unset default value reads as "".
LONG RegQueryValueW(HKEY hKey, LPCWSTR lpSubKey, LPWSTR lpData, PLONG lpcbData);

#ifdef WIN32_TCHAR_IS_CHAR
#define RegCreateKeyEx RegCreateKeyExA
#define RegSetValueEx RegSetValueExA
#define RegQueryValueEx RegQueryValueExA
#else
#define RegCreateKeyEx RegCreateKeyExW
#define RegCreateKey RegCreateKeyW
#define RegOpenKeyEx RegOpenKeyExW
#define RegOpenKey RegOpenKeyW
#define RegSetValueEx RegSetValueExW
#define RegQueryValueEx RegQueryValueExW
#define RegDeleteValue RegDeleteValueW
#define RegEnumKeyEx RegEnumKeyExW
#define RegEnumValue RegEnumValueW
#define RegDeleteKey RegDeleteKeyW
#define RegSetValue RegSetValueW
#define RegQueryValue RegQueryValueW
#endif
