// CRecentFileList: the most recently used file list of the application, kept in its profile
// (section lpszSection, entries made from lpszEntryFormat with the 1-based position: "File1",
// "File2", ...). Add puts a file at the front; a file already in the list moves to the front
// instead of appearing twice; the last entry drops off when the list is full.
//
// Paths are compared exactly after being made absolute: file names on this platform are
// case-sensitive, so "a.jpg" and "A.jpg" are two files.
//
// Thread context: bound to the application's thread.
#pragma once

#include "mfc/CString.h"

#include <vector>

class CRecentFileList {
public:
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                    int nMaxDispLen = 30);
    virtual ~CRecentFileList();

    int GetSize() const { return static_cast<int>(m_arrNames.size()); }
    // The entry at nIndex (0 the most recent), empty where the list holds no file.
    CString& operator[](int nIndex);
    virtual void Add(LPCTSTR lpszPathName);
    virtual void Remove(int nIndex);
    virtual void ReadList();
    // Writes the entries that hold a file; entries of removed files are deleted.
    virtual void WriteList();

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;
    int m_nMaxDisplayLength;

protected:
    std::vector<CString> m_arrNames;
};
