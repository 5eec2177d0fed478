// CExposureControl: the switches and parameters, the callbacks, the steps the frame pipeline
// runs, and the white-balance presets.
#include "exposure/CExposureControl.h"

#include "win32/module.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace pixlynx::exposure {
namespace {

constexpr int kLibraryFolderChars = 512;
constexpr int kTargetDefault = 140;
constexpr int kTargetFallback = 110;

// An object of this library: its address names the module the library is linked into.
const int kModuleAnchor = 0;

// The folder of the module this code is linked into, without the trailing separator.
std::wstring LibraryFolder()
{
    HMODULE module = platform::core::ModuleFromAddress(&kModuleAnchor);
    WCHAR path[kLibraryFolderChars] = {};
    DWORD length = GetModuleFileNameW(module, path, kLibraryFolderChars);
    // On truncation GetModuleFileNameW returns the full buffer size, so the length is capped to
    // leave the terminator out of the string.
    std::wstring folder(path, std::min<DWORD>(length, kLibraryFolderChars - 1));
    const size_t slash = folder.find_last_of(L'/');
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
}

} // namespace

// The camera is held by reference and called from the settings worker, so it must outlive this
// object.
CExposureControl::CExposureControl(IExposureCamera& camera)
    : m_Camera(camera), m_Presets(L"AWB.ini"),
      m_Settings([this] { m_Camera.ApplyStoredSettings(); })
{
    m_Presets.SetFileFolder(LibraryFolder().c_str());
}

CExposureControl::~CExposureControl()
{
    // Joins the worker while the members are still whole, because its apply call goes through this
    // object.
    m_Settings.Stop();
}

void CExposureControl::StoreCallback(bool awb, AdjustDoneCallback done, void* context)
{
    // Function and context change under the lock, so the copy that NotifyAE or NotifyAWB takes is
    // not half updated.
    std::lock_guard lock(m_lock);
    (awb ? m_AWB : m_AE).done = done;
    // One context serves both callbacks: the last setter's.
    m_AE.context = m_AWB.context = context;
}

int CExposureControl::SetDoAE(int on, AdjustDoneCallback done, void* context)
{
    m_bAEOn = on != 0;
    StoreCallback(false, done, context);
    return kResultOk;
}

int CExposureControl::SetDoAWB(int on, AdjustDoneCallback done, void* context)
{
    // Refused before anything is stored, so a mono camera keeps its callbacks and flags as they
    // were.
    if (m_Camera.IsMono()) {
        return kResultNotSupported;
    }
    StartAWB(on, done, context);
    return kResultOk;
}

void CExposureControl::StartAWB(int on, AdjustDoneCallback done, void* context)
{
    m_bHardwareStart = true;
    m_Camera.SetAWBRunning(on != 0);
    m_bHardwareStop = false;
    StoreCallback(true, done, context);
}

int CExposureControl::SetDoAEInRegion(int on, AdjustDoneCallback done, void* context, int x1,
                                      int y1, int x2, int y2)
{
    SetDoAE(on, done, context);
    SetRegion(x1, y1, x2, y2);
    return kResultOk;
}

int CExposureControl::SetDoAWBInRegion(int on, AdjustDoneCallback done, void* context, int x1,
                                       int y1, int x2, int y2)
{
    StartAWB(on, done, context);
    SetRegion(x1, y1, x2, y2);
    return kResultOk;
}

int CExposureControl::AllocateAEBuffer(size_t bytes)
{
    std::lock_guard lock(m_lock);
    try {
        // The new buffer is built before the swap, so a failed allocation leaves the old buffer in
        // place.
        std::vector<BYTE> buffer(bytes, 0);
        m_AEBuffer.swap(buffer);
    } catch (const std::bad_alloc&) {
        return kResultNoMemory;
    }
    return kResultOk;
}

size_t CExposureControl::AEBufferBytes() const
{
    std::lock_guard lock(m_lock);
    return m_AEBuffer.size();
}

// Turning the flag on needs a frame buffer first. If that cannot be allocated, the call returns
// before the flag, level or callback change.
int CExposureControl::AEParam(int flag, int level, AdjustDoneCallback done, void* context)
{
    if (flag != 0) {
        std::lock_guard lock(m_lock);
        if (m_AEBuffer.empty()) {
            // Room for a full frame and two more rows: a 1280 x 960 sensor gets 962 x 1280 =
            // 1231360 bytes. A buffer that already exists is cleared but keeps its size.
            const size_t bytes = static_cast<size_t>(std::max(m_Camera.MaxHeight(), 0) + 2) *
                                 static_cast<size_t>(std::max(m_Camera.MaxWidth(), 0));
            try {
                m_AEBuffer.assign(bytes, 0);
            } catch (const std::bad_alloc&) {
                return kResultNoMemory;
            }
        } else {
            std::fill(m_AEBuffer.begin(), m_AEBuffer.end(), BYTE{0});
        }
    }
    m_bAEParam = flag != 0;
    m_nAELevel = level;
    StoreCallback(false, done, context);
    return kResultOk;
}

