// Test support of the model classes: a model whose protected state tests may set and read, and
// which records the blocks it sends instead of reaching a camera.
#pragma once

#include "device/CBaseDevice.h"
#include "device/DeviceInterfaces.h"

#include "PipelineDevice.h"

#include "protocol/CameraTypes.h"
#include "usbsim/CameraConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pixlynx::models::test {

namespace protocol = pixlynx::protocol;

using Frame = std::vector<BYTE>;
using pipelinetest::RandomBytes;

// The maker's product id of a device type (its first row); 0 for none.
inline uint16_t ProductOf(int deviceType)
{
    for (const protocol::CameraIdRow& row : protocol::kDeviceTypeRows) {
        if (row.vendorId == protocol::kMakerVendorId && row.value == deviceType) {
            return row.productId;
        }
    }
    return 0;
}

// A simulated camera of the device type.
inline usbsim::CameraConfig ConfigOf(int deviceType)
{
    usbsim::CameraConfig config;
    config.device.vendorId = protocol::kMakerVendorId;
    config.device.productId = ProductOf(deviceType);
    return config;
}

// The interface path of the camera of this instance id; empty when none is listed.
inline std::wstring InterfacePathOf(const std::wstring& instanceId)
{
    std::wstring path;
    for (const auto& entry :
         device::ListCameraInterfaces().value_or(std::vector<device::CameraInterface>{})) {
        if (device::SameInstanceId(entry.instanceId, instanceId)) {
            path = entry.path;
        }
    }
    return path;
}

// The EEPROM, register, blanking, speed, delay and read-out operations all answer 10.
inline void ExpectNoSensorAccess(CBaseDevice& device)
{
    BYTE data[240] = {};
    const WORD words[1] = {0};
    EXPECT_EQ(device.SetHBlank(10), device::kNotSupported);
    EXPECT_EQ(device.SetVBlank(10), device::kNotSupported);
    EXPECT_EQ(device.SetSpeedMode(1), device::kNotSupported);
    EXPECT_EQ(device.SetExpouseDelayTime(1), device::kNotSupported);
    EXPECT_EQ(device.SetSensorRdMode(1), device::kNotSupported);
    EXPECT_EQ(device.Write_Register(words, words, 1, 0), device::kNotSupported);
    EXPECT_EQ(device.EEProm_Set(data), device::kNotSupported);
    EXPECT_EQ(device.EEProm_Get(data), device::kNotSupported);
    EXPECT_EQ(device.EEProm_SetByte(0, 1, data), device::kNotSupported);
    EXPECT_EQ(device.EEProm_GetByte(0, 1, data), device::kNotSupported);
}

template <class Model>
class Exposed : public Model {
public:
    using Model::m_bAWBRunning;
    using Model::m_CapInfo;
    using Model::m_nColorMode;
    using Model::m_nExposureTime;
    using Model::m_nExposureUnit;
    using Model::m_nFlipMode;
    using Model::m_nHBlank;
    using Model::m_nMirrorRight;
    using Model::m_nOutWidth;
    using Model::m_nReadModeDefault;
    using Model::m_nVBlank;
    using Model::m_nVBlankDefault;
    using Model::m_Template;

    // Every send-only block (the template when none is given) is recorded after the base
    // operation set the template's fields; no camera is open, so nothing reaches one.
    int SendCommand(int type, int runState, int code, BYTE* buffer, int size) override
    {
        Model::SendCommand(type, runState, code, buffer, size);
        if (type == device::kSendOnly) {
            sent.emplace_back(buffer != nullptr && size > 0
                                  ? Frame(buffer, buffer + size)
                                  : Frame(m_Template.begin(), m_Template.end()));
        }
        return 1;
    }

    std::vector<Frame> sent;
};

} // namespace pixlynx::models::test
