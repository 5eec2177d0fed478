// The F-series cameras with 8-bit sensor registers: read-mode triggering, fast mode, the
// conversion with its edge-fill table and the firmware download.
#include "models/FSeriesReadMode.h"

#include "device/DeviceHooks.h"
#include "pipeline/BayerCorrections.h"
#include "pipeline/BayerInterpolation.h"
#include "pipeline/RawConversion.h"
#include "pipeline/ToneCurves.h"
#include "pipeline/ToneMap.h"
#include "protocol/FpgaBlocks.h"

#include <cstring>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;
namespace pipeline = pixlynx::pipeline;

namespace pixlynx::models {
namespace {

// By colour type (0, 1, 2, 3; 5 as 0) and flip mode 0..3.
constexpr EdgeFill kColourFill[4] = {{0, 0, 2, 0}, {0, 0, 0, 2}, {0, 0, 2, 0}, {0, 0, 0, 2}};
constexpr EdgeFill kEnhancedFill[4] = {{3, 2, 2, 0}, {3, 2, 0, 2}, {2, 3, 2, 0}, {2, 3, 0, 2}};
constexpr EdgeFill kGreyFill[4] = {{0, 0, 2, 0}, {1, 0, 0, 2}, {0, 0, 2, 0}, {1, 1, 0, 2}};
// Differs from kGreyFill only in the first value for flip mode 3, so the two tables cannot be
// merged.
constexpr EdgeFill kGrey8Fill[4] = {{0, 0, 2, 0}, {1, 0, 0, 2}, {0, 0, 2, 0}, {0, 1, 0, 2}};

int FlipIndex(int flipMode)
{
    // Keeps the table lookups in range: a flip mode outside 0..3 is treated as 0.
    return flipMode >= 0 && flipMode <= 3 ? flipMode : 0;
}

void CopyRow(BYTE* picture, size_t rowBytes, int to, int from)
{
    // The two rows must differ, since memcpy does not allow overlap. ApplyEdgeFill takes its
    // source from just outside the strip it fills.
    std::memcpy(picture + to * rowBytes, picture + from * rowBytes, rowBytes);
}

void CopyColumn(BYTE* picture, int width, int height, int pixelBytes, int to, int from)
{
    const size_t rowBytes = static_cast<size_t>(width) * pixelBytes;
    // The pixels of a column are not adjacent in memory, so each row needs a copy of its own.
    for (int y = 0; y < height; ++y) {
        BYTE* row = picture + y * rowBytes;
        std::memcpy(row + to * pixelBytes, row + from * pixelBytes, pixelBytes);
    }
}

} // namespace

EdgeFill EightBitEdgeFill(int colorMode, int flipMode)
{
    const int flip = FlipIndex(flipMode);
    switch (colorMode) {
    case 0:
    case 5:
        return kColourFill[flip];
    case 1:
        return kEnhancedFill[flip];
    case 2:
        return kGreyFill[flip];
    case 3:
        return kGrey8Fill[flip];
    default:
        // RawToRgb never arrives here, because it returns earlier for mode 4 and for modes outside
        // 0..5.
        return {};
    }
}

// Overwrites the border rows and columns of a picture with the nearest row or column inside them.
// It works in place and needs rows packed without padding. With a height of 480 and a bottom fill
// of 2, rows 478 and 479 become copies of row 477.
void ApplyEdgeFill(const EdgeFill& fill, BYTE* picture, int width, int height, int pixelBytes)
{
    // At least one row and one column must remain as the source. A picture of 2 rows with a bottom
    // fill of 2 is left unchanged.
    if (picture == nullptr || width <= 0 || height <= 0 || pixelBytes <= 0 ||
        fill.top + fill.bottom >= height || fill.left + fill.right >= width) {
        return;
    }
    const size_t rowBytes = static_cast<size_t>(width) * pixelBytes;
    for (int row = 0; row < fill.top; ++row) {
        CopyRow(picture, rowBytes, row, fill.top);
    }
    for (int row = height - fill.bottom; row < height; ++row) {
        CopyRow(picture, rowBytes, row, height - fill.bottom - 1);
    }
    // Columns come after the rows and run over the full height, so each corner ends up with the
    // nearest inner pixel.
    for (int column = 0; column < fill.left; ++column) {
        CopyColumn(picture, width, height, pixelBytes, column, fill.left);
    }
    for (int column = width - fill.right; column < width; ++column) {
        CopyColumn(picture, width, height, pixelBytes, column, width - fill.right - 1);
    }
}

template <class Base>
WithReadModeTrigger<Base>::WithReadModeTrigger()
{
    // The sensor's frames come in the base Bayer order, read by the base steps.
    this->SetBayerSteps(pipeline::BaseBayerSteps());
    this->m_nReadMode = this->m_nReadModeDefault;
}

template <class Base>
void WithReadModeTrigger<Base>::SetReadModeBits(bool on, WORD offMask)
{
    std::lock_guard lock(this->CommandLock());
    // Switching on adds the trigger bits and ignores offMask; switching off keeps only the bits
    // set in offMask. A read mode of 0x0301 with the mask 0xFEFF becomes 0x0201. This changes the
    // stored value only, and the caller still has to write it to the sensor.
    const ReadModeTrigger trigger = TriggerBits();
    this->m_nReadMode =
        on ? (this->m_nReadMode | trigger.bits) & 0xFFFF : this->m_nReadMode & offMask;
}

template <class Base>
void WithReadModeTrigger<Base>::WriteReadModeAndRestart()
{
    // The arrays are matched by position, and the read mode stands before the restart so that the
    // restart follows the new mode.
    const WORD registers[2] = {kRegReadMode, kRegRestart};
    const WORD values[2] = {static_cast<WORD>(this->m_nReadMode), 1};
    this->Write_Register(registers, values, 2, 1);
}

template <class Base>
int WithReadModeTrigger<Base>::SetTriggerMode(int flag)
{
    // writeAlone chooses between two complete sequences. One stops the capture, writes the read
    // mode by itself and starts the capture again; the other keeps the capture and brackets the
    // write and restart with stream commands. The three tests below must agree, or a stop would be
    // paired with the wrong start.
    const ReadModeTrigger trigger = TriggerBits();
    const bool viewing = this->m_bViewing != 0;
    if (viewing) {
        if (trigger.writeAlone) {
            this->StopCapture(this->m_hDevice);
        } else {
            this->SendCommand(kSendOnly, protocol::kFpgaStreamStop, protocol::kFpgaNewWindow,
                              nullptr, 0);
        }
    }
    SetReadModeBits(flag != 0, trigger.triggerOffMask);
    if (trigger.writeAlone) {
        this->SetSensorRegister(kRegReadMode, this->m_nReadMode);
    } else {
        WriteReadModeAndRestart();
    }
    this->m_bTriggerMode = flag != 0 ? 1 : 0;
    if (viewing) {
        if (trigger.writeAlone) {
            this->StartCapture(this->m_hDevice);
        } else {
            this->SendCommand(kSendOnly, protocol::kFpgaStreamStart, protocol::kFpgaNewWindow,
                              nullptr, 0);
        }
    }
    return kOk;
}

template <class Base>
int WithReadModeTrigger<Base>::CapFastMode(int flag)
{
    // Refused before any bit or register changes, so a running view keeps its read mode.
    if (this->m_bViewing) {
        return kNotSupported;
    }
    if (flag != 0) {
        // The mask has no effect when switching on. The sensor gets its new read mode before the
        // fast stream starts.
        SetReadModeBits(true, 0xFFFF);
        WriteReadModeAndRestart();
        // The settle pause, the flags, the stream and its start command are the base's.
        this->StartFastStream(flag);
    } else {
        // The stream is stopped before the read mode goes back, and the capture flags are cleared
        // last.
        this->SendCommand(kSendOnly, protocol::kFpgaStreamStop, protocol::kFpgaStreamStart, nullptr,
                          0);
        this->ControlStream(1, 0, 0, 0);
        // Fast mode has its own off mask, which may keep other bits than the one used by
        // SetTriggerMode.
        SetReadModeBits(false, TriggerBits().fastOffMask);
        WriteReadModeAndRestart();
        this->m_bFastCaptureArmed = FALSE;
        this->EndFastCapture();
    }
    return kOk;
}

template <class Base>
int WithReadModeTrigger<Base>::RawToRgb(int width, int height, BYTE* rgb, BYTE* raw,
                                        int /*contrast*/, int /*reserved*/)
{
    if (rgb == nullptr || raw == nullptr || width <= 0 || height <= 0) {
        return kBadArgument;
    }
    // Frames of 2 or 4 rows take the short path, without the Bayer filter, tone mapping or edge
    // fill.
    if (FastShortFrames() && (height == 2 || height == 4)) {
        pipeline::FastDemosaic(width, height, rgb, raw);
        return kOk;
    }
    const int mode = this->m_nColorMode;
    // An unknown colour type counts as success, but the output buffer is left untouched.
    if (mode < 0 || mode > 5) {
        return kOk;
    }
    const size_t samples = static_cast<size_t>(width) * height;
    // Mode 4 hands out the raw samples, one byte per pixel, with no filter applied.
    if (mode == 4) {
        std::memcpy(rgb, raw, samples);
        return kOk;
    }
    const pipeline::ConversionSettings settings = this->ConversionRecord();
    pipeline::RunBayerFilter(settings, this->m_BayerSettings, width, height, raw, rgb);
    // The enhancement belongs to mode 1 and is held back while the automatic white balance runs.
    // The flag is kept because a second half follows after the interpolation.
    const bool enhance = mode == 1 && settings.awbRunning == 0;
    if (enhance) {
        // The tone-mapped samples are written to rgb and copied back, because the interpolation
        // reads raw and then overwrites rgb. The caller's raw buffer is therefore changed.
        pipeline::ToneMapRaw(raw, rgb, width, height);
        std::memcpy(raw, rgb, samples);
    }
    const int set = pipeline::InterpolationSetOfColorMode(mode);
    pipeline::InterpolateBayerVariant(pipeline::InterpolationVariant(set, this->m_nFlipMode), width,
                                      height, rgb, raw, this->m_stripPool.get());
    // Mode 3 yields one grey byte per pixel. The edge fill needs the true size, or it would copy
    // the wrong columns.
    const int pixelBytes = mode == 3 ? 1 : 3;
    // Must follow the interpolation, which writes the picture, and precede the chroma boost, so
    // that the filled border is boosted like the rest.
    ApplyEdgeFill(EightBitEdgeFill(mode, this->m_nFlipMode), rgb, width, height, pixelBytes);
    if (enhance) {
        pipeline::BoostChroma(rgb, width, height);
    }
    // A second fill on top of the first, for HDR pictures in modes other than 1.
    if (mode != 1 && settings.hdr != 0) {
        ApplyEdgeFill(kHdrEdgeFill, rgb, width, height, pixelBytes);
    }
    return kOk;
}

template <class Base>
int WithReadModeTrigger<Base>::RawFrameToRgb(int height, int width, int /*reserved1*/,
                                             int /*reserved2*/, BYTE* raw, BYTE* rgb)
{
    // Height comes before width in this signature, the reverse of RawToRgb. Swapped arguments
    // would still pass this check.
    if (raw == nullptr || rgb == nullptr || width <= 0 || height <= 0) {
        return kBadArgument;
    }
    pipeline::ApplyBayerFilter(width, height, raw, rgb, 16, this->m_nBayerFilter,
                               this->m_BayerSettings, this->m_pBayerSteps);
    // The colour mode is not consulted: the output always has three bytes per pixel, and the fill
    // is the one for colour type 0. Only the flip mode selects the variant.
    pipeline::InterpolateBayerVariant(
        pipeline::InterpolationVariant(pipeline::kInterpolationSetC, this->m_nFlipMode), width,
        height, rgb, raw, this->m_stripPool.get());
    ApplyEdgeFill(EightBitEdgeFill(0, this->m_nFlipMode), rgb, width, height, 3);
    if (this->m_bHDR != 0) {
        ApplyEdgeFill(kHdrEdgeFill, rgb, width, height, 3);
    }
    return kOk;
}

template <class Base>
int WithReadModeTrigger<Base>::UpdateDeviceProgram()
{
    return this->DownloadFirmware(Base::ByteCounterFirmware());
}

// The member bodies are in this source file, so each base needs an explicit instantiation here. A
// new base without one would fail at link time.
template class WithReadModeTrigger<CQM300C_FPGA>;
template class WithReadModeTrigger<CQM500C_FPGA>;
template class WithReadModeTrigger<CQM130M_FPGA>;

} // namespace pixlynx::models
