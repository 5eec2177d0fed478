// CcdCamera: one open session of a simulated CCD camera. It keeps the parameters the caller
// sets (capture record, settings, white balance, compressor) and turns them into the image
// settings of its SimCamera.
//
// The picture's brightness follows exposure / 200 lines x AD gain / 100; each channel's gain
// byte / 32 times its white-balance value / 128 scales that channel; contrast (16 neutral)
// and gamma (exponent 16 / gamma) shape the tone curve, saturation (8 neutral) the colour.
// The sensor delivers 10-bit samples, of which the valid-bit setting picks the high (0) or low
// (1) 8 bits; its light falls off towards the corners, which light averaging flattens.
// Thread context: thread-safe; adjustments change the parameters on the stream thread.
#pragma once

#include "chargelynx/Chargelynx.h"
#include "simcam/SimCamera.h"

#include <mutex>
#include <utility>

namespace chargelynx {

enum class Setting {
    Contrast,     // 1 to 32, clamped
    Gamma,        // 1 to 32, clamped
    Saturation,   // 1 to 16, clamped
    Sharpness,    // 1 to 8, clamped
    ColorFormat,  // 0 to 5; a monochrome camera takes only 2 to 4
    Flip,         // 0 to 3
    AeLevel,      // 0 to 2
    ValidBit,     // 0, 1
    LightAverage, // 0, 1
    Hdr,          // 0, 1
    ExposureUnit, // 0 lines, 1 microseconds
    Count
};

class CcdCamera {
public:
    explicit CcdCamera(outside::simcam::CameraModel model);

    outside::simcam::SimCamera& Sim() { return m_sim; }
    const outside::simcam::CameraModel& Model() const { return m_sim.Model(); }

    // Sizes up to the sensor's, exposure, gains and AD gain clamped to their ranges.
    void SetCapInfo(const CcdCapInfo& info);
    CcdCapInfo GetCapInfo() const;
    // kOk, or kRefused for a choice outside its list (the setting keeps its value).
    int Set(Setting setting, int value);
    int Get(Setting setting) const;
    void SetWhiteBalance(int r, int g, int b); // each clamped to 1 .. 255
    void GetWhiteBalance(int* r, int* g, int* b) const;
    void SetCompressor(DWORD code);
    DWORD Compressor() const;

    // One exposure or white-balance step on a frame, over the region when one is given;
    // return the values the done callback reports.
    std::pair<int, int> AutoExpose(const outside::simcam::ImageSettings& settings,
                                   const uint8_t* frame,
                                   const outside::simcam::FrameRegion* region);
    std::pair<int, int> AutoWhiteBalance(const outside::simcam::ImageSettings& settings,
                                         const uint8_t* frame,
                                         const outside::simcam::FrameRegion* region);

private:
    double LineMicroseconds() const;
    double ExposureLines() const;
    outside::simcam::ImageSettings Derive() const;
    void Apply(); // with m_lock held

    mutable std::mutex m_lock;
    CcdCapInfo m_capInfo{};
    int m_settings[static_cast<int>(Setting::Count)] = {16, 16, 8, 4, 0, 0, 1, 0, 0, 0, 0};
    int m_whiteBalance[3] = {128, 128, 128}; // red, green, blue
    DWORD m_compressor = 0;
    outside::simcam::SimCamera m_sim;
};

} // namespace chargelynx
