// CQMNewChip: camera model class of the 16-bit sensor camera (device type 9), base of the YUV
// camera.
//
// Two bytes a sample, gains 50..63, an exposure conversion at 24 MHz over a line of output
// width + 708, and the 16-bit cameras' buffer resize. At open it allocates, besides the buffers,
// an auto-exposure buffer of two bytes a pixel and the radial weights and flat-field table of the
// 16-bit cameras (every entry 64, then the device type's "qm.lvf").
#pragma once

#include "device/CBaseDevice.h"
#include "models/SixteenBitBuffers.h"

class CQMNewChip : public CBaseDevice {
public:
    CQMNewChip();
    ~CQMNewChip() override;

    int AllocFrameBuffers() override;
    int ResizeFrameBuffers(int width, int height) override;
    // Keeps the caller's format pointer; 0.
    int SetSourceFormat(void* format) override;
    int ExposureFromTime(int microseconds) override;
    int ExposureToTime(int lines) override;
    int SetSpeedMode(int mode) override;
    int SetExpouseDelayTime(int value) override;
    int SetSensorRdMode(int mode) override;

    void* SourceFormat() const { return m_pSourceFormat; }
    // The radial weights and the flat-field table built at open.
    const pixlynx::models::SixteenBitTables& Tables() const { return m_Tables; }

protected:
    pixlynx::models::SixteenBitLayout BufferLayout();

    pixlynx::models::SixteenBitTables m_Tables;
    void* m_pSourceFormat = nullptr;
    void* m_pModelData = nullptr;
};
