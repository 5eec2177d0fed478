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

    // One frame converted to BGR into the frame copy; the caller's buffer receives the frame's
    // width x height x 2 bytes on the driver path. 1 null handle, 6 null buffer, 10 trigger mode,
    // 32 fast capture not armed, 13 after 200 missed requests 5 ms apart, else 0. While the
    // view runs, the displayed frame is copied instead (-1 when none came within a second).
    int GetFrame(HANDLE hDevice, BYTE** rawFrame, int convert) override;
    // The display step of one captured frame (capture thread): the frame converted to BGR into
    // the display buffer, the model's steps on it, then crop, frame callback, drawing and
    // recording. A frame shorter than the window is dropped.
    void DisplayFrame(BYTE* frame, int width, int height, int reserved) override;

    // The settings record as last sent.
    const pixlynx::protocol::Sensor36Record& Record() const { return m_Record; }
    // The radial weights and the flat-field table built at open.
    const pixlynx::models::SixteenBitTables& Tables() const { return m_Tables; }

protected:
    // Which entries of the flat-field table start at 64 (1.0): all of them, or the first
    // (maximum width + 1) x maximum height, the rest 0.
    enum class NeutralGains { WholeTable, SensorArea };

    // frameCopyBytesPerPixel: the size of the frame copy at open, and the flat-field entries a
    // pixel of the sensor.
    CRgb565Device(int frameCopyBytesPerPixel, NeutralGains neutral);

    pixlynx::models::SixteenBitLayout BufferLayout();
    pixlynx::models::FlatFieldPlan FlatFieldAtOpen() const;

    // Stores info as the current settings and sends its record with gain and the record's
    // register pairs (models/Rgb565Settings.h). The caller holds the command lock.
    void SendRecord(const CapInfo& info, const pixlynx::models::GainBytes& gain);

    // The model's steps on the converted frame copy of a frame request.
    virtual void FinishFrame(int width, int height) = 0;
    // The model's steps on the converted display picture.
    virtual void FinishDisplayPicture(int width, int height) = 0;

    pixlynx::device::DeviceBuffer m_ExtraBuffer;
    pixlynx::protocol::Sensor36Record m_Record{};
    pixlynx::models::SixteenBitTables m_Tables;

private:
    int CopyDisplayedFrame();
    int FetchFrame(BYTE* caller);

    int m_nFrameCopyBytesPerPixel;
    NeutralGains m_NeutralGains;
};
