// CCameraDevice: the rules every kind follows alike: snapshot and movie names, the view's
// timers, the crosslines in "Config.ini" and the resolution list.
#include "CCameraDevice.h"
#include "LumivueMessages.h"
#include "MainFrameAccess.h"
#include "device/CaptureFileNames.h"

#include "mfc/AfxMessageBox.h"
#include "mfc/AfxWin.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CView.h"

#include <cwchar>

namespace {

// Builds snapshot and movie paths, runs two timers on the active view, and moves the crosslines
// and the chosen resolution to and from the settings. BuildSnapshotPath leaves its result in
// m_lastSnapshotPath, which the saved and failed reports then read, so a path has to be built
// before either report. Crosslines pass through the list operations of CCameraDevice, which keep
// the limit and publish each change. The resolution table is owned as raw memory, and
// StoreSnapshotResolution checks sizes against it.
constexpr UINT_PTR kTimedSnapshotTimer = 2;
// Both timers are set on the same view, so their ids must differ; setting an id again replaces the
// running timer.
constexpr UINT_PTR kFrameRateTimer = 3;
constexpr UINT kFrameRatePeriodMs = 1000;
// "The snapshot could not be saved: %1" (the path) in the language libraries.
constexpr UINT kIdsSnapshotFailed = 47190;

constexpr LPCTSTR kCrossLineSection = L"CROSSLINE";
constexpr LPCTSTR kCrossLineTotalKey = L"Total";

// Entry 3 is kept under "CROSSLINEINFO_3"; loading and saving both take the section name from
// here.
CString CrossLineSection(int nEntry)
{
    CString strSection;
    strSection.Format(L"CROSSLINEINFO_%d", nEntry);
    return strSection;
}

} // namespace

// Returns FALSE when the image type has no extension; m_lastSnapshotPath then holds the bare
// folder instead of a file.
BOOL CCameraDevice::BuildSnapshotPath()
{
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    CString strName;
    if (m_nameType == 1 && !m_snapshotFileName.IsEmpty()) {
        if (LPCWSTR pszExtension = camera::SnapshotExtension(m_imageType))
            strName = m_snapshotFileName + pszExtension;
        // Emptied even when the type gave no extension, so a name never carries over to a later
        // snapshot.
        m_snapshotFileName.Empty();
    } else {
        strName = camera::TimeStampedSnapshotName(now, m_imageType);
    }
    if (strName.IsEmpty()) {
        m_lastSnapshotPath = m_pictureFolder;
        return FALSE;
    }
    // The previous path is passed as taken because its file may not be on disk yet; two snapshots
    // with the same time stamp still get different names.
    m_lastSnapshotPath = camera::UnusedPath(m_pictureFolder, strName, m_lastSnapshotPath);
    return TRUE;
}

// The path is remembered as well as returned, so a second movie within the same second is numbered
// even before the first file exists.
CString CCameraDevice::BuildMoviePath()
{
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    m_lastMoviePath = camera::UnusedPath(m_videoFolder, camera::MovieName(now), m_lastMoviePath);
    return m_lastMoviePath;
}

void CCameraDevice::ReportSnapshotSaved()
{
    // The handler may start the next snapshot, which replaces m_lastSnapshotPath.
    ReportSnapshotSaved(CString(m_lastSnapshotPath));
}

void CCameraDevice::ReportSnapshotSaved(const CString& strPath)
{
    CFrameWnd* pFrame = appcore::GetMainFrameWnd();
    if (pFrame == nullptr)
        return;
    // SendMessage returns only after the handler has run, so the string behind the pointer
    // outlives the call. A handler that needs the path later has to copy it.
    pFrame->SendMessage(WM_SNAPSHOTSAVED, reinterpret_cast<WPARAM>(strPath.GetString()), 0);
}

// A timed series stops so that the failure is not shown again at every tick.
void CCameraDevice::ReportSnapshotFailed()
{
    if (m_timedSnapshotOn)
        SetTimedSnapshot(0, 0.0f);
    CString strText;
    AfxFormatString1(strText, kIdsSnapshotFailed, m_lastSnapshotPath);
    // Without the text in the language library the message is empty, and the path alone is shown.
    if (strText.IsEmpty())
        strText = m_lastSnapshotPath;
    AfxMessageBox(strText, MB_OK | MB_ICONWARNING);
}

void CCameraDevice::StartFrameRateTimer()
{
    if (CView* pView = appcore::GetMainActiveView())
        pView->SetTimer(kFrameRateTimer, kFrameRatePeriodMs, nullptr);
}

void CCameraDevice::StopFrameRateTimer()
{
    if (CView* pView = appcore::GetMainActiveView())
        pView->KillTimer(kFrameRateTimer);
}

// Returns 0 and clears the flag without live video, otherwise 1. The period is turned into whole
// milliseconds: 2.5 seconds become 2500.
int CCameraDevice::SetTimedSnapshot(int bOn, float fSeconds)
{
    if (!IsPreviewing()) {
        m_timedSnapshotOn = 0;
        return 0;
    }
    CView* pView = appcore::GetMainActiveView();
    if (bOn) {
        if (pView != nullptr)
            pView->SetTimer(kTimedSnapshotTimer, static_cast<UINT>(fSeconds * 1000.0f), nullptr);
        m_timedSnapshotOn = 1;
    } else {
        if (pView != nullptr)
            pView->KillTimer(kTimedSnapshotTimer);
        m_timedSnapshotOn = 0;
    }
    return 1;
}

