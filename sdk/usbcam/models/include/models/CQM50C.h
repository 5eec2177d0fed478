// CQM50C: camera model class of the camera that halves a double-size sensor window (device
// type 21).
//
// The camera reads a sensor window twice the size of the picture (2 w rounded down to a
// multiple of 8, 2 h rounded down to an even number) and every converted frame is halved 2:1,
// so the host, the display and the callbacks see a quarter of the pixels: GetImageSize and the
// display bitmap report half the frame. The class has its own capture thread (the grab worker),
// display step and frame fetch, a flat-field calibration over a band of rows written to the
// device type's "qm.lvf" file, and no EEPROM.
//
// Threads: the grab worker is the capture thread. It holds the frame lock while the display step
// runs, and GetFrame takes the same lock to copy the live frame; the flat-field table belongs to
// the display step and the calibration, both on that thread.
#pragma once

#include "models/CQM500cfDevice.h"

class CQM50C : public CQM500cfDevice {
public:
    static constexpr int kMaxHBlank = 1100;
    static constexpr int kHBlankOffset = 100;
    static constexpr int kDisplayIntervalMs = 10;

    CQM50C();
    ~CQM50C() override;

    int Initialize(LPCWSTR appName, int* cameraIndex, CapInfo* info, HANDLE* handle) override;
    // The requested size is the picture; the sensor window is twice that. -1 for a window of no
    // size or one past the sensor.
    int SetCapInfo(HANDLE hDevice, CapInfo* info) override;
    // Stores min(max(value, 0), 1100) + 100 and re-sends the settings; 0.
    int SetHBlank(int value) override;
    int GetImageSize(int* width, int* height) override;
    // The display bitmap of half the frame.
    int SetDisplayWindow(int width, int height, int bitCount, HWND window) override;
    void DisplayFrame(BYTE* frame, int width, int height, int reserved) override;
    // Heights that are multiples of 8: the family root's conversion; other heights the fast 2 x 2
    // demosaic (colour modes 0, 1, 2 and 5) or the raw bytes (3 and 4).
    int RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast, int reserved) override;
    // The calibration band: -1 unless 0 <= top < bottom <= half the sensor height; then the
    // frame rows 2 top to 2 bottom; 0.
    int SetLightAVGTopButton(int top, int bottom) override;
    // The flat-field calibration of the band of the frame (capture thread).
    void CalibrateLightAvg(int width, int height, const BYTE* raw);

    // No EEPROM: 10.
    int EEProm_Set(const BYTE* data) override;
    int EEProm_Get(BYTE* data) override;
    int EEProm_SetByte(int offset, int count, const BYTE* data) override;
    int EEProm_GetByte(int offset, int count, BYTE* data) override;
    int EEProm_Set_Test(const BYTE* data) override;
    int EEProm_Get_Test(BYTE* data) override;

    // Whether the grab worker takes a frame of this many bytes from the driver: not an empty
    // one, nor one longer than the sensor at two bytes a sample.
    bool TakesFrameLength(long long bytes) const;
    int BandTop() const { return m_nBandTop; }
    int BandBottom() const { return m_nBandBottom; }

protected:
    void CaptureLoop(int generation, DWORD started) override;
    // The frame fetch of the halved picture: the live one, 13 when none came within 200 tries
    // of 5 ms; or the driver's, the raw frame halved (8-bit) for the caller.
    int GetFrameLive() override;
    int GetFrameDirect(BYTE** rawFrame, int convert) override;
    // The display step's crop over the halved picture it holds.
    RECT DisplaySource(int width, int height) const override;

    // The display step's raw steps, conversion, halving and picture steps into rgb; the halved
    // picture's size (before any turn) in width and height.
    void ConvertHalved(BYTE* raw, int& width, int& height, BYTE* rgb, bool display);

private:
    // The crop window, set in frame pixels, over the halved picture: every value halved, so the
    // crop shows half the window, as GetImageSize reports.
    pixlynx::pipeline::CropWindow HalvedCropWindow() const;
    void RawSteps(BYTE* raw, int& width, int& height, bool display);
    void PictureSteps(BYTE* rgb, int width, int height);
    // A window width wide: the buffers for it at the sensor height (under the frame lock, the
    // capture stopped, while capture runs; else with the ring, with ring-at-current-size, first).
    // kOk or the resize's failure.
    int ResizeWindow(int width, bool running);

    // The calibration band in frame rows (top inclusive, bottom exclusive).
    int m_nBandTop = 0;
    int m_nBandBottom = 0;
};
