// IExposureCamera: what the exposure and white-balance steps read and change of their camera.
//
// The device object implements it over its capture settings. The steps call it on the thread
// that runs them (the capture thread, or a model's worker); ApplyStoredSettings is called on the
// settings thread of CExposureControl.
#pragma once

#include "win32/types.h"

#include <array>

namespace pixlynx::exposure {

using GainTable = std::array<BYTE, 256>;

class IExposureCamera {
public:
    virtual ~IExposureCamera() = default;

    // The stored exposure in sensor lines, and storing a new one (with the exposure unit set to
    // time, the stored time follows).
    virtual int Exposure() = 0;
    virtual void StoreExposure(int lines) = 0;
    virtual int ExposureToTime(int lines) = 0;
    virtual int ExposureFromTime(int microseconds) = 0;
    // Whether the host gives exposures as times (microseconds) rather than lines.
    virtual bool ExposureInTime() = 0;

    // Gain bytes 1 to 3 of the stored settings (index 0 to 2).
    virtual int GainByte(int index) = 0;
    virtual void SetGainByte(int index, int value) = 0;
    // The channel gains R, G, B (channel 0 to 2) that colour mode 1 sends as gain bytes.
    virtual int ChannelGain(int channel) = 0;
    virtual void SetChannelGain(int channel, int value) = 0;
    // The colour gain table of a channel, and the gain (in 1/500) read back from it.
    virtual void SetGainTable(int channel, const GainTable& table) = 0;
    virtual int ReadGain(int channel) = 0;
    virtual int MinGain() = 0;

    virtual bool IsMono() = 0;
    virtual int BitCount() = 0;
    // The current frame size, and the sensor's maximum.
    virtual int FrameWidth() = 0;
    virtual int FrameHeight() = 0;
    virtual int MaxWidth() = 0;
    virtual int MaxHeight() = 0;
    virtual int DeviceType() = 0;
    // The model's 16-bit tag handed to the AE callback (0 for the base camera).
    virtual int AETag() = 0;

    // The white-balance running flag the pixel pipeline reads (m_bAWBRunning).
    virtual bool AWBRunning() = 0;
    virtual void SetAWBRunning(bool running) = 0;
    // Whether measured frames carry the visible mark (the host's auto-mark flag).
    virtual bool AutoMark() = 0;

    // Sends the stored capture settings to the camera once.
    virtual void ApplyStoredSettings() = 0;
};

} // namespace pixlynx::exposure
