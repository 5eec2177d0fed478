// CQM130SC_YUV: camera model class of the YUV 4:2:2 camera (device type 15).
//
// The sensor delivers two bytes a pixel, Y0 Cr Y1 Cb a pair (models/Yuv422.h), so its frames
// are converted from YUV in place of the 16-bit reduction and demosaic of CQMNewChip. Its
// settings travel in the settings image with the line length in bytes and a global gain 0..7 in
// the gain-code byte; its EEPROM is read and written whole in the camera, without a cache.
#pragma once

#include "models/CQMNewChip.h"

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

    // Repairs the YUV frame in place and converts it into rgb by the flip mode (width and height
    // swap for modes 4 and 5); false, with nothing converted, for a size or mode it cannot take.
    virtual bool ConvertYuvFrame(int& width, int& height, BYTE* rgb, BYTE* yuv, int flipMode);

private:
    int WriteEepromWhole(const BYTE* data);
    // The chroma step on every second call while the white balance runs: the gain bytes moved
    // towards neutral chroma, the settings re-sent when they changed, the callback told.
    void RunChromaWhiteBalance(BYTE* yuv, int width, int height);
    // Flat field, conversion and the picture steps of a YUV frame into rgb; width and height as
    // the picture has them. False when the frame cannot be converted.
    bool YuvToPicture(BYTE* yuv, int& width, int& height, BYTE* rgb);
    void PictureSteps(BYTE* rgb, int width, int height);

    int m_nChromaCalls = 0;
};
