// CQM500P_Device: capture settings with binning, the raw-to-RGB dispatch, exposure conversion
// and the operations this camera does not have.
#include "models/CQM500P_Device.h"

#include "models/ExposureConversions.h"
#include "models/FpgaCoreBodies.h"

#include "pipeline/BayerCorrections.h"
#include "pipeline/BayerInterpolation.h"
#include "pipeline/ToneCurves.h"
#include "pipeline/ToneMap.h"

#include <algorithm>
#include <cstring>

using namespace pixlynx::device;
namespace models = pixlynx::models;
namespace pipeline = pixlynx::pipeline;

namespace {

constexpr int kDarkFloor = 300;
constexpr int kUnbinnedWidth = 640;
constexpr int kFilterContrast = 16;

using Variant = void (*)(int, int, BYTE*, const BYTE*);

// The interpolation of each colour mode 0 to 3 by flip mode 0 to 3.
constexpr Variant kVariants[4][4] = {
    {pipeline::InterpolateBayer11, pipeline::InterpolateBayer10, pipeline::InterpolateBayer9,
     pipeline::InterpolateBayer8},
    {pipeline::InterpolateBayer11, pipeline::InterpolateBayer10, pipeline::InterpolateBayer9,
     pipeline::InterpolateBayer8},
    {pipeline::InterpolateBayer7, pipeline::InterpolateBayer5, pipeline::InterpolateBayer6,
     pipeline::InterpolateBayer4},
    {pipeline::InterpolateBayer3, pipeline::InterpolateBayer1, pipeline::InterpolateBayer2,
     pipeline::InterpolateBayer0},
};

// Widening the width before the products keeps the offset of a large picture from wrapping in int.
BYTE* Row(BYTE* picture, int width, int bytesPerPixel, int row)
{
    return picture + static_cast<size_t>(width) * bytesPerPixel * static_cast<size_t>(row);
}

void CopyRow(BYTE* picture, int width, int bytesPerPixel, int to, int from)
{
    std::memcpy(Row(picture, width, bytesPerPixel, to), Row(picture, width, bytesPerPixel, from),
                static_cast<size_t>(width) * bytesPerPixel);
}

// Overwrites the first count pixels of each row with the pixel at index count, so a row must be at
// least count + 1 pixels wide. The callers check that.
void CopyLeadingPixels(BYTE* picture, int width, int height, int bytesPerPixel, int count)
{
    for (int y = 0; y < height; ++y) {
        BYTE* row = Row(picture, width, bytesPerPixel, y);
        for (int x = 0; x < count; ++x) {
            std::memcpy(row + x * bytesPerPixel, row + count * bytesPerPixel,
                        static_cast<size_t>(bytesPerPixel));
        }
    }
}

// The edges the interpolations may leave unset repeat their nearest computed neighbours: rows
// 0 and 1 repeat row 2, rows h-2 and h-1 row h-3, pixels 0 to 2 of every row pixel 3.
void FillEdges(BYTE* picture, int width, int height, int bytesPerPixel, bool rows)
{
    // Pixel 3 and rows 2 and h-3 must exist as sources. At the smallest height, 5, row h-3 is row
    // 2 itself, so rows 0, 1, 3 and 4 all repeat row 2.
    if (width < 4 || height < 5) {
        return;
    }
    if (rows) {
        CopyRow(picture, width, bytesPerPixel, 0, 2);
        CopyRow(picture, width, bytesPerPixel, 1, 2);
        CopyRow(picture, width, bytesPerPixel, height - 2, height - 3);
        CopyRow(picture, width, bytesPerPixel, height - 1, height - 3);
    }
    CopyLeadingPixels(picture, width, height, bytesPerPixel, 3);
}

} // namespace

CQM500P_Device::CQM500P_Device() : BinningModel(kUnbinnedWidth)
{
    m_Exposure.SetDarkFloor(kDarkFloor, kDarkFloor);
    m_nMirrorLeft = 1;
    m_nMirrorRight = 1;
}

CQM500P_Device::~CQM500P_Device() = default;

int CQM500P_Device::GetIO(BYTE* state)
{
    return models::FpgaCoreGetIO(state);
}

int CQM500P_Device::SoftTrigger()
{
    return models::FpgaCoreSoftTrigger(*this);
}

// The four EEPROM operations here refuse without reading their arguments or sending a command. A
// buffer passed for reading is left as it was.
int CQM500P_Device::EEProm_Set(const BYTE* /*data*/)
{
    return kNotSupported;
}

