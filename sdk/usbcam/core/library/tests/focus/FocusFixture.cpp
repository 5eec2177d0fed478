// Test support for the focus scan and the firmware download.
#include "FocusFixture.h"

#include "CameraTable.h"

#include "protocol/BlockCodec.h"
#include "protocol/CameraTypes.h"
#include "protocol/FocusTag.h"

#include <cstring>

namespace pixlynx::library::test {

void CallLog::Add(intptr_t first, int second)
{
    std::lock_guard lock(m_lock);
    // Add runs inside the callback, so the id stored is that of the thread the library called on.
    m_calls.push_back({first, second, std::this_thread::get_id()});
    m_changed.notify_all();
}

std::vector<Call> CallLog::Calls() const
{
    std::lock_guard lock(m_lock);
    // Returns a copy made under the lock, so a test can walk it while further callbacks arrive.
    return m_calls;
}

bool CallLog::WaitFor(const std::function<bool(const std::vector<Call>&)>& done) const
{
    std::unique_lock lock(m_lock);
    // The condition is tested before the first wait, so calls already logged count. It runs with
    // m_lock held: a condition that calls back into this log would deadlock.
    return m_changed.wait_for(lock, kWaitLimit, [&] { return done(m_calls); });
}

bool CallLog::WaitForFirst(intptr_t first) const
{
    return WaitFor([first](const std::vector<Call>& calls) {
        for (const Call& call : calls) {
            if (call.first == first) {
                return true;
            }
        }
        return false;
    });
}

int CALLBACK RecordAF(int state, int count, void* context)
{
    static_cast<CallLog*>(context)->Add(state, count);
    return 0;
}

int CALLBACK RecordFrame(BYTE* frame, int result, void* context)
{
    // The pointer is stored as a number and not dereferenced, because firmware progress passes a
    // byte count in it, such as 60 or 120.
    static_cast<CallLog*>(context)->Add(reinterpret_cast<intptr_t>(frame), result);
    return 0;
}

std::vector<BYTE> FocusFrame(uint8_t number, uint32_t value, bool tagged, BYTE top, BYTE bottom,
                             int splitRow)
{
    std::vector<BYTE> frame(static_cast<size_t>(kFocusWidth) * kFocusHeight, bottom);
    // With the default splitRow of 120, the first 640 * 120 = 76800 of 307200 bytes become top.
    // splitRow must stay within 0 to 480, or the write leaves the buffer.
    std::memset(frame.data(), top, static_cast<size_t>(kFocusWidth) * splitRow);
    if (tagged) {
        // Written after the fill, which would otherwise erase it.
        pixlynx::protocol::PutFocusTag({number, value}, frame.data());
    }
    return frame;
}

std::array<BYTE, 12> ScanRecord(uint16_t mode, uint16_t minimum, uint16_t maximum, uint16_t step,
                                uint32_t passed)
{
    std::array<BYTE, 12> record{};
    pixlynx::protocol::PutFocusScanRecord({mode, minimum, maximum, step, passed}, record.data());
    return record;
}

void FocusFixture::SetUp()
{
    LibraryFixture::SetUp();
    // productId is read here, so a test class that wants another camera has to set it before SetUp
    // runs, for instance in its constructor.
    sim = Plug(Config(pixlynx::protocol::kMakerVendorId, productId));
    camera = Open(1);
    ASSERT_NE(camera, nullptr);
    // This shared reference keeps the device object usable after Close, which the test that closes
    // mid-download relies on.
    m_device = Cameras().Find(camera).device;
    ASSERT_NE(m_device, nullptr);
    if (productId == kSmallBaseProductId) {
        ASSERT_EQ(m_device->GetMaxWidth(), kFocusWidth);
        ASSERT_EQ(m_device->GetMaxHeight(), kFocusHeight);
    }
    // Taken last, so the blocks sent while opening the camera do not show up in NewCommands.
    m_commandsBefore = sim->CommandLog().size();
}

std::vector<std::array<uint8_t, platform::usb::kLoggedCommandBytes>>
FocusFixture::NewCommands() const
{
    auto log = sim->CommandLog();
    log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(m_commandsBefore));
    return log;
}

} // namespace pixlynx::library::test