int CExposureControl::SetAELevel(int level)
{
    const bool wasOn = m_bAEOn.exchange(false);
    m_nAELevel = level;
    // ComputeAutoExposure steers to this target byte, while the band steps look up m_nAELevel
    // instead. Level 0 and unknown levels get the default.
    m_nAETarget = level == 1 ? 110 : level == 2 ? 90 : kTargetDefault;
    m_bAEOn = wasOn;
    return kResultOk;
}

int CExposureControl::SetAeTargetLight(int value)
{
    // Only the low byte counts: 300 becomes 44 and is accepted, while 256 becomes 0 and gets the
    // fallback of 110.
    const int byte = value & 0xFF;
    m_nAETarget = byte >= 31 && byte <= 219 ? byte : kTargetFallback;
    return kResultOk;
}

int CExposureControl::SetAELightParam(int upper, int lower, int frequency)
{
    if (upper < lower) {
        return kResultBadArgument;
    }
    // The bounds are 8-bit values, which TenthsBand multiplies by 10. The period below is in whole
    // microseconds: a frequency of 120 gives 8333.
    m_nBandUpper = upper;
    m_nBandLower = lower;
    // A frequency of 0 (or below) has no period: exposures are then not aligned to one.
    m_nLightPeriod = frequency > 0 ? static_cast<int>(std::lround(1000000.0 / frequency)) : 0;
    return kResultOk;
}

void CExposureControl::SetDarkFloor(int exposure, int brightness)
{
    // AutoExposureBayerStep compares the exposure in lines and the brightness in tenths.
    m_nDarkFloorExposure = exposure;
    m_nDarkFloorBrightness = brightness;
}

// The host's corners are bottom-up picture coordinates; the stored window counts rows from the
// frame's first row and is clipped to the current frame (both variants, so that no region
// reaches past the frame). An empty window is no region.
void CExposureControl::SetRegion(int x1, int y1, int x2, int y2)
{
    const int width = m_Camera.FrameWidth();
    const int height = m_Camera.FrameHeight();
    // The rows are turned over and the corners put in order, so the host may give them either way
    // round. At height 480, y1 = 100 and y2 = 300 become rows 180 to 380.
    Region region{std::min(x1, x2), std::min(height - y1, height - y2), std::max(x1, x2),
                  std::max(height - y1, height - y2)};
    if (region.x0 == region.x1 || region.y0 == region.y1) {
        region = Region{};
    } else {
        region.x0 = std::max(region.x0, 0);
        region.y0 = std::max(region.y0, 0);
        region.x1 = std::min(region.x1, width);
        region.y1 = std::min(region.y1, height);
        // A region wholly outside the frame turns inside out when clipped: columns 700 to 800 at
        // width 640 give x0 = 700 and x1 = 640, which counts as no region.
        if (region.x1 <= region.x0 || region.y1 <= region.y0) {
            region = Region{};
        }
    }
    std::lock_guard lock(m_lock);
    m_Region = region;
}

void CExposureControl::ClearRegion()
{
    std::lock_guard lock(m_lock);
    m_Region = Region{};
}

Region CExposureControl::GetRegion() const
{
    std::lock_guard lock(m_lock);
    return m_Region;
}

Window CExposureControl::RegionWindow(int width, int height, int minimum) const
{
    const Region region = GetRegion();
    // With a minimum of 1, a region that touches the first column or row is treated as none.
    if (region.x0 < minimum || region.y0 < minimum || region.x1 < minimum || region.y1 < minimum) {
        return {};
    }
    // Clipped again although SetRegion did so, because the frame passed here may be smaller than
    // the one the region was set on.
    return ClipToFrame(Window{region.x0, region.y0, region.x1, region.y1}, width, height);
}

Window CExposureControl::MirroredRegionWindow(int width, int height, int minimum) const
{
    const Region region = GetRegion();
    if (region.x0 < minimum || region.y0 < minimum || region.x1 < minimum || region.y1 < minimum) {
        return {};
    }
    // One axis: [size - high + 1, size - low + 1) inside [0, size), starting on an even sample
    // and holding whole cells.
    auto turned = [](int low, int high, int size, int* first, int* end) {
        // For size 640 and a region from 100 to 200, from is 441 and to is 541; the even start is
        // 442, and the 99 samples left are cut to 98, giving 442 to 540. The even start keeps the
        // Bayer parity of the sites.
        const long long from = std::max(0LL, static_cast<long long>(size) - high + 1);
        const long long to = std::min<long long>(size, static_cast<long long>(size) - low + 1);
        const long long start = from + (from & 1);
        const long long stop = to > start ? start + (to - start) / 2 * 2 : start;
        *first = static_cast<int>(start);
        *end = static_cast<int>(stop);
    };
    Window window;
    turned(region.x0, region.x1, width, &window.x0, &window.x1);
    turned(region.y0, region.y1, height, &window.y0, &window.y1);
    return window.Empty() ? Window{} : window;
}