int CQM500P_Device::EEProm_Get(BYTE* /*data*/)
{
    return kNotSupported;
}

int CQM500P_Device::EEProm_SetByte(int /*offset*/, int /*count*/, const BYTE* /*data*/)
{
    return kNotSupported;
}

int CQM500P_Device::EEProm_GetByte(int /*offset*/, int /*count*/, BYTE* /*data*/)
{
    return kNotSupported;
}

int CQM500P_Device::Write_Register(const WORD* /*registers*/, const WORD* /*values*/, int /*count*/,
                                   int /*flag*/)
{
    return kNotSupported;
}

// The blanking setters change no member and send nothing, so a refused call leaves the timing as
// it was.
int CQM500P_Device::SetHBlank(int /*value*/)
{
    return kNotSupported;
}

int CQM500P_Device::SetVBlank(int /*value*/)
{
    return kNotSupported;
}

int CQM500P_Device::SetSpeedMode(int /*mode*/)
{
    return kNotSupported;
}

int CQM500P_Device::SetExpouseDelayTime(int /*value*/)
{
    return kNotSupported;
}

int CQM500P_Device::SetSensorRdMode(int /*mode*/)
{
    return kNotSupported;
}

// Both exposure conversions take the current output width, so a result holds only for the window
// in force and has to be worked out again after a width change.
int CQM500P_Device::ExposureFromTime(int microseconds)
{
    return models::Qm500pExposureFromTime(microseconds, m_nOutWidth);
}

int CQM500P_Device::ExposureToTime(int lines)
{
    return models::Qm500pExposureToTime(lines, m_nOutWidth);
}

// Limits the request to the sensor, lets zoom mode 1 adjust it for binning, and then either
// applies the window in place or goes through a restart. The restart is needed only when capture
// is running and the output size differs.
int CQM500P_Device::SetCapInfo(HANDLE /*hDevice*/, CapInfo* info)
{
    if (info == nullptr) {
        return kBadArgument;
    }
    if (!HasBuffers()) {
        return kNoMemory;
    }
    // Working from a copy keeps the caller's values steady even if info points at m_CapInfo, whose
    // exposure is written at the end.
    const CapInfo record = *info;
    // The comparison is made on unsigned values, so a huge request is cut to the sensor limit
    // before it is narrowed to int. With a limit of 2592, a request of 3000 becomes 2592.
    const int requestedWidth = static_cast<int>(std::min<DWORD>(record.Width, m_nMaxWidth));
    const int requestedHeight = static_cast<int>(std::min<DWORD>(record.Height, m_nMaxHeight));
    BYTE flags = CallerFlags(record);
    int width = requestedWidth;
    int height = requestedHeight;
    // Binning may change the output size and the flags, but the requested size stays in its own
    // variables and is what TakeRecord receives.
    if (m_nZoomMode == 1) {
        BinnedWindow(&width, &height, &flags);
    }
    // A window that gives no frame is refused before anything changes.
    if (width <= 0 || height <= 0) {
        return kBadArgument;
    }
    CapInfo next = TakeRecord(record, flags, requestedWidth, requestedHeight);

    const bool sizeChanged = width != m_nOutWidth || height != m_nOutHeight;
    int result = kOk;
    if (!m_bCapturing || !sizeChanged) {
        if (sizeChanged) {
            // The buffers have to fit the new size before the window is applied. If resizing
            // fails, ApplyWindow is not reached and the new settings are not sent.
            if (int resized = ResizeForOutput(width, height); resized != kOk) {
                return resized;
            }
        }
        ApplyWindow(record, next, width, height);
    } else {
        next.Width = static_cast<DWORD>(width);
        next.Height = static_cast<DWORD>(height);
        result = RestartWithOutputSize(record, next, width, height);
    }
    // The caller's exposure is what GetCapInfo reports; the sensor got the limited one.
    if (m_nExposureUnit == 0) {
        m_CapInfo.Exposure = record.Exposure;
    }
    return result;
}

// The output size is stored first because this class's exposure conversions read m_nOutWidth. The
// exposure is then filled into next, and only the finished record is applied.
void CQM500P_Device::ApplyWindow(const CapInfo& record, CapInfo next, int width, int height)
{
    next.Buffer = record.Buffer;
    StoreOutputSize(width, height);
    next.Width = static_cast<DWORD>(width);
    next.Height = static_cast<DWORD>(height);
    SetExposureFor(record.Exposure, &next);
    ApplyCaptureSettings(next);
}

