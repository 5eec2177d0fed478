// Code-page conversion. The ANSI and OEM code pages here are UTF-8, so CP_ACP, CP_OEMCP,
// CP_THREAD_ACP and CP_UTF8 all convert between UTF-8 and the wide strings of the system.
//
// Length rules: a source length of -1 means a null-terminated source, and the result then
// counts the terminator; an explicit length converts exactly that many units (no terminator
// is added). A destination size of 0 returns the size needed. A destination that is too small
// gives 0 with ERROR_INSUFFICIENT_BUFFER.
#pragma once

#include "win32/types.h"

#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_THREAD_ACP 3u
#define CP_UTF8 65001u

#define MB_PRECOMPOSED 0x00000001u
#define MB_COMPOSITE 0x00000002u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_COMPOSITECHECK 0x00000200u
#define WC_NO_BEST_FIT_CHARS 0x00000400u
#define WC_ERR_INVALID_CHARS 0x00000080u

// Ill-formed UTF-8 becomes U+FFFD, or fails with ERROR_NO_UNICODE_TRANSLATION under
// MB_ERR_INVALID_CHARS.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);
// Every character has a UTF-8 form, so *lpUsedDefaultChar is always FALSE; values that are not
// Unicode scalars become U+FFFD, or fail under WC_ERR_INVALID_CHARS. For CP_UTF8 a default
// character must not be given (ERROR_INVALID_PARAMETER), as Windows requires.
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar);
