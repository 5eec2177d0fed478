// CRecentFileList: the recent-file list in the application's profile.
#include "mfc/CRecentFileList.h"

#include "mfc/CWinApp.h"

#include "win32/file.h"

#include <algorithm>
#include <vector>

namespace {

// The absolute form of a path, as the list keeps it.
CString FullPath(LPCTSTR lpszPathName)
{
    std::vector<WCHAR> buffer(MAX_PATH);
    // A call with too small a buffer returns the size it needs, and the buffer grows to that. The
    // need can change between calls, for example with the current directory, so the call is
    // repeated; after four tries the path is kept as given.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD nLength = ::GetFullPathNameW(lpszPathName, static_cast<DWORD>(buffer.size()),
                                           buffer.data(), nullptr);
        if (nLength == 0)
            return CString(lpszPathName);
        if (nLength < buffer.size())
            return CString(buffer.data(), static_cast<int>(nLength));
        buffer.resize(nLength + 1);
    }
    return CString(lpszPathName);
}

} // namespace

// The number of slots is fixed here, and an empty string marks a free slot. A negative nSize gives
// no slots, and Add then does nothing.
CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat,
                                 int nSize, int nMaxDispLen)
    : m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_nMaxDisplayLength(nMaxDispLen), m_arrNames(static_cast<size_t>(std::max(nSize, 0)))
{}

CRecentFileList::~CRecentFileList() = default;

CString& CRecentFileList::operator[](int nIndex)
{
    assert(nIndex >= 0 && nIndex < GetSize());
    return m_arrNames.at(static_cast<size_t>(nIndex));
}

void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    if (m_arrNames.empty() || !lpszPathName || !*lpszPathName)
        return;
    const CString strPath = FullPath(lpszPathName);
    // The matching entry, or the last one, which drops off.
    size_t nFound = 0;
    // With a, b, c in the list, adding c stops at slot 2 and gives c, a, b. Adding d also stops at
    // slot 2 and gives d, a, b.
    while (nFound + 1 < m_arrNames.size() && m_arrNames[nFound] != strPath)
        ++nFound;
    for (size_t i = nFound; i > 0; --i)
        m_arrNames[i] = m_arrNames[i - 1];
    m_arrNames[0] = strPath;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetSize())
        return;
    m_arrNames.erase(m_arrNames.begin() + nIndex);
    // The empty slot at the end keeps the list at its fixed size.
    m_arrNames.emplace_back();
}

void CRecentFileList::ReadList()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    for (int i = 0; i < GetSize(); ++i) {
        CString strEntry;
        // Entry names count from 1, so slot 0 reads entry 1.
        strEntry.Format(m_strEntryFormat, i + 1);
        m_arrNames[static_cast<size_t>(i)] = pApp->GetProfileString(m_strSectionName, strEntry);
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    // A null entry name deletes the whole section, so entries of slots that are now empty do not
    // come back at the next ReadList.
    pApp->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int i = 0; i < GetSize(); ++i) {
        const CString& strName = m_arrNames[static_cast<size_t>(i)];
        if (strName.IsEmpty())
            continue;
        CString strEntry;
        strEntry.Format(m_strEntryFormat, i + 1);
        pApp->WriteProfileString(m_strSectionName, strEntry, strName);
    }
}