// Mode 5 shares the table row of mode 0, and a flip mode outside 0 to 3 counts as 0. Mode 2 with
// flip 1, for example, picks InterpolateBayer5. Mode 4 has no row in the table, so it must be
// handled before this call, as RawToRgb does.
void CQM500P_Device::InterpolateForMode(int mode, int width, int height, BYTE* rgb,
                                        const BYTE* raw) const
{
    const int flip = m_nFlipMode >= 0 && m_nFlipMode <= 3 ? m_nFlipMode : 0;
    const int row = mode == 5 ? 0 : mode;
    kVariants[row][flip](width, height, rgb, raw);
}

// Filters the raw frame in place, interpolates it by colour and flip mode, and then fills the
// edges. The raw buffer is changed on the way, so a caller that needs the original must keep its
// own copy.
int CQM500P_Device::RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast,
                             int /*reserved*/)
{
    if (rgb == nullptr || raw == nullptr || width <= 0 || height <= 0) {
        return kBadArgument;
    }
    const int mode = m_nColorMode;
    // A mode outside 0 to 5 counts as success but leaves rgb unwritten.
    if (mode < 0 || mode > 5) {
        return kOk;
    }
    // Mode 4 passes the samples through at one byte per pixel, without filter, interpolation or
    // edge fill.
    if (mode == 4) {
        std::memcpy(rgb, raw, static_cast<size_t>(width) * static_cast<size_t>(height));
        return kOk;
    }
    pipeline::ApplyBayerFilter(width, height, raw, rgb, contrast, m_nBayerFilter.load(),
                               m_BayerSettings);
    const bool balancing = m_bAWBRunning.load() != 0;
    // The tone map writes to rgb, which serves as scratch space here. The result is copied back
    // because the interpolation reads from raw. Both this step and the later chroma boost are left
    // out while the white balance runs.
    if (mode == 1 && !balancing) {
        pipeline::ToneMapRaw(raw, rgb, width, height);
        std::memcpy(raw, rgb, static_cast<size_t>(width) * static_cast<size_t>(height));
    }
    InterpolateForMode(mode, width, height, rgb, raw);
    // Mode 3 is treated as one byte per pixel and the other interpolated modes as three, so a
    // 640-pixel row spans 640 or 1920 bytes in the edge fill.
    const int bytesPerPixel = mode == 3 ? 1 : 3;
    // In mode 1 with a flip, the top and bottom rows are left as interpolated; the left pixels are
    // filled in every case.
    FillEdges(rgb, width, height, bytesPerPixel, mode != 1 || m_nFlipMode == 0);
    if (mode == 1 && !balancing) {
        pipeline::BoostChroma(rgb, width, height);
    }
    return kOk;
}

// Unlike RawToRgb, this takes height before width and ignores the colour and flip modes: the
// variant and the filter contrast are fixed.
int CQM500P_Device::RawFrameToRgb(int height, int width, int /*reserved1*/, int /*reserved2*/,
                                  BYTE* raw, BYTE* rgb)
{
    if (raw == nullptr || rgb == nullptr) {
        return kBadArgument;
    }
    pipeline::ApplyBayerFilter(width, height, raw, rgb, kFilterContrast, m_nBayerFilter.load(),
                               m_BayerSettings);
    pipeline::InterpolateBayer7(width, height, rgb, raw);
    // Row 4 and pixel 2 are the copy sources, so smaller pictures skip the fill. Four rows are
    // replaced at the top here, against two in FillEdges.
    if (width >= 3 && height >= 6) {
        for (int y = 0; y < 4; ++y) {
            CopyRow(rgb, width, 3, y, 4);
        }
        CopyRow(rgb, width, 3, height - 2, height - 3);
        // Row h-2 has just been filled from row h-3, so both bottom rows end up repeating h-3. The
        // order of the two copies matters.
        CopyRow(rgb, width, 3, height - 1, height - 2);
        CopyLeadingPixels(rgb, width, height, 3, 2);
    }
    return kOk;
}

// The number is passed by address so that the shared saving step can update this camera's own
// count.
void CQM500P_Device::SaveSnapshot()
{
    SaveArmedSnapshot(&m_nSnapshotNumber);
}
