// CQM130SC_YUV: camera model class of the YUV 4:2:2 camera (device type 15).
//
// The sensor delivers two bytes a pixel, Y0 Cr Y1 Cb a pair (models/Yuv422.h), so its frames
// are converted from YUV in place of the 16-bit reduction and demosaic of CQMNewChip. Its
// settings travel in the settings image with the line length in bytes and a global gain 0..7 in
// the gain-code byte; its EEPROM is read and written whole in the camera, without a cache.
#pragma once

#include "models/CQMNewChip.h"

#include <atomic>

class CQM130SC_YUV : public CQMNewChip {
public:
    CQM130SC_YUV();

    // The settings image: the three gain bytes all the record's first (within 1..127), the line
    // length of width x 2 bytes, the exposure's low 16 bits, the window as in the base.
    void ApplyCaptureSettings(CapInfo info) override;
    // The gain-code byte := value within 0..7, then the settings are applied. 0.
    int SetGolbalGain(int value) override;
    // *value := the gain-code byte; 1 for a null pointer.
    int GetGolbalGain(int* value) override;
    // Stored without limits (settings-image bytes 48-49 and 50-51) and applied.
    int SetHBlank(int value) override;
    int SetVBlank(int value) override;
    int Write_Register(const WORD* registers, const WORD* values, int count, int flag) override;

    // Modes 1 and 4 (the per-channel gains and the Bayer view): 10. Otherwise, with the capture
    // paused: 24 bits for modes 0, 2 and 5, 8 for mode 3; mode 5 on a colour camera turns the
    // colour-mode-5 flag on, any other off; the display resized (its result).
    int SetParamColor(int mode) override;

    // The 240 user bytes in the camera's four 60-byte blocks, read or written every time (no
    // cache, no waits); 10 in trigger mode, -1 for a range outside the block or a failed read.
    int EEProm_Set(const BYTE* data) override;
    int EEProm_Get(BYTE* data) override;
    int EEProm_SetByte(int offset, int count, const BYTE* data) override;
    int EEProm_GetByte(int offset, int count, BYTE* data) override;

    // One frame: the refusals and waits of CQMNewChip's request; the caller's buffer takes the
    // YUV frame (2 x width x height bytes), the output buffer its picture.
    int GetFrame(HANDLE hDevice, BYTE** rawFrame, int convert) override;
    // The display step of one YUV frame of the ring.
    void DisplayFrame(BYTE* frame, int width, int height, int reserved) override;
    // The chroma white balance on a YUV frame, on every second call: the gain bytes moved towards
    // neutral chroma (the settings re-sent when they changed), the mark drawn with the mark flag,
    // the callback told (red high and green low, blue high and the exposure's low 16 bits).
    void RunAutoWhiteBalance(int width, int height, BYTE* yuv) override;

    // Repairs the YUV frame in place and converts it into rgb by the flip mode (width and height
    // swap for modes 4 and 5), then the picture's colour steps: with the white balance on, one
    // statistics pass over the picture (unless the display step's chroma balance still runs),
    // which ends it; the colour gain tables; with the white balance off the diagonal damping and
    // (HDR or colour mode 5) the tone step over the picture's bytes; the filter of the
    // colour-adjust setting; the grey of colour modes 2 and 3. False, with nothing converted,
    // for a size or mode it cannot take.
    virtual bool ConvertYuvFrame(int& width, int& height, BYTE* rgb, BYTE* yuv, int flipMode);

    // The software white balance on the converted picture: each channel's table scales its mean
    // over the region (all coordinates 1 or more) or the whole picture to the largest of the
    // three means.
    void ComputeRegionStatistics(const BYTE* rgb, int width, int height) override;
    // The region AE step on a YUV frame of width pixels: the brightness is 10 x the mean of the
    // first luma of each pair over the window, the band the AE level's, the mark the YUV mark;
    // no light-period rounding and no region reset at the end.
    bool AutoExposureRegionStep(int width, int height, BYTE* yuv, bool mark, int limit) override;
    // The Bayer AE step on a YUV frame on every fourth call, measured as the region step; an
    // exposure of -1 from the step's computation switches the AE off; no light-period rounding.
    bool AutoExposureBayerStep(int width, int height, BYTE* yuv, int limit);

    // The lost camera back at path: its handle, its frame ring (at the current size with
    // ring-at-current-size, else the sensor's), a pause of 100 ms, the settings and the capture
    // restarted when it ran. 0, -1 not lost or another instance id, 3 the open failed.
    int OnDeviceArrived(const std::wstring& instanceId, const std::wstring& path) override;

private:
    int WriteEepromWhole(const BYTE* data);
    // Flat field, conversion and the picture steps of a YUV frame into rgb; width and height as
    // the picture has them. False when the frame cannot be converted.
    bool YuvToPicture(BYTE* yuv, int& width, int& height, BYTE* rgb);
    // Contrast, gamma and saturation on the converted picture.
    void PictureSteps(BYTE* rgb, int width, int height);
    // ConvertYuvFrame's steps after the conversion.
    void PictureColourSteps(BYTE* rgb, int width, int height);

    int m_nChromaCalls = 0;
    int m_nBayerStepCalls = 0;
    // While the chroma balance of the display step runs, the picture's statistics pass waits for
    // the frame it finds balanced (set by the display step; a direct request reads it).
    std::atomic<bool> m_bChromaBalancing{false};
};
