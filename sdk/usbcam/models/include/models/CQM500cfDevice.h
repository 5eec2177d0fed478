// CQM500cfDevice: camera model class of the root of the FPGA camera family (device type 6).
//
// Every camera of the family has a sensor whose cells start with green (green, red / blue,
// green), so the class runs the family's Bayer steps (models/FpgaBayerSteps.h) and its own
// conversion: no fast path for short frames, no mono path, and a border fill only in the
// enhanced colour mode. It brings the family's 90-degree rotation, the white-balance statistics
// in its phase, the exposure conversion from the line length, the blanking setters and the
// [MT500C] section of the colour file.
//
// Construction sets the family's sensor defaults (read-out mode 0x4006, blanking 0 and 25),
// the auto exposure's dark floor (300, 300), a right mirror fill of two columns, and reads the
// colour matrix and black offset from [MT500C] into this object's own colour tables.
#pragma once

#include "device/CBaseDevice.h"

#include <optional>

class CQM500cfDevice : public CBaseDevice {
public:
    static constexpr int kReadModeDefault = 0x4006;
    static constexpr int kVBlankDefault = 25;
    static constexpr int kDarkFloor = 300;
    static constexpr int kMirrorRight = 2;
    static constexpr int kMaxHBlank = 4095;
    static constexpr int kMinVBlank = 8;
    static constexpr int kMaxVBlank = 2047;
    // The line length's blanking never counts below this.
    static constexpr int kMinLineBlank = 450;

    CQM500cfDevice();

    // Colour modes 0 and 5: the Bayer filter, then set C for the flip mode (0, 4 and 5 use the
    // flip-0 variant); 1: the filter, unless white balance runs the tone map of raw (copied back),
    // set C, the family's border fill and, unless white balance runs, the chroma boost; 2 and 3:
    // the filter and set B or A; 4: the raw bytes; above 5 nothing. -1 for a null buffer or a
    // non-positive size, else 0. contrast and reserved are not used.
    int RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast, int reserved) override;
    // The Bayer filter, set C for the flip mode (none above 5) and FillFrameEdges, then the
    // saturation step; -1 for a null buffer or a non-positive size.
    int RawFrameToRgb(int height, int width, int reserved1, int reserved2, BYTE* raw,
                      BYTE* rgb) override;
    // The family's form of the turn (pipeline/FrameRotation.h, RotationForm::Fpga).
    void RotateFrame(int& width, int& height, BYTE* rotation, BYTE* raw) override;
    // The software white balance with red at even rows and odd columns.
    void ComputeRegionStatistics(const BYTE* raw, int width, int height) override;
    // Stores the blanking limited to 0..4095; with the exposure held as a time the exposure
    // lines follow the new line length; re-applies the capture settings; 0.
    int SetHBlank(int value) override;
    // Stores the blanking limited to 8..2047 and re-applies the capture settings; 0.
    int SetVBlank(int value) override;
    // lines = time x k / (width + 2 max(H, 450)) rounded, within 1..65535; k = 12, 24 or 48 MHz
    // for speed modes 0, 1 and 2.
    int ExposureFromTime(int microseconds) override;
    // time = lines x (width + 2 max(H, 450)) / k, rounded.
    int ExposureToTime(int lines) override;
    // Section [MT500C] of the colour file; returns the black offset.
    int LoadParamFromIni() override;
    int SaveParamToIni() override;

protected:
    // The sensor, exposure and mirror defaults of the family.
    void SetFamilyDefaults();
    // The flip mode whose interpolation variant and border fill the conversions use: the
    // device's own here.
    virtual int InterpolationFlip() const { return m_nFlipMode; }
    // The start every conversion of the family shares: -1 for a null buffer or a size that is
    // not positive, 0 for a colour mode outside 0..5 (nothing converted) and once mode 4 has
    // copied the raw bytes; none when the mode's conversion is still to run.
    std::optional<int> ConversionStart(int width, int height, BYTE* rgb, const BYTE* raw) const;
    // Whether the colour conversions fill what their interpolation leaves unset: the variant's
    // own pixel and row copies and the enhanced mode's border fill. Without it those pixels keep
    // what the output buffer held.
    virtual bool FillsConversionEdges() const { return true; }
    // Fills, after RawFrameToRgb's interpolation of the flip mode flip, the edges its variant
    // left unset. The family's variants fill their own edges, so nothing here.
    virtual void FillFrameEdges(BYTE* /*rgb*/, int /*width*/, int /*height*/, int /*flip*/) {}

private:
    double LineClocks() const;
    double PixelClockMHz() const;
};
