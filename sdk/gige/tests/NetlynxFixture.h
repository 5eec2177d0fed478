// Netlynx initialised on the loopback adapter, with simulated cameras on addresses of this
// test program's own.
#pragma once

#include "CCameraManager.h"
#include "CNIC.h"
#include "CNICManager.h"
#include "IGigECamera.h"
#include "NetlynxCodes.h"
#include "NetlynxLibrary.h"
#include "netlynx/Netlynx.h"

#include "camsim/CamSimServer.h"
#include "camsim/CamSimTesting.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace netlynx::testing {

class NetlynxFixture : public ::testing::Test {
protected:
    // Starts count simulated cameras and points discovery at them.
    void StartCameras(int count, camsim::CamSimProfile profile = {})
    {
        std::string addresses;
        for (int i = 0; i < count; ++i) {
            const uint32_t ip = camsim::UniqueLoopbackAddress(static_cast<uint32_t>(10 + i));
            profile.mac[5] = static_cast<uint8_t>(i + 1);
            cameras.push_back(std::make_unique<camsim::CamSimServer>(profile));
            ASSERT_TRUE(cameras.back()->Start(ip)) << camsim::AddressText(ip);
            if (i != 0)
                addresses += ',';
            addresses += camsim::AddressText(ip);
        }
        setenv("QMGE_CAMERAS", addresses.c_str(), 1);
    }

    void SetUp() override
    {
        setenv("QMGE_ADAPTERS", "lo", 1);
        setenv("QMGE_GVCP_RETRY_MS", "200", 1);
        setenv("QMGE_GVCP_RETRIES", "2", 1);
        setenv("QMGE_DISCOVERY_WINDOW_MS", "500", 1);
        GvcpTimings timings;
        timings.discovery = 1000;
        timings.write = 500;
        timings.read = 500;
        timings.blockPause = 1;
        timings.memory = 500;
        CNIC::SetTimings(timings);
    }

    void TearDown() override
    {
        QMGE_UnInitialize();
        cameras.clear();
        CNIC::SetTimings({});
    }

    IGigECamera* Camera(int index) { return CameraManager().FindByIndex(index); }

    // The simulated camera behind camera index (discovery may list them in any order).
    camsim::CamSimServer& Sim(int index)
    {
        BYTE record[248] = {};
        QMGE_GetCameraInfo(index, record);
        DWORD ip = 0;
        std::memcpy(&ip, record + 36, 4);
        for (const auto& camera : cameras) {
            if (ntohl(camera->Model().Ip()) == ip) {
                return *camera;
            }
        }
        ADD_FAILURE() << "no simulated camera behind index " << index;
        return *cameras[0];
    }

    // A stream port of this test program's own (the first camera would stream on 55005, which
    // every test program running at the same time would want).
    static WORD UniqueStreamPort(int n)
    {
        return static_cast<WORD>(20000 + (getpid() % 14000) * 2 + n);
    }

    // Initialises the library on the cameras started, moves camera index to a port of its
    // own, opens it on window (none: no display) and sets its region to the simulated
    // sensor's size.
    void OpenCamera(int index, HWND window = nullptr)
    {
        if (AdapterManager() == nullptr) {
            ASSERT_EQ(QMGE_Initialize(), kOk);
        }
        ASSERT_EQ(QMGE_ResetCameraPort(index, UniqueStreamPort(index)), kOk);
        ASSERT_EQ(QMGE_InitCamera(index, window), kOk);
        const camsim::CamSimProfile& profile = Sim(index).Model().Profile();
        ASSERT_EQ(QMGE_SetResolution(index, static_cast<int>(profile.sensorWidth),
                                     static_cast<int>(profile.sensorHeight)),
                  kOk);
    }

    // Writes of the camera's log (address and value), oldest first.
    static std::vector<std::pair<uint32_t, uint32_t>> Writes(const camsim::CamSimModel& model)
    {
        std::vector<std::pair<uint32_t, uint32_t>> writes;
        for (const camsim::RegisterAccess& access : model.AccessLog()) {
            if (access.write) {
                writes.emplace_back(access.address, access.value);
            }
        }
        return writes;
    }

    std::vector<std::unique_ptr<camsim::CamSimServer>> cameras;
};

} // namespace netlynx::testing