// The list never shrinks, so loading into a camera that already has more entries than the file's
// total rereads those extra ones too.
void CCameraDevice::LoadCrossLines()
{
    int nTotal = 0;
    m_settings.ReadInt(&nTotal, kCrossLineSection, kCrossLineTotalKey, 0);
    // The list holds at most kMaxCrossLines entries, whatever the file says.
    SetCrossLineCount(nTotal);
    // Bounded by the list and not by nTotal: a total of 2000000000 still reads only as many
    // sections as the list holds.
    for (int i = 0; i < GetCrossLineCount(); ++i) {
        const CString strSection = CrossLineSection(i);
        int nIndex = 0, bDraw = 0, bCenter = 0, nOffX = 0, nOffY = 0, nRotate = 0;
        BYTE r = 0, g = 0, b = 0;
        // A missing key or section yields the default 0, so an absent entry loads as all zeros.
        m_settings.ReadInt(&nIndex, strSection, L"Index", 0);
        m_settings.ReadInt(&bDraw, strSection, L"IsDraw", 0);
        m_settings.ReadInt(&bCenter, strSection, L"IsCenter", 0);
        m_settings.ReadInt(&nOffX, strSection, L"OffX", 0);
        m_settings.ReadInt(&nOffY, strSection, L"OffY", 0);
        m_settings.ReadByte(&r, strSection, L"R", 0);
        m_settings.ReadByte(&g, strSection, L"G", 0);
        m_settings.ReadByte(&b, strSection, L"B", 0);
        m_settings.ReadInt(&nRotate, strSection, L"Rotate", 0);
        SetCrossLine(i, nIndex, bDraw, bCenter, nOffX, nOffY, RGB(r, g, b), nRotate);
    }
}

// The section number is the position in the list; the entry's own Index is stored as ordinary
// data. Reserved is not written.
void CCameraDevice::SaveCrossLines()
{
    m_settings.WriteInt(GetCrossLineCount(), kCrossLineSection, kCrossLineTotalKey);
    for (int i = 0; i < GetCrossLineCount(); ++i) {
        const CrossLineInfo line = *GetCrossLine(i);
        const CString strSection = CrossLineSection(i);
        m_settings.WriteInt(line.Index, strSection, L"Index");
        m_settings.WriteInt(line.IsDraw, strSection, L"IsDraw");
        m_settings.WriteInt(line.IsCenter, strSection, L"IsCenter");
        m_settings.WriteInt(line.OffX, strSection, L"OffX");
        m_settings.WriteInt(line.OffY, strSection, L"OffY");
        m_settings.WriteInt(line.R, strSection, L"R");
        m_settings.WriteInt(line.G, strSection, L"G");
        m_settings.WriteInt(line.B, strSection, L"B");
        m_settings.WriteInt(line.Rotate, strSection, L"Rotate");
    }
}

void CCameraDevice::SetResolutionTable(const std::vector<std::pair<int, int>>& sizes)
{
    // Pointers handed out by GetResolutionList become invalid here, even when the new list is
    // empty.
    FreeResolutionTable();
    if (sizes.empty())
        return;
    m_resolutions = new ResolutionEntry[sizes.size()];
    for (size_t i = 0; i < sizes.size(); ++i) {
        const auto [nWidth, nHeight] = sizes[i];
        CString strLabel;
        strLabel.Format(L"%d * %d", nWidth, nHeight);
        // Each label is its own array with room for the terminator: "640 * 480" has 9 characters
        // and takes 10. FreeResolutionTable releases them one by one.
        auto* pszLabel = new WCHAR[static_cast<size_t>(strLabel.GetLength()) + 1];
        std::wmemcpy(pszLabel, strLabel.GetString(), static_cast<size_t>(strLabel.GetLength()) + 1);
        m_resolutions[i] = ResolutionEntry{pszLabel, nWidth, nHeight};
    }
    m_resolutionCount = static_cast<int>(sizes.size());
}

// Leaves a null table with count 0, so a repeated call does nothing.
void CCameraDevice::FreeResolutionTable()
{
    for (int i = 0; i < m_resolutionCount && m_resolutions != nullptr; ++i)
        delete[] m_resolutions[i].label;
    delete[] m_resolutions;
    m_resolutions = nullptr;
    m_resolutionCount = 0;
}

// Does nothing while the table is empty.
void CCameraDevice::StoreSnapshotResolution(int nIndex, int nWidth, int nHeight, LPCTSTR pszSection)
{
    if (m_resolutionCount == 0 || m_resolutions == nullptr)
        return;
    // The first entry is the fallback: a size that the table does not offer is replaced by it,
    // with index 0, and the fallback is what gets written to the settings.
    m_snapshotResolution = {0, m_resolutions[0].width, m_resolutions[0].height};
    for (int i = 0; i < m_resolutionCount; ++i) {
        if (m_resolutions[i].width == nWidth && m_resolutions[i].height == nHeight) {
            // The caller's nIndex is stored, not the position i at which the size was found.
            m_snapshotResolution = {nIndex, nWidth, nHeight};
            break;
        }
    }
    m_settings.WriteInt(m_snapshotResolution.width, pszSection, L"ShoutWidth");
    m_settings.WriteInt(m_snapshotResolution.height, pszSection, L"ShoutHeight");
}
