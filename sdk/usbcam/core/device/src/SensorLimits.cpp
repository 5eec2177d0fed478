// CBaseDevice: the sensor limits of each device type, set when the camera opens.
#include "device/CBaseDevice.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kKeep = -1; // the frame time-out stays the constructor's

struct SensorLimits {
    std::initializer_list<int> types;
    int width;
    int height;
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
    {{0}, 2592, 1944, 4000, kKeep},
    {{1, 3, 9}, 1280, 1024, 4000, 80, true, 0x8000, 25, 25, 2},
    {{15}, 1280, 1024, 4000, 80, false, 0x8000, 25, 25, 2},
    {{2, 5, 17}, 2048, 1536, 4000, 200, false, 0xC040, 142, 25, 2},
    {{4}, 1600, 1200, 255, kKeep},
    {{6, 43, 44}, 2592, 1944, 4000, 350},
    {{7}, 3488, 2560, 4000, 1000},
    {{8}, 2560, 1944, 5000, 170},
    {{10}, 752, 480, 5000, 30},
    {{11, 40}, 2048, 1536, 10000, 100, true},
    {{12, 13, 41}, 1280, 1024, 10000, 50, true},
    {{14}, 1024, 816, 4000, kKeep, true, 0x8000, 25, 25, 2},
    {{16, 33, 36}, 1280, 960, 10000, 50},
    {{18}, 1360, 1024, 10000, kKeep},
    {{22}, 1360, 1024, 10000, 80},
    {{19, 34, 35, 39}, 4608, 3288, 10000, 1000},
    {{20, 38}, 3840, 2748, 10000, 1000},
    {{21}, 1600, 1200, 4000, 150},
    {{23}, 1600, 1200, 10000, 80},
    {{24, 28}, 4000, 3000, 10000, 1000},
    {{25}, 100, 100, 100, kKeep},
    {{26, 47}, 3072, 2048, 10000, 1000},
    {{27}, 2592, 2048, 10000, 1000},
    {{29}, 1280, 1024, 10000, 1000},
    {{30}, 1920, 1200, 10000, 1000},
    {{31}, 800, 600, 10000, 1000},
    {{32}, 640, 480, 10000, 1000},
    {{37, 42, 45, 46}, 2592, 1944, 10000, 170},
};

} // namespace

void CBaseDevice::InitSensorLimits()
{
    for (const SensorLimits& limits : kSensorLimits) {
        if (std::find(limits.types.begin(), limits.types.end(), m_nDeviceType) ==
            limits.types.end()) {
            continue;
        }
        m_nMaxWidth = limits.width;
        m_nMaxHeight = limits.height;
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
