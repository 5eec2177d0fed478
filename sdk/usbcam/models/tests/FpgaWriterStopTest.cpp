// The FPGA core's register writer against the capture stops: a stop of the view or the capture
// and a close wait for a gain write that runs, so that no write the white balance asked for
// reaches the camera after them.
#include "DeviceFixture.h"
#include "ModelTestSupport.h"

#include "models/CQMF1400CF.h"
#include "protocol/DeviceTypes.h"
#include "protocol/FpgaWideBlocks.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace pixlynx::device::test {
namespace {

using models::test::ConfigOf;

constexpr auto kDeadline = std::chrono::seconds(10);

// The F-series 1400 camera whose gain write on the writer thread holds on until a stop of the
// writer is asked for: a stop that does not wait for the writer returns before the write has
// been made.
class HeldGainWrites : public CQMF1400CF {
public:
    void WriteColorGains() override
    {
        if (std::this_thread::get_id() == m_host) {
            CQMF1400CF::WriteColorGains(); // the colour-type switch writes on the host's thread
            return;
        }
        {
            std::lock_guard lock(m_gate);
            m_entered = true;
        }
        m_enteredChanged.notify_all();
        m_stopSeen = m_Writer.WaitForStop(kDeadline);
        CQMF1400CF::WriteColorGains();
        m_finished = true;
    }
    bool WaitEntered()
    {
        std::unique_lock lock(m_gate);
        return m_enteredChanged.wait_for(lock, kDeadline, [this] { return m_entered; });
    }

    std::atomic<bool> m_stopSeen{false};
    std::atomic<bool> m_finished{false};

private:
    const std::thread::id m_host = std::this_thread::get_id();
    std::mutex m_gate;
    std::condition_variable m_enteredChanged;
    bool m_entered = false;
};

class FpgaWriterStopTest : public DeviceFixture {};

TEST_F(FpgaWriterStopTest, EveryCaptureStopWaitsForTheGainWrite)
{
    struct Case {
        const char* name;
        bool viewing;
        int (*stop)(HeldGainWrites& device);
    };
    const Case cases[] = {
        {"stop view", true, [](HeldGainWrites& d) { return d.StopView(d.GetDriverHandle()); }},
        {"stop capture", true,
         [](HeldGainWrites& d) { return d.StopCapture(d.GetDriverHandle()); }},
        {"close while viewing", true, [](HeldGainWrites& d) { return d.Close(); }},
        {"close without a view", false, [](HeldGainWrites& d) { return d.Close(); }},
    };
    constexpr int kW = 64;
    constexpr int kH = 48;
    std::vector<BYTE> rgb(kW * kH * 3, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto camera = Plug(ConfigOf(protocol::kTypeF1400CF));
        int result = -100;
        auto device =
            Open<HeldGainWrites>(protocol::kTypeF1400CF, 1, Record(640, 480, 100, 16), &result);
        ASSERT_EQ(result, kOk);
        ASSERT_EQ(device->SetParamColor(1), kOk);
        ASSERT_EQ(device->SetDoAWB(1, nullptr, nullptr), kOk);
        if (c.viewing) {
            ASSERT_EQ(device->StartViewWithCallback(device->GetDriverHandle(), nullptr, nullptr),
                      kOk);
        }
        NewBlocks(camera);
        // The balance's first pass asks the writer for the gains.
        device->DoHardwareWhiteBalance(rgb.data(), kW, kH, 32);
        ASSERT_TRUE(device->WaitEntered());
        EXPECT_EQ(c.stop(*device), kOk);
        EXPECT_TRUE(device->m_stopSeen) << "the stop asked the writer to end";
        EXPECT_TRUE(device->m_finished) << "the stop returned before the gain write was made";
        size_t gainLists = 0;
        for (const Block& block : NewBlocks(camera)) {
            const auto list = protocol::DecodeFpgaWideSettings(block);
            gainLists += list && list->count == 4 && list->entries[0].reg == CQMF1400CF::kRegRed;
        }
        EXPECT_EQ(gainLists, 1u) << "the gains reach the camera before its handle goes";
        device.reset();
        platform::usb::SimBus::Instance().Unplug(camera);
    }
}

} // namespace
} // namespace pixlynx::device::test
