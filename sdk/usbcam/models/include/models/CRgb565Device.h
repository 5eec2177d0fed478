// CRgb565Device: what the two RGB565 camera classes share: 16-bit samples, the extra buffer, the
// frame buffers of the 16-bit cameras (models/SixteenBitBuffers.h) and the sending of their
// settings record.
#pragma once

#include "device/CBaseDevice.h"
#include "models/SensorGain.h"
#include "models/SixteenBitBuffers.h"
#include "protocol/Sensor36Record.h"

class CRgb565Device : public CBaseDevice {
public:
    ~CRgb565Device() override;

    int AllocFrameBuffers() override;
    int ResizeFrameBuffers(int width, int height) override;

    // The settings record as last sent.
    const pixlynx::protocol::Sensor36Record& Record() const { return m_Record; }

protected:
    // frameCopyBytesPerPixel: the size of the frame copy at open.
    explicit CRgb565Device(int frameCopyBytesPerPixel);

    pixlynx::models::SixteenBitLayout BufferLayout();

    // Stores info as the current settings and sends its record with gain and the record's
    // register pairs (models/Rgb565Settings.h). The caller holds the command lock.
    void SendRecord(const CapInfo& info, const pixlynx::models::GainBytes& gain);

    pixlynx::device::DeviceBuffer m_ExtraBuffer;
    pixlynx::protocol::Sensor36Record m_Record{};

private:
    int m_nFrameCopyBytesPerPixel;
};
