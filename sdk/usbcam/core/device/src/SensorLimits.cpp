// CBaseDevice: the sensor limits of each device type, set when the camera opens.
#include "device/CBaseDevice.h"

#include "protocol/DeviceTypes.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kKeep = -1; // the frame time-out stays the constructor's

// The sensor size comes from the protocol's table (SensorSizeOf).
struct SensorLimits {
    std::initializer_list<int> types;
    int exposureLimit;
    int frameTimeout;
    bool stripeErasure = false;
    int readMode = 0;    // read-out mode default
    int hBlank = 0;      // horizontal blanking, default and current
    int vBlank = 0;      // vertical blanking, default and current
    int mirrorRight = 0; // right-hand raw columns refilled by mirroring
};

// Types not listed keep the constructor's 2592 x 1944 and time-out 1000.
const SensorLimits kSensorLimits[] = {
    {{0}, 4000, kKeep},
    {{1, 3, 9}, 4000, 80, true, 0x8000, 25, 25, 2},
    {{15}, 4000, 80, false, 0x8000, 25, 25, 2},
    {{2, 5, 17}, 4000, 200, false, 0xC040, 142, 25, 2},
    {{4}, 255, kKeep},
    {{6, 43, 44}, 4000, 350},
    {{7}, 4000, 1000},
    {{8}, 5000, 170},
    {{10}, 5000, 30},
    {{11, 40}, 10000, 100, true},
    {{12, 13, 41}, 10000, 50, true},
    {{14}, 4000, kKeep, true, 0x8000, 25, 25, 2},
    {{16, 33, 36}, 10000, 50},
    {{18}, 10000, kKeep},
    {{22}, 10000, 80},
    {{19, 34, 35, 39}, 10000, 1000},
    {{20, 38}, 10000, 1000},
    {{21}, 4000, 150},
    {{23}, 10000, 80},
    {{24, 28}, 10000, 1000},
    {{25}, 100, kKeep},
    {{26, 47}, 10000, 1000},
    {{27}, 10000, 1000},
    {{29}, 10000, 1000},
    {{30}, 10000, 1000},
    {{31}, 10000, 1000},
    {{32}, 10000, 1000},
    {{37, 42, 45, 46}, 10000, 170},
};

} // namespace

void CBaseDevice::InitSensorLimits()
{
    for (const SensorLimits& limits : kSensorLimits) {
        if (std::find(limits.types.begin(), limits.types.end(), m_nDeviceType) ==
            limits.types.end()) {
            continue;
        }
        const pixlynx::protocol::SensorSize sensor = pixlynx::protocol::SensorSizeOf(m_nDeviceType);
        m_nMaxWidth = sensor.width;
        m_nMaxHeight = sensor.height;
        m_nExposureLimit = limits.exposureLimit;
        if (limits.frameTimeout != kKeep) {
            m_nFrameTimeout = limits.frameTimeout;
        }
        if (limits.stripeErasure) {
            m_bStripeErasure = 1;
        }
        if (limits.readMode != 0) {
            m_nReadModeDefault = m_nReadMode = limits.readMode;
            m_nHBlankDefault = m_nHBlank = limits.hBlank;
            m_nVBlankDefault = m_nVBlank = limits.vBlank;
            m_nMirrorRight = limits.mirrorRight;
        }
        return;
    }
}
