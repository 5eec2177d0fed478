// CBaseDevice: auto exposure and white balance over the device's capture settings: the port
// through which the exposure module reads and changes them, and the device's operations.
//
// The steps change the stored settings on the capture thread while the settings thread sends
// them: both sides take the command lock, which already keeps every settings image whole.
#include "device/CBaseDevice.h"

#include <algorithm>
#include <cstring>

using namespace pixlynx::device;

namespace {

// Connects the device to its exposure module in both directions. Host and capture calls on the
// device are forwarded to m_Exposure, while the module reaches the device's settings through
// ExposurePort. A change goes into m_CapInfo or the channel gains first, and ApplyStoredSettings
// then hands the stored capture settings to the device as a separate step. The white balance range
// bypasses the module and goes out as a raw block.
constexpr BYTE kRangeBlockKind = 0x29;
constexpr size_t RANGE_WORDS_OFFSET = 1;
constexpr size_t kRangeWords = 4;

} // namespace

class CBaseDevice::ExposurePort final : public pixlynx::exposure::IExposureCamera {
public:
    explicit ExposurePort(CBaseDevice& device) : d(device) {}

    int Exposure() override
    {
        std::lock_guard lock(d.CommandLock());
        return static_cast<int>(d.m_CapInfo.Exposure);
    }
    void StoreExposure(int lines) override
    {
        std::lock_guard lock(d.CommandLock());
        // The field is unsigned, so a negative line count is stored as 0; a plain cast would turn
        // -1 into 4294967295.
        d.m_CapInfo.Exposure = static_cast<DWORD>(std::max(lines, 0));
        // With unit 1 the exposure is also kept as a time, and both values change under one hold
        // of the lock so that they stay in step.
        if (d.m_nExposureUnit == 1) {
            d.m_nExposureTime = d.ExposureToTime(lines);
        }
    }
    int ExposureToTime(int lines) override { return d.ExposureToTime(lines); }
    int ExposureFromTime(int microseconds) override { return d.ExposureFromTime(microseconds); }
    // Must test the same unit value as StoreExposure, which decides there whether the stored time
    // follows the lines.
    bool ExposureInTime() override { return d.m_nExposureUnit == 1; }

    int GainByte(int index) override
    {
        std::lock_guard lock(d.CommandLock());
        return d.m_CapInfo.Gain[Index(index)];
    }
    void SetGainByte(int index, int value) override
    {
        std::lock_guard lock(d.CommandLock());
        // Limits the value before narrowing it: 300 is stored as 255, where the cast alone would
        // keep the low 8 bits and give 44.
        d.m_CapInfo.Gain[Index(index)] = static_cast<BYTE>(std::clamp(value, 0, 255));
    }
    // The channel gains are read by writer threads of some models under the command lock.
    int ChannelGain(int channel) override
    {
        std::lock_guard lock(d.CommandLock());
        return *Channel(channel);
    }
    void SetChannelGain(int channel, int value) override
    {
        std::lock_guard lock(d.CommandLock());
        *Channel(channel) = value;
    }
    void SetGainTable(int channel, const pixlynx::exposure::GainTable& table) override
    {
        std::copy(table.begin(), table.end(), d.m_GainTables[Index(channel)].begin());
    }
    int ReadGain(int channel) override
    {
        // Starts at 0, so the result is defined even if the table lookup writes nothing.
        int gain = 0;
        d.GainFromTable(static_cast<int>(Index(channel)), &gain);
        return gain;
    }
    int MinGain() override { return d.GetMinGain(); }

    bool IsMono() override { return d.m_bMono != 0; }
    int BitCount() override { return d.m_nBitCount; }
    int FrameWidth() override { return d.m_nOutWidth; }
    int FrameHeight() override { return d.m_nOutHeight; }
    int MaxWidth() override { return d.m_nMaxWidth; }
    int MaxHeight() override { return d.m_nMaxHeight; }
    int DeviceType() override { return d.m_nDeviceType; }
    int AETag() override { return d.GetAETag(); }
    bool AWBRunning() override { return d.m_bAWBRunning != 0; }
    void SetAWBRunning(bool running) override { d.m_bAWBRunning = running ? 1 : 0; }
    bool AutoMark() override { return d.m_bAutoMark != 0; }

