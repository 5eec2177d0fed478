// CQMTEST: camera model class of the test camera (device type 18), the bare FPGA camera of test
// and production set-up.
//
// The camera programs nothing on its own initiative: it always captures the whole sensor, leaves
// the sensor as the camera's firmware has it until the caller writes registers, and writes them
// only as asked, in the pair list (protocol/FpgaBlocks.h: u8 value, u8 register) of command 16.
// Frames are converted with the base's interpolations, the flip modes turned by 180 degrees, and
// displayed and fetched without any image correction. Its EEPROM write also carries a raw
// command block to the camera when the caller's buffer holds the raw-command marker
// (PIXLYNX_RAW_COMMAND_MARKER of pixlynx/Pixlynx.h) at bytes 64-69; the marker guards against a
// buffer passed through by accident, not against a caller.
//
// With stream mode 2 the library neither starts nor stops the driver's stream and runs no
// capture thread: whoever runs the camera streams it, the library only sends the run codes.
//
// Locking: as the core's; the list is built and sent under the command lock.
#pragma once

#include "models/CQM120C_FPGA.h"

#include <cstdint>

class CQMTEST : public CQM120C_FPGA {
public:
    // The register whose writes also store the test switch.
    static constexpr int kTestSwitchRegister = 251;
    // The stream mode in which the library leaves the driver's stream to the camera's user.
    static constexpr int kStreamModeExternal = 2;

    CQMTEST();
    ~CQMTEST() override;

    // The sensor limits, open and prepare (their errors returned) and the stop code; the
    // caller's capture settings are kept but not sent.
    int Initialize(LPCWSTR appName, int* cameraIndex, CapInfo* info, HANDLE* handle) override;
    // The base's capture settings at the sensor's full size, whatever the record asks.
    int SetCapInfo(HANDLE hDevice, CapInfo* info) override;
    // The record's geometry and flags as the list's header, the stored settings, the default
    // block with both codes 0 and then the list.
    void ApplyCaptureSettings(CapInfo info) override;
    // One pair and its copy with the stored geometry and flags, sent without a default block.
    int SetSensorRegister(int reg, int value) override;
    // count pairs (0..9) and the copy of the last, sent as SetSensorRegister sends when flag is
    // set. 10 and nothing sent for a count outside 0..9 or null arrays with pairs; a count of 0
    // reads nothing from the arrays.
    int Write_Register(const WORD* registers, const WORD* values, int count, int flag) override;
    // The raw command block when bytes 64-69 hold the marker (nothing else happens), else the
    // first 40 bytes as the user block, kept as the EEPROM copy. data: 240 bytes.
    int EEProm_Set(const BYTE* data) override;
    int RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast, int reserved) override;
    int StartView(HANDLE hDevice, HWND window, int x, int y, int width, int height) override;
    HANDLE StartCapture(HANDLE hDevice) override;
    int StopCapture(HANDLE hDevice) override;
    void DisplayFrame(BYTE* frame, int width, int height, int reserved) override;
    int SetHBlank(int value) override;
    int SetVBlank(int value) override;
    int SetZoomMode(int mode) override;
    int RestoreGains() override;

    // The last value written to the test-switch register (16 bits).
    int GetTestSwitch() const { return m_nTestSwitch; }
    void SetStreamMode(int mode) { m_nStreamMode = mode; }
    int GetStreamMode() const { return m_nStreamMode; }

protected:
    // A camera back after unplugging is reopened as the core reopens it, without a wait and
    // without programming the sensor again.
    void ReopenSequence() override {}
    int GetFrameDirect(BYTE** rawFrame, int convert) override;
    int GetFrameLive() override;

private:
    // The list with the stored geometry and flags as a command-16 block.
    void SendList();
    void StoreTestSwitch(int reg, int value);
    bool ExternalStream() const { return m_nStreamMode == kStreamModeExternal; }
    // One frame of the driver: 0 with the frame in *reply, 32 fast capture not armed or too many
    // refusals, 13 after three failed attempts.
    int ReadDriverFrame(struct PixusbFrameAddress* reply);

    int m_nTestSwitch = 0;
    int m_nStreamMode = 0;
};
