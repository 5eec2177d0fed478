// The recording camera object of the tests.
#include "FakeCameraDevice.h"

#include "IniSettings.h"
#include "testsupport/CallRecord.h"

namespace testdoubles {

// Each call becomes one formatted text at the end of calls, so a test can check the calls, their
// arguments and their order together. The template is defined in this source file, so only the
// methods here can use it.
template <typename... Args>
void FakeCameraDevice::Record(const char* name, const Args&... args)
{
    calls.push_back(FormatCall(name, args...));
}

// Records the value asked for and then stores it. T is deduced from both the field and the value,
// so the two must have exactly the same type.
template <typename T>
void FakeCameraDevice::RecordSet(const char* name, T& field, const T& value)
{
    Record(name, value);
    field = value;
}

// The field takes the new value whatever statusResult says; a test that makes the switch report
// failure still finds the requested state stored.
int FakeCameraDevice::RecordSwitch(const char* name, int& field, int bOn)
{
    RecordSet(name, field, bOn);
    return statusResult;
}

FakeCameraDevice::FakeCameraDevice(CameraKind nKind) : kind(nKind) {}

// A test that points destroyed at its own flag learns of the deletion through it; the flag must
// outlive the fake.
FakeCameraDevice::~FakeCameraDevice()
{
    if (destroyed != nullptr)
        *destroyed = true;
}

void FakeCameraDevice::SetResolutions(const std::vector<std::pair<int, int>>& sizes)
{
    m_labels.clear();
    m_resolutions.clear();
    // All labels are built before any pointer to them is taken. The entries point into the label
    // strings, and a growing vector moves its strings, which would leave earlier pointers stale. A
    // size of 640 by 480 gets the label "640 * 480".
    for (const auto& [width, height] : sizes)
        m_labels.push_back(std::to_wstring(width) + L" * " + std::to_wstring(height));
    for (size_t i = 0; i < sizes.size(); ++i)
        m_resolutions.push_back({m_labels[i].data(), sizes[i].first, sizes[i].second});
}

void FakeCameraDevice::SaveSettings()
{
    Record("SaveSettings");
}

void FakeCameraDevice::LoadSettings()
{
    Record("LoadSettings");
}

void FakeCameraDevice::ApplySettings()
{
    Record("ApplySettings");
}

void FakeCameraDevice::BeginFixedSnapshot()
{
    Record("BeginFixedSnapshot");
}

void FakeCameraDevice::EndFixedSnapshot()
{
    Record("EndFixedSnapshot");
}

// Accepts a size only if the list has it, and otherwise falls back to the first entry. With 640 x
// 480 and 1280 x 960 listed, (1, 1280, 960) is stored as given, while (1, 800, 600) becomes (0,
// 640, 480). The index is the caller's and is not compared with the position of the match.
void FakeCameraDevice::SetSnapshotResolution(int nIndex, int nWidth, int nHeight)
{
    Record("SetSnapshotResolution", nIndex, nWidth, nHeight);
    // Without a list there is no first entry to fall back on, so the previous snapshot resolution
    // stays.
    if (m_resolutions.empty())
        return;
    snapshotResolution = {0, m_resolutions[0].width, m_resolutions[0].height};
    for (const ResolutionEntry& entry : m_resolutions) {
        if (entry.width == nWidth && entry.height == nHeight)
            snapshotResolution = {nIndex, nWidth, nHeight};
    }
}

void FakeCameraDevice::SetCrossLineCentered(int bCentered)
{
    RecordSet("SetCrossLineCentered", crossLineCentered, bCentered);
}

void FakeCameraDevice::DoAutoWhiteBalanceInRegion(CRect rcRegion)
{
    Record("DoAutoWhiteBalanceInRegion", rcRegion);
}

void FakeCameraDevice::DoAutoExposureInRegion(CRect rcRegion)
{
    Record("DoAutoExposureInRegion", rcRegion);
}

void FakeCameraDevice::SetImageType(int nType)
{
    RecordSet("SetImageType", imageType, nType);
}

void FakeCameraDevice::SetNameType(int nType)
{
    RecordSet("SetNameType", nameType, nType);
}

void FakeCameraDevice::SetSnapshotFileName(CString strName)
{
    RecordSet("SetSnapshotFileName", snapshotFileName, strName);
}

void FakeCameraDevice::SetPictureFolder(CString strFolder)
{
    RecordSet("SetPictureFolder", pictureFolder, strFolder);
}

void FakeCameraDevice::SetVideoFolder(CString strFolder)
{
    RecordSet("SetVideoFolder", videoFolder, strFolder);
}

void FakeCameraDevice::SetCompressorName(CString strName)
{
    RecordSet("SetCompressorName", compressorName, strName);
}

void FakeCameraDevice::SetFullScreen(int bFullScreen)
{
    RecordSet("SetFullScreen", fullScreen, bFullScreen);
}

// Keeps the view so that a test can check which one was passed; StopRecording leaves it in place.
void FakeCameraDevice::StartRecording(CScrollView* pView)
{
    Record("StartRecording");
    recordingView = pView;
    recording = 1;
}

void FakeCameraDevice::StopRecording(CScrollView* pView)
{
    // Records only whether a view was given, as an address would differ from run to run and could
    // not be compared with a fixed text.
    Record("StopRecording", pView != nullptr ? "view" : "null");
    recording = 0;
}

void FakeCameraDevice::DoAutoWhiteBalance()
{
    Record("DoAutoWhiteBalance");
}

void FakeCameraDevice::DoAutoExposure()
{
    Record("DoAutoExposure");
}

// Only records the call: no window opens, so a test does not have to close one.
void FakeCameraDevice::ShowFormatDialog()
{
    Record("ShowFormatDialog");
}

void FakeCameraDevice::SelectDevice(int nIndex)
{
    RecordSet("SelectDevice", selectedDevice, nIndex);
}

// Returns the result the test has set and leaves the device list as it is.
int FakeCameraDevice::EnumerateDevices()
{
    Record("EnumerateDevices");
    return statusResult;
}

void FakeCameraDevice::SetStretch(int bStretch)
{
    RecordSet("SetStretch", stretched, bStretch);
}

void FakeCameraDevice::TakeSnapshot()
{
    Record("TakeSnapshot");
}

void FakeCameraDevice::ShowParamDialog()
{
    Record("ShowParamDialog");
}

// Clears the flag that SetTimedSnapshot depends on; a timed snapshot that is already on keeps its
// own flag.
void FakeCameraDevice::StopPreview()
{
    Record("StopPreview");
    previewing = 0;
}

void FakeCameraDevice::StartPreview(CWnd* pWnd)
{
    Record("StartPreview");
    previewWindow = pWnd;
    previewing = 1;
}

void FakeCameraDevice::ChooseCompressor()
{
    Record("ChooseCompressor");
}

// Works only while the preview runs: without it the timer flag is cleared and the result is 0,
// even for a request to switch off. With the preview running the result is 1 for both on and off.
// The interval is recorded but not stored.
int FakeCameraDevice::SetTimedSnapshot(int bOn, float fSeconds)
{
    Record("SetTimedSnapshot", bOn, fSeconds);
    if (!previewing) {
        timedSnapshotOn = 0;
        return 0;
    }
    timedSnapshotOn = bOn ? 1 : 0;
    return 1;
}

void FakeCameraDevice::SetBadPixelFix(int bOn)
{
    Record("SetBadPixelFix", bOn);
}

int FakeCameraDevice::SetVideoZoom(int bOn)
{
    return RecordSwitch("SetVideoZoom", videoZoom, bOn);
}

int FakeCameraDevice::SetClearView(int bOn)
{
    return RecordSwitch("SetClearView", clearView, bOn);
}

int FakeCameraDevice::SetLightAverage(int bOn)
{
    return RecordSwitch("SetLightAverage", lightAverage, bOn);
}

int FakeCameraDevice::SetBlackWhite(int bOn)
{
    return RecordSwitch("SetBlackWhite", blackWhite, bOn);
}

// Stores the three values unchecked; GetCrossLineStatus hands them back exactly as given.
void FakeCameraDevice::EnableCrossLine(int bOn, int x, int y)
{
    Record("EnableCrossLine", bOn, x, y);
    crossLineOn = bOn;
    crossLineX = x;
    crossLineY = y;
}

void FakeCameraDevice::GetCrossLineStatus(int* pOn, int* pX, int* pY)
{
    *pOn = crossLineOn;
    *pX = crossLineX;
    *pY = crossLineY;
}

// An index outside the list is recorded but leaves the current resolution unchanged. With two
// entries, 0 and 1 take effect, while -1 and 2 do not.
void FakeCameraDevice::SetResolution(int nIndex)
{
    Record("SetResolution", nIndex);
    if (nIndex >= 0 && nIndex < static_cast<int>(m_resolutions.size()))
        resolution = CSize(m_resolutions[nIndex].width, m_resolutions[nIndex].height);
}

// The array still belongs to the fake, and its entries and labels hold only until the next
// SetResolutions. An empty list gives a count of 0 and a null pointer.
ResolutionEntry* FakeCameraDevice::GetResolutionList(int* pCount)
{
    *pCount = static_cast<int>(m_resolutions.size());
    return m_resolutions.empty() ? nullptr : m_resolutions.data();
}

void FakeCameraDevice::ResetLightAverageTable()
{
    Record("ResetLightAverageTable");
}

void FakeCameraDevice::ScrollVideoX(int nPos)
{
    Record("ScrollVideoX", nPos);
}

void FakeCameraDevice::ScrollVideoY(int nPos)
{
    Record("ScrollVideoY", nPos);
}

// The frame is neither read nor changed; only its size and depth are recorded.
void FakeCameraDevice::DrawCrossLines(BYTE* /*pFrame*/, int nWidth, int nHeight, int nBitsPerPixel)
{
    Record("DrawCrossLines", nWidth, nHeight, nBitsPerPixel);
}

// The list only grows. Asking for 2 lines when there are 4 keeps all 4 with their contents, and
// going from 2 to 4 adds two zeroed lines. Growing may move the lines, so pointers from
// GetCrossLine must not be kept across this call.
int FakeCameraDevice::SetCrossLineCount(int nCount)
{
    Record("SetCrossLineCount", nCount);
    if (nCount > static_cast<int>(crossLines.size()))
        crossLines.resize(static_cast<size_t>(nCount), CrossLineInfo{});
    return 1;
}

// The line must exist already, through SetCrossLineCount or the test's own setup; otherwise the
// call is recorded and the result is 0. The colour is split from its lowest byte upwards, which in
// a COLORREF is red, green, blue: RGB(255, 128, 0) is 0x000080FF and gives 255, 128 and 0.
int FakeCameraDevice::SetCrossLine(int nIndex, int Index, int IsDraw, int IsCenter, int OffX,
                                   int OffY, COLORREF color, int Rotate)
{
    Record("SetCrossLine", nIndex, Index, IsDraw, IsCenter, OffX, OffY, color, Rotate);
    CrossLineInfo* pLine = GetCrossLine(nIndex);
    if (pLine == nullptr)
        return 0;
    *pLine = CrossLineInfo{Index,
                           IsDraw,
                           IsCenter,
                           OffX,
                           OffY,
                           static_cast<BYTE>(color & 0xFF),
                           static_cast<BYTE>((color >> 8) & 0xFF),
                           static_cast<BYTE>((color >> 16) & 0xFF),
                           0,
                           Rotate};
    return 1;
}

// Points into the vector itself, so a caller can change the line in place. This getter is not
// recorded.
CrossLineInfo* FakeCameraDevice::GetCrossLine(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(crossLines.size()))
        return nullptr;
    return &crossLines[static_cast<size_t>(nIndex)];
}

int FakeCameraDevice::SetAEParam(int nValue)
{
    Record("SetAEParam", nValue);
    return 0;
}

// Reports whether the camera supports the unit. When it does not, the stored unit stays, though
// the attempt is still recorded.
int FakeCameraDevice::SetExposureUnit(int nUnit)
{
    Record("SetExposureUnit", nUnit);
    if (supportsExposureUnit)
        exposureUnit = nUnit;
    return supportsExposureUnit;
}

int FakeCameraDevice::SetZoomMode(int nMode)
{
    Record("SetZoomMode", nMode);
    return 0;
}

int FakeCameraDevice::SetAEMode(int nMode)
{
    Record("SetAEMode", nMode);
    return 0;
}

void FakeCameraDevice::SetParamFileIndex(int nIndex)
{
    RecordSet("SetParamFileIndex", paramFileIndex, nIndex);
}

// Only the path goes into the record; no file is read.
void FakeCameraDevice::LoadParamFile(CIniSettings settings)
{
    Record("LoadParamFile", settings.path);
}

void FakeCameraDevice::AdoptParamFile(CString strName)
{
    Record("AdoptParamFile", strName);
}

} // namespace testdoubles
