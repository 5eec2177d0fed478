// A driver handle bound to the loopback adapter with a simulated camera beside it.
#pragma once

#include "GigENetDevice.h"

#include "camsim/CamSimServer.h"
#include "camsim/CamSimTesting.h"
#include "gigenet/ByteOrder.h"
#include "gigenet/GigENetDriver.h"
#include "gigenet/GvcpCodec.h"

#include "core/HandleTable.h"
#include "core/StringConv.h"
#include "win32/file.h"
#include "win32/handle.h"
#include "win32/ioapiset.h"
#include "win32/sync.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace gigenet::testing {

// Gives each test an opened driver, bound to the loopback adapter, and a simulated camera that
// answers it. SetUp starts the camera, opens the driver, registers the acknowledge event and binds
// the adapter, in that order. Tests then talk to the driver through Control, or through Exchange
// for a full command and answer. Exchange builds on Request, Control and the shared ackEvent, so
// only one exchange can be under way at a time.
class DriverFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        cameraIp = camsim::UniqueLoopbackAddress(5);
        // The environment is filled before the driver is opened, and the last argument replaces
        // values left by an earlier test.
        setenv("QMGE_ADAPTERS", "lo", 1);
        setenv("QMGE_CAMERAS", camsim::AddressText(cameraIp).c_str(), 1);
        setenv("QMGE_GVCP_RETRY_MS", "100", 1);
        setenv("QMGE_GVCP_RETRIES", "3", 1);
        setenv("QMGE_DISCOVERY_WINDOW_MS", "200", 1);
        setenv("QMGE_GVSP_FRAME_TIMEOUT_MS", "1000", 1);
        camsim::CamSimProfile profile;
        profile.sensorWidth = 64;
        profile.sensorHeight = 20;
        profile.frameIntervalMs = 0;
        camera = std::make_unique<camsim::CamSimServer>(profile);
        // A failed assertion leaves SetUp at once, but TearDown still runs, so the handles may be
        // unset there.
        ASSERT_TRUE(camera->Start(cameraIp)) << "cannot bind " << camsim::AddressText(cameraIp);
        driver = CreateFileW(GIGENET_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(driver, INVALID_HANDLE_VALUE);
        // Manual reset and not signalled at first: it stays set after a wait until Exchange resets
        // it.
        ackEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // The control code takes the event as a 4-byte value, so the handle has to fit in 32 bits.
        const uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ackEvent));
        ASSERT_TRUE(Control(IOCTL_GIGENET_SET_ACK_EVENT, &value, 4));
        // wchar_t has 4 bytes on Linux, so the name is converted to UTF-16 before its bytes are
        // passed.
        const std::string name = platform::core::WideToUtf16LeBytes(L"\\DEVICE\\lo");
        ASSERT_TRUE(Control(IOCTL_GIGENET_BIND_ADAPTER, name.data(), name.size()));
    }

    void TearDown() override
    {
        // Null means the driver was never opened, INVALID_HANDLE_VALUE that opening failed. It is
        // closed before the event and the camera, which it uses.
        if (driver != nullptr && driver != INVALID_HANDLE_VALUE) {
            CloseHandle(driver);
        }
        if (ackEvent != nullptr) {
            CloseHandle(ackEvent);
        }
        camera.reset();
    }

    bool Control(DWORD code, const void* in, size_t inSize, void* out = nullptr, DWORD outSize = 0,
                 DWORD* returned = nullptr)
    {
        // A call without an OVERLAPPED needs a place for the byte count, so a local one is used
        // even when the caller wants none.
        DWORD count = 0;
        const BOOL ok = DeviceIoControl(driver, code, const_cast<void*>(in),
                                        static_cast<DWORD>(inSize), out, outSize, &count, nullptr);
        if (returned != nullptr) {
            *returned = count;
        }
        return ok != FALSE;
    }

    // A GigECommandRequest to the camera (or a discovery) with the given payload.
    std::vector<uint8_t> Request(uint16_t command, std::vector<uint8_t> payload) const
    {
        std::vector<uint8_t> request(CMDREQ_HEADER_SIZE + payload.size(), 0);
        StoreBe16(request.data(), command);
        // A discovery is not aimed at one camera, so its address field stays zero.
        if (command != kGvcpDiscoveryCmd) {
            std::memcpy(request.data() + CMDREQ_CAMERA_IP_OFFSET, &cameraIp, 4);
        }
        std::copy(payload.begin(), payload.end(), request.begin() + CMDREQ_PAYLOAD_OFFSET);
        return request;
    }

    // Joins the values as big-endian words: 0x100 becomes the bytes 00 00 01 00.
    static std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
    {
        std::vector<uint8_t> bytes;
        for (uint32_t w : words) {
            bytes.resize(bytes.size() + 4);
            StoreBe32(bytes.data() + bytes.size() - 4, w);
        }
        return bytes;
    }

    // Sends a command and waits for the acknowledge event; the acknowledge, empty when none
    // came within wait.
    std::vector<uint8_t> Exchange(uint16_t command, std::vector<uint8_t> payload, DWORD wait = 1000)
    {
        // Must come before the command is sent. A signal from an earlier exchange would end the
        // wait too soon, and a reset after sending could wipe out a quick answer.
        ResetEvent(ackEvent);
        const std::vector<uint8_t> request = Request(command, std::move(payload));
        EXPECT_TRUE(Control(IOCTL_GIGENET_SEND_COMMAND, request.data(), request.size()));
        if (WaitForSingleObject(ackEvent, wait) != WAIT_OBJECT_0) {
            return {};
        }
        std::vector<uint8_t> ack(kLastAckMaxSize);
        DWORD returned = 0;
        if (!Control(IOCTL_GIGENET_LAST_ACK, nullptr, 0, ack.data(), static_cast<DWORD>(ack.size()),
                     &returned)) {
            return {};
        }
        // Cuts the buffer to what the driver wrote, so the size of the result is the size of the
        // acknowledge.
        ack.resize(returned);
        return ack;
    }

    // Reads the counters from the device object behind the handle rather than through a control
    // code. The lookup result is used directly, so the driver must be open.
    BindingCounters Counters() const
    {
        BindingCounters counters;
        platform::core::LookupHandleAs<GigENetDevice>(driver)->Counters(&counters);
        return counters;
    }

    uint32_t cameraIp = 0;
    std::unique_ptr<camsim::CamSimServer> camera;
    HANDLE driver = nullptr;
    HANDLE ackEvent = nullptr;
};

} // namespace gigenet::testing
