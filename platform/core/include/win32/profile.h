// Private-profile (INI) files: the typed settings files of the suite.
//
// Files are UTF-8 text with "\r\n" line ends; a file that starts with a UTF-16LE byte-order mark is
// read as UTF-16 and written back the same way. Section and key names match regardless of case.
// A file that is missing or cannot be opened reads as empty. Writes replace the whole file through
// a temporary file in the same folder, so a reader never sees a half-written file; lines the write
// does not touch keep their bytes. All functions are thread-safe.
#pragma once

#include "win32/types.h"

// The value of a key as a number: decimal or "0x" hexadecimal with an optional sign, wrapped to
// 32 bits; 0 when the text does not begin with a number; nDefault when the key is missing or
// its value is empty.
UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName);

// The value of a key, blanks and enclosing quotes removed, or lpDefault (NULL means "", trailing
// blanks removed) when the file, section or key is missing. Copies at most nSize - 1 characters
// and a terminating null and returns the number copied (nSize - 1 when cut).
// lpAppName NULL: the section names; lpKeyName NULL: the key names of the section. A list is a
// sequence of null-terminated names followed by one more null; when it does not fit, the last
// name is cut, two nulls end the buffer and the result is nSize - 2.
DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                               LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName);

// Sets a key's value, creating the file and the section when missing. lpString NULL deletes the
// key, lpKeyName NULL the whole section. FALSE with the last error set when the file cannot be
// written; the file is then unchanged.
BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                LPCWSTR lpFileName);

// The section names as a list (see GetPrivateProfileStringW).
DWORD GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR lpFileName);

// The entries of a section as a list of "key=value" texts (see GetPrivateProfileStringW).
DWORD GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize,
                                LPCWSTR lpFileName);

// Replaces the entries of a section with the "key=value" texts of the list lpString (a sequence
// of null-terminated texts ended by an empty one), creating the section when missing; lpString
// NULL deletes the section.
BOOL WritePrivateProfileSectionW(LPCWSTR lpAppName, LPCWSTR lpString, LPCWSTR lpFileName);

#ifndef WIN32_TCHAR_IS_CHAR
#define GetPrivateProfileInt GetPrivateProfileIntW
#define GetPrivateProfileString GetPrivateProfileStringW
#define WritePrivateProfileString WritePrivateProfileStringW
#define GetPrivateProfileSectionNames GetPrivateProfileSectionNamesW
#define GetPrivateProfileSection GetPrivateProfileSectionW
#define WritePrivateProfileSection WritePrivateProfileSectionW
#endif
