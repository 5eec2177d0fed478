// CQMNewChip: camera model class of the 16-bit sensor camera (device type 9), base of the YUV
// camera.
//
// Two bytes a sample, gains 50..63, an exposure conversion at 24 MHz over a line of output
// width + 708, and the 16-bit cameras' buffer resize. At open it allocates, besides the buffers,
// an auto-exposure buffer of two bytes a pixel and the radial weights and flat-field table of the
// 16-bit cameras (every entry 64, then the device type's "qm.lvf").
//
// Its capture settings travel in the control template (height, line length in bytes, offsets,
// a 32-bit exposure, gains and flags in bytes 16-43). Both frame paths reduce each 16-bit frame
// to 8 bits first (the high byte of every sample, or the low byte once SetSourceFormat set the
// selector), then run the model's own steps.
#pragma once

#include "device/CBaseDevice.h"
#include "models/SixteenBitBuffers.h"
#include "models/SixteenBitReduction.h"

#include <atomic>
#include <optional>
#include <string>

struct PixusbFrameAddress;

class CQMNewChip : public CBaseDevice {
public:
    CQMNewChip();
    ~CQMNewChip() override;

    int AllocFrameBuffers() override;
    int ResizeFrameBuffers(int width, int height) override;
    // Keeps the caller's value; a non-null one selects the low byte of every sample. 0.
    int SetSourceFormat(void* format) override;
    // The settings in the control template, sent with code 14: gain byte 1 within 50..63 (the
    // other two follow it outside colour mode 1), offsets within the sensor (centred with the
    // off-centre flag).
    void ApplyCaptureSettings(CapInfo info) override;
    int ExposureFromTime(int microseconds) override;
    int ExposureToTime(int lines) override;
    int SetSpeedMode(int mode) override;
    int SetExpouseDelayTime(int value) override;
    int SetSensorRdMode(int mode) override;
    int SetHBlank(int value) override;
    int SetVBlank(int value) override;
    int Write_Register(const WORD* registers, const WORD* values, int count, int flag) override;

    // One frame: 1 null handle, 6 null buffer, 10 trigger mode, 32 fast capture not armed, 13 no
    // whole frame in 200 tries 5 ms apart (the stream started for the request is stopped again).
    // While the view runs, the displayed picture is copied (after at most a second of waiting
    // for a new one). A frame of the driver goes to *rawFrame, which must hold 2 x width x
    // height bytes: the 16-bit frame, then its 8-bit reduction over the first width x height
    // bytes, which the model's steps change in place; convert makes the picture in the output
    // buffer.
    int GetFrame(HANDLE hDevice, BYTE** rawFrame, int convert) override;
    // The display step of one captured 16-bit frame, reduced in place.
    void DisplayFrame(BYTE* frame, int width, int height, int reserved) override;

    void* SourceFormat() const { return m_pSourceFormat.load(); }
    pixlynx::models::SampleByte KeptByte() const;
    // The radial weights and the flat-field table built at open.
    const pixlynx::models::SixteenBitTables& Tables() const { return m_Tables; }

protected:
    pixlynx::models::SixteenBitLayout BufferLayout();
    // The flat-field file read at open: "<type>_qm.lvf" in the host program's folder.
    virtual std::wstring FlatFieldFile() const;
    // A stream start keeps the frame length the stream delivers.
    DWORD ControlStream(int kind, int value, int a, int b) override;
    // The driver's get-frame and release requests of a frame request (RequestFrame's codes); a
    // delivered frame's length in *bytes.
    virtual int RequestDriverFrame(PixusbFrameAddress* reply, DWORD* bytes);
    virtual void ReleaseDriverFrame(const PixusbFrameAddress& reply);

    pixlynx::models::SixteenBitTables m_Tables;
    pixlynx::device::DeviceBuffer m_ExtraBuffer;
    std::atomic<void*> m_pSourceFormat{nullptr};
    std::atomic<DWORD> m_nStreamFrameBytes{0};

    // A frame request up to the driver's frame: the refusals, the view's picture while the view
    // runs, the software trigger or the stream of a one-off request, and up to 200 tries for a
    // whole frame, whose 2 x width x height bytes go to *rawFrame. No value when *reply holds the
    // frame to work on and release; else the request's code.
    std::optional<int> FetchFrame(HANDLE hDevice, BYTE** rawFrame, PixusbFrameAddress* reply);
    // The displayed picture copied into the output buffer for a request while the view runs.
    int CopyViewFrame();
    // Up to 200 tries for a frame of at least 2 x width x height bytes and at most the sensor's;
    // a frame outside these is released and fetched again. False when none came.
    bool WaitWholeFrame(PixusbFrameAddress* reply, int width, int height);

private:
    // Bad pixels, white-balance statistics (display only), gamma, flat field and rotation on
    // the 8-bit frame; width and height follow the rotation.
    void RawSteps(BYTE* raw, int& width, int& height, bool display);
    // Brightness, contrast, the Bayer corrections and the conversion into rgb.
    void ToPicture(BYTE* raw, int width, int height, BYTE* rgb);
    // The plane filter and the stripe offsets on a picture.
    void PlaneSteps(BYTE* rgb, int width, int height);
};
