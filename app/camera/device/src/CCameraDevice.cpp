// CCameraDevice: construction, the common accessors and the crossline list operations.
#include "CCameraDevice.h"

#include "ProgramFolders.h"

// m_settings is declared before the folders and starts at "Config.ini", so the folders read
// their keys from it.
CCameraDevice::CCameraDevice()
    : m_pictureFolder(appcore::PictureFolder(m_settings)),
      m_videoFolder(appcore::VideoFolder(m_settings))
{}

// Labels and array of the resolution table are raw heap blocks that this object owns, so they have
// to be released by hand here.
CCameraDevice::~CCameraDevice()
{
    FreeResolutionTable();
}

void CCameraDevice::EndFixedSnapshot()
{
    // Clears the pending flag only; the snapshot name and path stay as they are.
    m_fixedSnapshotPending = 0;
}

SnapshotResolution CCameraDevice::GetSnapshotResolution()
{
    return m_snapshotResolution;
}

int CCameraDevice::IsTimedSnapshotOn()
{
    return m_timedSnapshotOn;
}

int CCameraDevice::IsRecordingBlocked()
{
    return m_recordingBlocked;
}

CPoint CCameraDevice::GetVideoOrigin()
{
    return m_videoOrigin;
}

CSize CCameraDevice::GetVideoSize()
{
    return m_videoSize;
}

CameraKind CCameraDevice::GetKind()
{
    return m_kind;
}

CString CCameraDevice::GetLastSnapshotPath()
{
    return m_lastSnapshotPath;
}

int CCameraDevice::GetImageType()
{
    return m_imageType;
}

// BuildSnapshotPath turns the type into an extension: 1 gives ".bmp", 2 ".jpg" and 3 ".tiff".
// Another number is stored here without complaint, but then no snapshot path can be built.
void CCameraDevice::SetImageType(int nType)
{
    m_imageType = nType;
}

int CCameraDevice::GetNameType()
{
    return m_nameType;
}

// Type 1 uses the name from SetSnapshotFileName while one is set; other values give time-stamped
// names.
void CCameraDevice::SetNameType(int nType)
{
    m_nameType = nType;
}

// The name is given without an extension, which BuildSnapshotPath appends. It serves one snapshot
// and is then emptied.
void CCameraDevice::SetSnapshotFileName(CString strName)
{
    m_snapshotFileName = strName;
}

CString CCameraDevice::GetPictureFolder()
{
    return m_pictureFolder;
}

// File names are appended to this text as it stands, so it has to end with a path separator.
void CCameraDevice::SetPictureFolder(CString strFolder)
{
    m_pictureFolder = strFolder;
}

CString CCameraDevice::GetVideoFolder()
{
    return m_videoFolder;
}

void CCameraDevice::SetVideoFolder(CString strFolder)
{
    m_videoFolder = strFolder;
}

CString CCameraDevice::GetCompressorName()
{
    return m_compressorName;
}

void CCameraDevice::SetCompressorName(CString strName)
{
    m_compressorName = strName;
}

void CCameraDevice::SetFullScreen(int bFullScreen)
{
    m_fullScreen = bFullScreen;
}

int CCameraDevice::IsMonochrome()
{
    return m_monochrome;
}

std::vector<CameraDeviceEntry> CCameraDevice::GetDeviceList()
{
    return m_devices;
}

// Hands out the table itself, not a copy. The camera keeps ownership, and the pointer dies at the
// next SetResolutionTable or with the camera. pCount must not be null.
ResolutionEntry* CCameraDevice::GetResolutionList(int* pCount)
{
    *pCount = m_resolutionCount;
    return m_resolutions;
}

// Draws nothing at this level; CLiveCameraDevice::BurnOverlays calls it for each frame before it
// burns in the single line.
void CCameraDevice::DrawCrossLines(BYTE* /*pFrame*/, int /*nWidth*/, int /*nHeight*/,
                                   int /*nBitsPerPixel*/)
{}

// Returns 1 even when the list stays as it is, for example for a count below the present one, or
// when the count is cut to the limit.
int CCameraDevice::SetCrossLineCount(int nCount)
{
    m_crossLines.Grow(nCount);
    return 1;
}

// nIndex is the position in the list, while Index is only a value stored in the entry. Returns 0
// when nIndex lies outside the list, which has to be grown first.
int CCameraDevice::SetCrossLine(int nIndex, int Index, int IsDraw, int IsCenter, int OffX, int OffY,
                                COLORREF color, int Rotate)
{
    // The colour is split into its three bytes, and the 0 before Rotate fills the Reserved member.
    const CrossLineInfo line{
        Index, IsDraw, IsCenter, OffX, OffY, GetRValue(color), GetGValue(color), GetBValue(color),
        0,     Rotate};
    return m_crossLines.Set(nIndex, line) ? 1 : 0;
}

int CCameraDevice::GetCrossLineCount()
{
    return m_crossLines.Count();
}

// Points at the live entry, or is null outside the list. A change written through the pointer
// reaches the published copy only with the next Set or growth.
CrossLineInfo* CCameraDevice::GetCrossLine(int nIndex)
{
    return m_crossLines.At(nIndex);
}

int CCameraDevice::SetAEParam(int /*nValue*/)
{
    return 0;
}

int CCameraDevice::IsAELiving()
{
    return 0;
}

int CCameraDevice::GetExposureUnit()
{
    return m_exposureUnit;
}

// Refuses with 0 and leaves m_exposureUnit alone, so GetExposureUnit keeps its answer.
int CCameraDevice::SetExposureUnit(int /*nUnit*/)
{
    return 0;
}

int CCameraDevice::SupportsExposureUnit()
{
    return m_supportsExposureUnit;
}

void* CCameraDevice::GetModelParams()
{
    return m_modelParams;
}

int CCameraDevice::SetZoomMode(int /*nMode*/)
{
    return 0;
}

int CCameraDevice::SetAEMode(int /*nMode*/)
{
    return 0;
}

void CCameraDevice::SetParamFileIndex(int nIndex)
{
    m_paramFileIndex = nIndex;
}

int CCameraDevice::IsMicroscopeCamera()
{
    return 0;
}

int CCameraDevice::IsMicroAutoExposureOn()
{
    return 0;
}

// Reports no failure and leaves the caller's path string untouched.
int CCameraDevice::GetRecordingFailure(CString* /*pMoviePath*/)
{
    return 0;
}
