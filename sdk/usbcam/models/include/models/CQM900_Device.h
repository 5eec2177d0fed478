// CQM900_Device: camera model class of the 900 camera (device type 7).
//
// The camera's firmware reads the 3488 x 2560 sensor out at one of three fixed resolutions and
// takes no sensor registers: every setting travels in the model's own command block
// (protocol/Qm900Block.h), which the object keeps and sends whole, with the current output size,
// on every send. Bin mode 1 halves the requested size, except that a requested width of 872
// keeps its height (models/BinningModel.h). The model has its own exposure arithmetic, its own edge
// fill after the interpolation (models/Qm900EdgeFill.h), and numbers its triggered snapshots with
// one counter shared by all its cameras. The EEPROM, register, blanking, speed, delay and read-out
// operations answer 10.
#pragma once

#include "models/BinningModel.h"
#include "models/UnsupportedOperations.h"

#include "protocol/Qm900Block.h"

#include <atomic>

class CQM900_Device
    : public pixlynx::models::BinningModel<pixlynx::models::WithoutSensorAccess<CBaseDevice>> {
public:
    CQM900_Device();

    // The command channel over the model's block: byte 0 becomes the run state (255 sends 0),
    // the code is ignored. Type 4 sends the caller's block when one is given, else the model's;
    // type 3 sends the caller's block with code 255, else the model's, and reads the reply into
    // buffer (0, nothing sent, for a null buffer or a size below 1); other types type - 4.
    int SendCommand(int type, int runState, int code, BYTE* buffer, int size) override;
    // Gains limited to 8..95 (and, outside colour mode 1, one byte for all three: 63 from 64 on),
    // an exposure of at least 2, the resolution code of the size; sent as command 0, twice on the
    // first apply after opening.
    void ApplyCaptureSettings(CapInfo info) override;
    // -1 for a null record or a requested size outside the sensor, 19 without buffers; nothing
    // changes then.
    int SetCapInfo(HANDLE hDevice, CapInfo* info) override;
    int GetIO(BYTE* state) override;
    int SoftTrigger() override;
    int ExposureFromTime(int microseconds) override;
    int ExposureToTime(int lines) override;
    int RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast, int reserved) override;
    // The triggered snapshot "<prefix>%05d" numbered by the model's counter, from 0.
    void SaveSnapshot() override;
    // The stop command, the ring, the settings twice and the view back.
    int OnDeviceArrived(const std::wstring& instanceId, const std::wstring& path) override;
    // A frame larger than the frame buffers is dropped.
    void DisplayFrame(BYTE* frame, int width, int height, int reserved) override;

protected:
    // In microseconds mode the new exposure goes out with the old output size first.
    void BeforeNewOutputSize(const CapInfo& record, const CapInfo& next) override;

    pixlynx::protocol::Qm900Block m_Block;

private:
    bool FitsBuffers(int width, int height) const;
};