void CExposureControl::EndRegionRun(int exposure)
{
    // Cleared first, so that a region the host sets from within the callback survives.
    ClearRegion();
    NotifyAE(exposure);
}

int CExposureControl::HostExposure(int lines)
{
    return m_Camera.ExposureInTime() ? m_Camera.ExposureToTime(lines) : lines;
}

void CExposureControl::NotifyAE(int exposure)
{
    // The callback is copied under the lock and called after its release, so the host can call
    // back into setters that take m_lock.
    Callback callback;
    {
        std::lock_guard lock(m_lock);
        callback = m_AE;
    }
    if (callback.done != nullptr) {
        callback.done(HostExposure(exposure), m_Camera.AETag() & 0xFFFF, callback.context);
    }
}

void CExposureControl::NotifyAWB(int value1, int value2)
{
    Callback callback;
    {
        std::lock_guard lock(m_lock);
        callback = m_AWB;
    }
    if (callback.done != nullptr) {
        callback.done(value1, value2, callback.context);
    }
}

void CExposureControl::RunAutoExposure(int width, int height, BYTE* raw)
{
    // The settings are sent again only after a change, but a frozen frame is released in either
    // case, since the step that allows the release may leave the exposure as it is.
    if (ComputeAutoExposure(raw, width, height, kBaseExposureLimit)) {
        RequestSettingsApply();
    }
    ReleaseFrozenStep();
}

// Ends the freeze begun by AutoExposureBayerStep. The too-bright step leaves m_bFrozenStep false,
// so the copy stays; the next measured step that computes a normal exposure sets it, and the
// following call here lets live frames through.
void CExposureControl::ReleaseFrozenStep()
{
    if (m_bFrozenStep && m_bFrozen) {
        m_bFrozen = false;
    }
}

void CExposureControl::RunAutoExposureOnePass(int width, int height, BYTE* raw, int limit)
{
    bool changed = false;
    if (m_bAEParam) {
        changed = ComputeAutoExposure(raw, width, height, limit);
        // AE goes off after this call whatever the step decided, while m_bAEParam stays set.
        m_bAEOn = false;
    } else {
        changed = AutoExposureStep(raw, width, height, m_Camera.AutoMark(), limit);
    }
    if (changed) {
        RequestSettingsApply();
    }
    ReleaseFrozenStep();
}

void CExposureControl::RunAutoWhiteBalance(int width, int height, BYTE* rgb,
                                           const AwbStatisticsRules& rules)
{
    // SetDoAWBInRegion starts without asking whether the camera is mono, so the running flag may
    // be set here and has to be cleared.
    if (m_Camera.IsMono()) {
        m_Camera.SetAWBRunning(false);
        return;
    }
    // Frames of another depth are not measured, and the running flag stays as it is.
    if (m_Camera.BitCount() == 24) {
        ComputeAWBStatistics(rgb, width, height, m_Camera.AutoMark(), rules);
        // The statistics step asks for a re-send on every call.
        RequestSettingsApply();
    }
}

void CExposureControl::SetPresetFolder(const std::wstring& folder)
{
    m_Presets.SetFileFolder(folder.c_str());
}

std::wstring CExposureControl::PresetPath() const
{
    return m_Presets.GetPath();
}

namespace {

std::wstring PresetSection(int deviceType)
{
    WCHAR section[32];
    // The 32 characters hold the prefix, the longest int (11 characters) and the terminator.
    std::swprintf(section, 32, L"AWB%d", deviceType);
    return section;
}

// The order follows the channel numbers of ChannelGain and SetChannelGain; saving and loading both
// rely on it.
constexpr const WCHAR* kPresetKeys[3] = {L"RValue", L"GValue", L"BValue"};

} // namespace

int CExposureControl::SaveAWBPreset()
{
    // A missing file is created first; if that fails, nothing is written and the result is 0.
    // Success is 1 here, not kResultOk.
    if (!m_Presets.Exists() && !m_Presets.Create()) {
        return 0;
    }
    const std::wstring section = PresetSection(m_Camera.DeviceType());
    for (int channel = 0; channel < 3; ++channel) {
        m_Presets.WriteInt(m_Camera.ChannelGain(channel), section.c_str(), kPresetKeys[channel]);
    }
    return 1;
}

// Without a preset file the gains stay untouched and the result is 0. The section is named after
// the device type, so each type has its own gains in the file. No RequestSettingsApply is made
// here.
int CExposureControl::LoadAWBPreset()
{
    if (!m_Presets.Exists()) {
        return 0;
    }
    const std::wstring section = PresetSection(m_Camera.DeviceType());
    const int minimum = m_Camera.MinGain();
    for (int channel = 0; channel < 3; ++channel) {
        m_Camera.SetChannelGain(
            channel, m_Presets.ReadInt(nullptr, section.c_str(), kPresetKeys[channel], minimum));
    }
    return 1;
}

} // namespace pixlynx::exposure
