// CImageAlgorithm: construction, the colour conversion and the tone and colour adjustments.
#include "CImageAlgorithm.h"

#include "BayerDemosaic.h"
#include "BayerSites.h"
#include "ColourAdjust.h"
#include "FrameGeometry.h"
#include "GreyConversion.h"
#include "NetlynxLibrary.h"

#include "writers/CJpegFile.h"

#include <cstring>

namespace netlynx {

namespace {

// Chooses, for each frame operation, the pixel routine that fits the colour mode, sensor kind and
// settings, and leaves most of the pixel loops to the pixels functions. Conversion, flips and
// rotation write to a separate output buffer, while contrast, gamma, Bayer correction, saturation
// and sharpening change the frame they are given. Settings are atomics loaded during the call. The
// gamma table is an immutable object behind an atomic shared pointer, so replacing it does not
// disturb a frame that already holds the old one.
bool Monochrome(int sensorKind)
{
    return sensorKind == 1 || sensorKind == 2;
}

// After a colour demosaic, each row's first byte (blue of the first pixel) takes the blue of
// the second pixel.
void FirstByteRule(BYTE* output, int width, int height)
{
    // A one-pixel row has no second pixel; offset 3 would read the next row, or past the buffer on
    // the last one.
    if (width < 2)
        return;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        output[rowBytes * y] = output[rowBytes * y + 3];
}

// Bytes per output pixel of the 8-bit-per-channel modes. The 0 for mode 4 and unknown modes is
// what makes Rotate refuse them; 16-bit frames go through Rotate16.
int PixelBytesOfColorMode(int colorMode)
{
    switch (colorMode) {
    case 0:
    case 1:
    case 5:
        return 3;
    case 2:
    case 3:
        return 1;
    default:
        return 0;
    }
}

} // namespace

CImageAlgorithm::CImageAlgorithm() : CImageAlgorithm(ModuleFolder()) {}

CImageAlgorithm::CImageAlgorithm(const std::wstring& configFolder)
{
    m_config.SetFileFolder(configFolder.c_str());
    auto whiteBalance = std::make_shared<WhiteBalance>();
    // Identity tables, where entry i is i, leave samples unchanged until real gains are stored.
    for (auto& table : whiteBalance->gains)
        for (int i = 0; i < 256; ++i)
            table[i] = static_cast<BYTE>(i);
    m_whiteBalance.store(std::move(whiteBalance));
    auto gamma = std::make_shared<Gamma>();
    // The table must be filled here: a new Gamma already has the value 1.0, so
    // BuildGammaTable(1.0) would return early and never replace a zeroed table.
    for (int i = 0; i < 256; ++i)
        gamma->table[i] = static_cast<BYTE>(i);
    m_gamma.store(std::move(gamma));
}

CImageAlgorithm::~CImageAlgorithm() = default;

void CImageAlgorithm::ConvertRaw(int width, int height, BYTE* output, const BYTE* raw,
                                 int colorMode)
{
    if (width < 1 || height < 1)
        return;
    // Loaded once, so a phase set during a demosaic takes effect on a later frame and does not
    // split this one.
    const int phase = m_demosaicPhase.load();
    switch (colorMode) {
    case 0:
    case 5:
        if (m_demosaicQuality.load() == 2)
            pixels::DemosaicBilinear(raw, width, height, phase, output);
        else
            pixels::DemosaicWindow(raw, width, height, phase, output);
        FirstByteRule(output, width, height);
        break;
    case 1:
    case 2:
        ConvertGrey(width, height, output, raw, colorMode == 1 ? 3 : 1);
        break;
    case 3:
        // Mode 3 keeps one byte per pixel but still goes through the row flip; mode 4 below is
        // copied in its stored row order.
        pixels::FlipRows(raw, width, height, output);
        break;
    case 4:
        // memcpy counts bytes and each sample has two, hence the factor 2.
        std::memcpy(output, raw, pixels::FrameSamples(width, height) * 2);
        break;
    default:
        break;
    }
}

// Colour sensors take grey from the Bayer frame; monochrome ones their samples, smoothed with
// quality 1 and the camera's mono-smoothing flag 1.
void CImageAlgorithm::ConvertGrey(int width, int height, BYTE* output, const BYTE* raw,
                                  int bytesPerPixel)
{
    const bool mono = Monochrome(m_sensorKind.load());
    const IImageAlgorithmCamera* camera = m_camera.load();
    // Smoothing needs all four conditions; the null test must precede the flag call, since a
    // camera may not be attached yet. A monochrome frame that misses one falls through to the
    // plain paths at the end.
    if (mono && m_demosaicQuality.load() == 1 && camera != nullptr &&
        camera->MonoSmoothingFlag() == 1)
        pixels::SmoothMono(raw, width, height, bytesPerPixel, output);
    else if (!mono)
        pixels::BayerToGray(raw, width, height, m_demosaicPhase.load(), bytesPerPixel, output);
    else if (bytesPerPixel == 3)
        pixels::MonoToRgb(raw, width, height, output);
    else
        pixels::FlipRows(raw, width, height, output);
}

void CImageAlgorithm::FlipRaw(BYTE* destination, const BYTE* source, int width, int height,
                              int flipMode)
{
    pixels::FlipFrame(destination, source, width, height, flipMode, 1);
}

void CImageAlgorithm::FlipRaw16(BYTE* destination, const BYTE* source, int width, int height,
                                int flipMode)
{
    pixels::FlipFrame(destination, source, width, height, flipMode, 2);
}

int CImageAlgorithm::Rotate(BYTE* destination, const BYTE* source, int width, int height,
                            int colorMode, int flipMode)
{
    const int bytes = PixelBytesOfColorMode(colorMode);
    // Returns before anything is written, so the destination keeps its old contents on -1.
    if (bytes == 0)
        return -1;
    pixels::RotateFrame(destination, source, width, height, flipMode, bytes);
    return 0;
}

int CImageAlgorithm::Rotate16(BYTE* destination, const BYTE* source, int width, int height,
                              int colorMode, int flipMode)
{
    if (colorMode != 4)
        return -1;
    pixels::RotateFrame(destination, source, width, height, flipMode, 2);
    return 0;
}

void CImageAlgorithm::SwapRedBlue(int width, int height, BYTE* frame)
{
    CJpegFile::SwapRedBlue(frame, width, height);
}

void CImageAlgorithm::Convert16To8(int width, int height, BYTE* output, const BYTE* input,
                                   int shift)
{
    const int bits = m_sampleBits.load();
    // Brings the top of the sample range to 8 bits. With shift 0, a 10-bit 1023 >> 2 and a 12-bit
    // 4095 >> 4 both give 255. A left shift brightens but can wrap: the 10-bit sample 512 with
    // shift 1 becomes 1024 >> 2 = 256, whose low byte is 0.
    const int rightShift = bits == 10 ? 2 : bits == 12 ? 4 : 8;
    pixels::Convert16To8(input, width, height, shift, rightShift, output);
}

void CImageAlgorithm::ApplyContrast(BYTE* raw, int width, int height, int level, int colorMode)
{
    if (width < 1 || height < 1 || colorMode < 0 || colorMode > 5)
        return;
    const size_t samples = pixels::FrameSamples(width, height);
    // The buffer holds one sample per pixel even in the 24-bit modes, so only mode 4 needs the
    // 16-bit routine, which also takes the sample depth.
    if (colorMode == 4)
        pixels::ContrastSamples16(raw, samples, level, m_sampleBits.load());
    else
        pixels::ContrastBytes(raw, samples, level);
}

int CImageAlgorithm::SetGamma(int index)
{
    if (index < 0 || index >= pixels::kGammaIndexCount)
        return kOutOfRange;
    // Keeps index and table paired: without the lock, two concurrent calls could leave the index
    // of one with the table of the other.
    std::lock_guard lock(m_gammaLock);
    m_gammaIndex.store(index);
    BuildGammaTable(pixels::GammaValue(index));
    return kOk;
}

int CImageAlgorithm::GetGamma(int* index) const
{
    if (!index)
        return kNullPointer;
    *index = m_gammaIndex.load();
    return kOk;
}

void CImageAlgorithm::BuildGammaTable(double gamma)
{
    // Exact comparison of doubles works here because the stored value came from the same index
    // lookup; choosing the same index again skips the rebuild.
    if (m_gamma.load()->value == gamma)
        return;
    auto built = std::make_shared<Gamma>();
    built->value = gamma;
    built->table = pixels::BuildGammaTable(gamma);
    m_gamma.store(std::move(built));
}

void CImageAlgorithm::ApplyGamma(int width, int height, BYTE* raw)
{
    // One snapshot supplies both value and table, and keeps them alive if SetGamma publishes a new
    // one during the loop.
    const std::shared_ptr<const Gamma> gamma = m_gamma.load();
    if (gamma->value == 1.0 || width < 1 || height < 1)
        return;
    pixels::MapBytes(raw, pixels::FrameSamples(width, height), gamma->table);
}

pixels::ByteTable CImageAlgorithm::GammaTable() const
{
    return m_gamma.load()->table;
}

int CImageAlgorithm::CorrectBayer(BYTE* raw, int width, int height)
{
    const bool enhance = m_colorEnhancement.load() != 0;
    const bool toneCurve = m_toneCurve.load() != 0;
    // A pending white-balance measurement leaves the frame uncorrected and still answers kOk. The
    // phase is checked only after this, so an invalid one goes unreported while both switches are
    // off.
    if (m_measureRequest.load() || (!enhance && !toneCurve))
        return kOk;
    const int phase = m_statisticsPhase.load();
    if (!pixels::ValidPhase(phase))
        return kNotSupported;
    // A null curve means enhancement only; the test above ensures that at least one of the two
    // corrections is on.
    pixels::CorrectBayerCells(raw, width, height, phase, enhance,
                              toneCurve ? &pixels::ToneCurve() : nullptr);
    return kOk;
}

void CImageAlgorithm::ApplySaturation(BYTE* frame, int width, int height, int level)
{
    pixels::Saturate(frame, width, height, level);
}

void CImageAlgorithm::Sharpen(BYTE* frame, BYTE* blue, BYTE* green, BYTE* red, int width,
                              int height, int level, int bitsPerPixel)
{
    // The plane order is blue, green, red, matching the byte order of a 24-bit pixel.
    BYTE* const planes[3] = {blue, green, red};
    pixels::SharpenFrame(frame, planes, width, height, level, bitsPerPixel);
}

} // namespace netlynx
