// Test support: a camera for the exposure steps, with its settings as plain fields.
#pragma once

#include "exposure/ExposureCamera.h"

#include <atomic>

namespace pixlynx::exposure::test {

// Stands in for the camera so that the exposure steps can run without a device. Setters write
// plain fields that a test can set beforehand and inspect afterwards, and getters return them,
// with a few fixed limits. Gain and table indexes are not checked and must be 0 to 2. RecordCall
// below is the matching callback: it counts its calls and keeps the latest values in a Calls
// object.
class FakeCamera : public IExposureCamera {
public:
    int Exposure() override { return exposure; }
    void StoreExposure(int lines) override { exposure = lines; }
    // Time in microseconds is ten lines per microsecond here, so conversions are exact.
    int ExposureToTime(int lines) override { return lines * 10; }
    // Integer division drops a remainder below ten: 23457 us give 2345 lines.
    int ExposureFromTime(int microseconds) override { return microseconds / 10; }
    bool ExposureInTime() override { return inTime; }
    int GainByte(int index) override { return gainBytes[index]; }
    void SetGainByte(int index, int value) override { gainBytes[index] = value; }
    int ChannelGain(int channel) override { return channelGains[channel]; }
    void SetChannelGain(int channel, int value) override { channelGains[channel] = value; }
    void SetGainTable(int channel, const GainTable& table) override { tables[channel] = table; }
    // The gain of an identity-based table read at entry 100 (in 1/500).
    int ReadGain(int channel) override { return tables[channel][100] * 5; }
    int MinGain() override { return 8; }
    bool IsMono() override { return mono; }
    int BitCount() override { return bitCount; }
    int FrameWidth() override { return width; }
    int FrameHeight() override { return height; }
    int MaxWidth() override { return 2592; }
    int MaxHeight() override { return 1944; }
    int DeviceType() override { return deviceType; }
    int AETag() override { return aeTag; }
    bool AWBRunning() override { return awbRunning; }
    void SetAWBRunning(bool running) override { awbRunning = running; }
    bool AutoMark() override { return autoMark; }
    void ApplyStoredSettings() override { ++applies; }

    int exposure = 1000;
    bool inTime = false;
    int gainBytes[3] = {16, 16, 16};
    int channelGains[3] = {8, 8, 8};
    // Zero until a table is set, so ReadGain returns 0 before that; an identity table reads as
    // 500.
    GainTable tables[3] = {};
    bool mono = false;
    int bitCount = 24;
    int width = 640;
    int height = 480;
    int deviceType = 3;
    int aeTag = 0;
    bool awbRunning = false;
    bool autoMark = false;
    // Atomic because the settings can be applied from the worker thread while a test reads the
    // count.
    std::atomic<int> applies{0};
};

// The callback values a test receives.
struct Calls {
    int count = 0;
    int value1 = 0;
    int value2 = 0;
    void* context = nullptr;
};

inline int CALLBACK RecordCall(int value1, int value2, void* context)
{
    // The context must be the address of a Calls object, as the cast cannot check it.
    auto* calls = static_cast<Calls*>(context);
    ++calls->count;
    calls->value1 = value1;
    calls->value2 = value2;
    calls->context = context;
    return 0;
}

} // namespace pixlynx::exposure::test
