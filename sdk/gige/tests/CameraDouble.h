// A camera of the tests' own: the camera base (through the default model, with the base's
// stream start) with a geometry, sensor kind, flip mode and type
// id set directly, and driver frames built around raw images, so that the frame path runs
// without a network.
#pragma once

#include "CDefaultCamera.h"

#include "gigenet/ByteOrder.h"
#include "gigenet/GigENetDriver.h"

#include <array>
#include <vector>

namespace netlynx::testing {

class CameraDouble : public CDefaultCamera {
public:
    explicit CameraDouble(int width, int height, CNIC* adapter = nullptr)
        : CDefaultCamera(adapter, Record())
    {
        m_pixelClock = 27.0;
        m_maxWidth = width;
        m_maxHeight = height;
        m_rawWidth = width;
        m_rawHeight = height;
        SetOutputSize(width, height);
        m_frameReadSize = static_cast<DWORD>(width * height) + m_rawMargin;
    }
    int ApplyStartupRegisters() override { return kOk; }
    // The shared stream start and network configuration of the camera base.
    int StartStream() override { return IGigECamera::StartStream(); }
    int IPConfig(int value) override { return IGigECamera::IPConfig(value); }
    int BeforeAddStream() override { return kOk; }

    // The buffers and the display without a window, and the live flag: frames may come.
    void Open()
    {
        AllocBuffers();
        SetupDisplay(nullptr);
        m_live = true;
    }
    void SetKind(int kind)
    {
        m_sensorKind = kind;
        m_algorithm.SetSensorKind(kind);
    }
    void SetFlip(int mode) { m_flipMode = mode; }
    void SetTypeId(DWORD id) { m_typeId = id; }
    void SetClock(double mhz) { m_pixelClock = mhz; }
    void SetOffsets(int horizontal, int vertical)
    {
        m_horizontalOffset = horizontal;
        m_verticalOffset = vertical;
    }
    void SetZoom(int zoom) { m_zoomMode = zoom; }
    void SetOutput(int width, int height)
    {
        SetOutputSize(width, height);
        m_rawWidth = width;
        m_rawHeight = height;
        m_rawFrameBytes = width * height;
    }

    // A driver frame of the camera: the header area (the camera's payload size), then raw.
    std::vector<BYTE> Frame(const std::vector<BYTE>& raw) const
    {
        std::vector<BYTE> frame(PayloadPerPacket(), 0);
        gigenet::StoreBe16(frame.data() + gigenet::FRAME_PORT_OFFSET, StreamPort());
        frame.insert(frame.end(), raw.begin(), raw.end());
        return frame;
    }
    void Push(const std::vector<BYTE>& raw)
    {
        std::vector<BYTE> frame = Frame(raw);
        PushLiveFrame(frame.data(), static_cast<DWORD>(frame.size()));
    }

private:
    static std::array<BYTE, kDiscoveryRecordSize> Record()
    {
        return std::array<BYTE, kDiscoveryRecordSize>{};
    }
};

} // namespace netlynx::testing
