// CIniSettings: Lumivue's typed reader and writer of its private-profile settings files.
//
// Every operation goes to the file at path through the private-profile functions; nothing is
// cached. Arguments come in one order throughout: the value (writes) or the output location
// (reads) first, then the section, then the key, then the default. Reads of missing keys, and
// of missing or unreadable files, give the defaults: the given one for integers and bytes,
// "NULL" for strings, 0.0 for floats.
// Thread context: bound to the user-interface thread; WriteInt and WriteFloat format into the
// shared scratch string, so one object must not be written from two threads at once.
#pragma once

#include "mfc/CString.h"
#include "win32/types.h"

class CIniSettings {
public:
    // path starts as the application's "Config.ini".
    CIniSettings();
    virtual ~CIniSettings();

    // Writes return nonzero on success (the result of WritePrivateProfileStringW).
    BOOL WriteInt(int nValue, LPCTSTR lpszSection, LPCTSTR lpszKey);
    BOOL WriteFloat(float fValue, LPCTSTR lpszSection, LPCTSTR lpszKey);
    BOOL WriteString(LPCTSTR lpszValue, LPCTSTR lpszSection, LPCTSTR lpszKey);
    BOOL DeleteKey(LPCTSTR lpszSection, LPCTSTR lpszKey);

    // The decimal number of the value (0 when it does not begin with one), nDefault when
    // missing; stored into *pValue and returned.
    int ReadInt(int* pValue, LPCTSTR lpszSection, LPCTSTR lpszKey, int nDefault);
    // As ReadInt, but only the low 8 bits go into *pValue; returns the whole number.
    int ReadByte(BYTE* pValue, LPCTSTR lpszSection, LPCTSTR lpszKey, int nDefault);
    // The first 99 characters of the value converted by wcstod in the "C" locale; 0.0 when
    // missing or not a number.
    void ReadFloat(float* pValue, LPCTSTR lpszSection, LPCTSTR lpszKey);
    // The first 99 characters of the value; "NULL" when missing.
    void ReadString(CString* pValue, LPCTSTR lpszSection, LPCTSTR lpszKey);
    // The key "Fa" of the section into a buffer of nSize characters (at most nSize - 1 and a
    // null); lpszDefault when missing.
    void ReadFontFaceName(LPTSTR lpszFaceName, LPCTSTR lpszSection, LPCTSTR lpszDefault, int nSize);

    // Nonzero when a file exists at path.
    BOOL FileExists();
    // Creates the file at path with no content, truncating an existing one; nonzero on success.
    BOOL CreateEmptyFile();

    CString path;    // the settings file every operation uses; callers may re-point it
    CString scratch; // the text WriteInt and WriteFloat format the number into
};
