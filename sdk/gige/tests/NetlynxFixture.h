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

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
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

    std::vector<std::unique_ptr<camsim::CamSimServer>> cameras;
};

} // namespace netlynx::testing
