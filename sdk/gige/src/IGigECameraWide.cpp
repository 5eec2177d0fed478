// IGigECamera: the wide frame path of the models that send 16-bit raw pixels (colour mode 4).
// The raw-frame steps that work on bytes (white balance, Bayer correction, gamma) do not run on
// 16-bit samples: their byte tables would scramble the two bytes of each sample; the exposure
// statistics, the flip and the rotation take their 16-bit forms; the window shows an 8-bit copy of
// each 16-bit frame while the frame callback gets the frame itself.
#include "IGigECamera.h"

#include <cstring>

namespace netlynx {

namespace {

constexpr int kWideMode = 4;

} // namespace

int IGigECamera::ConvertWideFrame(BYTE* raw, int width, int height, BYTE* out, BYTE* scratch,
                                  const WideSteps& steps)
{
    std::lock_guard lock(m_conversionLock);
    const int colorMode = m_colorMode;
    const int flipMode = m_flipMode;
    const int bits = m_outputBits;
    const bool wide = colorMode == kWideMode;
    if (steps.badPixels) {
        BadPixelHook(raw, width, height);
    }
    m_algorithm.ApplyContrast(raw, width, height, m_contrast, colorMode);
    if (wide) {
        m_algorithm.AutoExposureStep16(width, height, raw);
    } else {
        m_algorithm.WhiteBalanceStep(width, height, raw);
        m_algorithm.AutoExposureStep(width, height, raw);
        if (steps.correctBayer) {
            m_algorithm.CorrectBayer(raw, width, height);
        }
        m_algorithm.ApplyGamma(width, height, raw);
    }
    // Without a scratch buffer the frame stays unflipped: a flip through out would need the
    // raw frame's size of out, which a 16-bit frame exceeds for the 8-bit modes.
    const BYTE* input = raw;
    if (m_flipInConversion == 0 && flipMode >= 1 && flipMode <= 3 && scratch != nullptr) {
        if (wide) {
            m_algorithm.FlipRaw16(scratch, raw, width, height, flipMode);
        } else {
            m_algorithm.FlipRaw(scratch, raw, width, height, flipMode);
        }
        input = scratch;
    }
    m_algorithm.ConvertRaw(width, height, out, input, colorMode);
    if (bits == 24) {
        m_algorithm.ApplySaturation(out, width, height, m_saturation);
    }
    if (!wide && m_sharpness > 1 && m_sharpenReady) {
        m_algorithm.Sharpen(out, m_sharpenBuffers[0].Data(), m_sharpenBuffers[1].Data(),
                            m_sharpenBuffers[2].Data(), width, height, m_sharpness, bits);
    }
    if ((flipMode == 4 || flipMode == 5) && scratch != nullptr) {
        if (wide) {
            m_algorithm.Rotate16(scratch, out, width, height, colorMode, flipMode);
        } else {
            m_algorithm.Rotate(scratch, out, width, height, colorMode, flipMode);
        }
        std::memcpy(out, scratch, static_cast<size_t>(bits) * width * height / 8);
    }
    return kOk;
}

int IGigECamera::DeliverWideFrame(BYTE* image, int width, int height, BYTE* displayCopy)
{
    const Callbacks callbacks = CallbackSnapshot();
    const MappedCrop rect = HandToFrameCallback(callbacks, image, width, height, false);
    BYTE* shown = image;
    if (m_colorMode == kWideMode && displayCopy != nullptr) {
        const int flipMode = m_flipMode;
        const bool turned = flipMode == 4 || flipMode == 5;
        const int rowSamples = turned ? height : width;
        const int rows = turned ? width : height;
        // A 16-bit frame keeps the camera's rows top first; the display's rows are bottom-up.
        for (int row = 0; row < rows; ++row) {
            m_algorithm.Convert16To8(rowSamples, 1,
                                     displayCopy + static_cast<size_t>(rows - 1 - row) * rowSamples,
                                     image + static_cast<size_t>(row) * rowSamples * 2, 0);
        }
        shown = displayCopy;
    }
    ShowFrame(callbacks, shown, rect);
    return kOk;
}

} // namespace netlynx
