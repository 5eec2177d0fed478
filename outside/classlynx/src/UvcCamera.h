// UvcCamera: one open session of a simulated UVC camera. It keeps the numbered settings of
// QM_SetParam and the stream size, and turns them into the image settings of its SimCamera.
//
// Brightness scales the picture by 0.5 + brightness / 256 and the exposure n by 2^((n + 4) / 3),
// unless automatic exposure is on; the white balance t (kelvin) scales red by t / 4650 and blue
// by 4650 / t, unless automatic white balance is on, which evens the channels out. Contrast
// (32 neutral) and saturation (32 neutral) work in quarters of the tone curve's sixteenths and
// eighths; gamma n gives the exponent 100 / n; zoom 6 or more shows the middle half.
// Thread context: thread-safe; adjustments change the settings on the stream thread.
#pragma once

#include "simcam/SimCamera.h"

#include <mutex>
#include <utility>
#include <vector>

namespace classlynx {

inline constexpr int kParamCount = 21;

// The range of a numbered setting; exists is false for the ids that name no setting.
struct ParamRange {
    bool exists;
    int low;
    int high;
    int initial;
};

// The range of setting id; one that does not exist for an id outside 0 .. kParamCount - 1.
ParamRange RangeOf(int id);

struct Resolution {
    int width;
    int height;
};

class UvcCamera {
public:
    explicit UvcCamera(outside::simcam::CameraModel model);

    outside::simcam::SimCamera& Sim() { return m_sim; }
    const outside::simcam::CameraModel& Model() const { return m_sim.Model(); }
    const std::vector<Resolution>& Resolutions() const { return m_resolutions; }

    // kOk, or kRefused for an id that names no setting (a refused read gives 0).
    int SetParam(int id, int value);
    int GetParam(int id, int* value) const;
    // kRefused for a size outside 16 x 16 .. the largest resolution.
    int SetResolution(int width, int height);
    void SetCompressor(DWORD code);
    DWORD Compressor() const;

    // One exposure or white-balance step on a frame; return the values the done callback
    // reports.
    std::pair<int, int> AutoExpose(const outside::simcam::ImageSettings& settings,
                                   const uint8_t* frame);
    std::pair<int, int> AutoWhiteBalance(const outside::simcam::ImageSettings& settings,
                                         const uint8_t* frame);

private:
    outside::simcam::ImageSettings Derive() const;
    void Apply(); // with m_lock held

    std::vector<Resolution> m_resolutions; // largest first
    mutable std::mutex m_lock;
    int m_params[kParamCount] = {};
    int m_width = 0;
    int m_height = 0;
    DWORD m_compressor = 0;
    outside::simcam::SimCamera m_sim;
};

} // namespace classlynx