    void ApplyStoredSettings() override
    {
        // Held across the whole call, so the locking setters above cannot change m_CapInfo on
        // another thread while the settings are being applied.
        std::lock_guard lock(d.CommandLock());
        d.ApplyCaptureSettings(d.m_CapInfo);
    }

private:
    // An index outside 0 to 2 goes to the nearest end instead of past the array: -1 becomes 0 and
    // 5 becomes 2.
    static size_t Index(int index) { return static_cast<size_t>(std::clamp(index, 0, 2)); }
    // Returns a pointer into the device itself, in the order red, green, blue. The caller must
    // hold the command lock until it has finished reading or writing through it.
    int* Channel(int channel)
    {
        int* gains[3] = {&d.m_nGainR, &d.m_nGainG, &d.m_nGainB};
        return gains[Index(channel)];
    }

    // Not owned: the port works on the device's live fields and must not outlive it.
    CBaseDevice& d;
};

// The port is deleted here because its class is defined only in this source file; a delete
// elsewhere would see an incomplete type and could not run its destructor properly.
void CBaseDevice::ExposurePortDeleter::operator()(ExposurePort* port) const
{
    delete port;
}

CBaseDevice::ExposurePort* CBaseDevice::NewExposurePort()
{
    return new ExposurePort(*this);
}

// Dereferences the stored port, so the port must have been created before the first call.
pixlynx::exposure::IExposureCamera& CBaseDevice::ExposureCamera()
{
    return *m_pExposurePort;
}

int CBaseDevice::SetDoAE(int on, AutoAdjustDone done, void* context)
{
    return m_Exposure.SetDoAE(on, done, context);
}

int CBaseDevice::SetDoAWB(int on, AutoAdjustDone done, void* context)
{
    return m_Exposure.SetDoAWB(on, done, context);
}

// The corners are passed on as given, in the order x1, y1, x2, y2, and the result code is the
// module's own.
int CBaseDevice::SetDoAEInRegion(int on, AutoAdjustDone done, void* context, int x1, int y1, int x2,
                                 int y2)
{
    return m_Exposure.SetDoAEInRegion(on, done, context, x1, y1, x2, y2);
}

int CBaseDevice::SetDoAWBInRegion(int on, AutoAdjustDone done, void* context, int x1, int y1,
                                  int x2, int y2)
{
    return m_Exposure.SetDoAWBInRegion(on, done, context, x1, y1, x2, y2);
}

int CBaseDevice::AEParam(int flag, int level, AutoAdjustDone done, void* context)
{
    return m_Exposure.AEParam(flag, level, done, context);
}

int CBaseDevice::SetAeTargetLight(int value)
{
    return m_Exposure.SetAeTargetLight(value);
}

int CBaseDevice::SetAELevel(int level)
{
    return m_Exposure.SetAELevel(level);
}

int CBaseDevice::SetAELightParam(int upper, int lower, int frequency)
{
    return m_Exposure.SetAELightParam(upper, lower, frequency);
}

// The caller must supply four DWORDs, since that many are read whatever the range means to it.
int CBaseDevice::SetAWB_Range(const DWORD* range)
{
    if (range == nullptr) {
        return kBadArgument;
    }
    CommandBlock block{};
    block[0] = kRangeBlockKind;
    // The words start at byte 1, right after the kind byte, and fill bytes 1 to 16 in host byte
    // order. That offset is not aligned for a DWORD, hence the byte copy; the rest of the block
    // stays zero.
    std::memcpy(block.data() + RANGE_WORDS_OFFSET, range, kRangeWords * sizeof(DWORD));
    SendRawBlock(block.data());
    return kOk;
}

void CBaseDevice::RunAutoExposure(int width, int height, BYTE* raw)
{
    m_Exposure.RunAutoExposure(width, height, raw);
}

void CBaseDevice::RunAutoWhiteBalance(int width, int height, BYTE* rgb)
{
    m_Exposure.RunAutoWhiteBalance(width, height, rgb);
}

void CBaseDevice::ComputeRegionStatistics(const BYTE* raw, int width, int height)
{
    m_Exposure.ComputeRegionStatistics(raw, width, height);
}

bool CBaseDevice::AutoExposureRegionStep(int width, int height, BYTE* raw, bool mark, int limit)
{
    // The module takes the frame first here, while the device's method takes width and height
    // first, so the arguments are reordered.
    return m_Exposure.AutoExposureRegionStep(raw, width, height, mark, limit);
}

bool CBaseDevice::DoHardwareWhiteBalance(BYTE* rgb, int width, int height, int gainLimit)
{
    return m_Exposure.DoHardwareWhiteBalance(rgb, width, height, gainLimit);
}

// Reports success for every threshold; the value reaches m_Defects unchanged.
int CBaseDevice::SetBadPntValue(int threshold)
{
    m_Defects.SetHardThreshold(threshold);
    return kOk;
}
