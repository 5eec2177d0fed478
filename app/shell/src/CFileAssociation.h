// CFileAssociation: registers, tests and removes the association of the measurement file type
// with this program.
//
// The association is kept in two places. Under HKEY_CLASSES_ROOT of the registry: the extension
// key (".qmmk") names the type key "Qmmk File", whose "shell\open\command" starts the running
// program file with the file's path ("<program> \"%1\""), with "BrowserFlags" 8, "EditFlags" 0
// and "DefaultIcon" <program folder>qmmk.ico. For the user's desktop: the shared MIME type of
// the extension and a desktop entry that opens it with the program (DesktopIntegration.h).
// A registration counts as this program's when the open command contains the marker (the
// program folder) and the desktop files are present; one made by a copy in another folder
// counts as missing.
//
// An object lives for one start-up step or one command. Failures are reported by the results
// only; nothing is shown to the user.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CString.h"
#include "win32/types.h"

class CFileAssociation {
public:
    // No key open, empty strings, not registered.
    CFileAssociation();
    // Stores lpszMarker and tests the registration of lpszExtension at once (IsRegistered);
    // GetRegistered then tells the result.
    CFileAssociation(LPCTSTR lpszExtension, LPCTSTR lpszMarker);
    // Closes the open key.
    virtual ~CFileAssociation();
    CFileAssociation(const CFileAssociation&) = delete;
    CFileAssociation& operator=(const CFileAssociation&) = delete;

    // lpszExtension is the extension key's name, a dot and the extension ("." "qmmk").
    // False at once when the marker is empty; otherwise whether the open command of the type
    // that the extension key names contains the marker and the desktop files are present. A
    // missing key or value makes it false.
    bool IsRegistered(LPCTSTR lpszExtension);
    // False when either argument is empty. Otherwise stores the marker and the type name,
    // removes an earlier registration (Unregister) and writes every entry anew, then the
    // desktop files; the first step that fails ends it with false.
    bool Register(LPCTSTR lpszExtension, LPCTSTR lpszMarker);
    // Removes the type key and the extension key with all their subkeys, then the desktop
    // files. False, deleting nothing, when the extension key or its type name is missing;
    // false when a key or file could not be removed (when the type key cannot be deleted, the
    // extension key stays).
    bool Unregister(LPCTSTR lpszExtension);

    // The result of the last test or registration.
    bool GetRegistered() const { return m_bRegistered; }

private:
    // Opens (or, with bCreate, creates) a key under HKEY_CLASSES_ROOT as the current key,
    // closing the one open before.
    LONG OpenKey(const CString& strSubKey, bool bCreate);
    void CloseKey();
    LONG SetString(LPCWSTR lpszValueName, const CString& strText);
    LONG SetDword(LPCWSTR lpszValueName, DWORD dwValue);
    LONG CreateKeyWithDefault(const CString& strSubKey, const CString& strText);
    // The default value of a key under HKEY_CLASSES_ROOT; false when the key or the value is
    // missing, is not a string or is unreasonably long.
    bool QueryDefault(const CString& strSubKey, CString* pText);
    // The type name that the extension key names; false when missing or not a plain key name
    // (an empty name would designate HKEY_CLASSES_ROOT itself).
    bool QueryTypeName(LPCTSTR lpszExtension, CString* pTypeName);
    bool WriteEntries(LPCTSTR lpszExtension);

    HKEY m_hKey;           // the key open now, or null
    bool m_bRegistered;    // the result of the last test or registration
    CString m_strTypeName; // the type key's name, "Qmmk File"
    CString m_strMarker;   // what the open command must contain: the program folder
};
