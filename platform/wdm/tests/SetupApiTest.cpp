// SetupAPI snapshots and device-change notifications.
#include "TestBus.h"

#include "win32/dbt.h"
#include "win32/error.h"
#include "win32/setupapi.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace wdmtest {
namespace {

class SetupApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Makes the ids differ from test to test in one process: the first test gets SA1A and
        // SA1B, the next SA2A and SA2B.
        static int round = 0;
        ++round;
        first = AddTestDevice(L"SA" + std::to_wstring(round) + L"A", L"First camera");
        second = AddTestDevice(L"SA" + std::to_wstring(round) + L"B", L"");
    }
    void TearDown() override
    {
        RemoveTestDevice(first);
        RemoveTestDevice(second);
    }

    // The instance ids of a set's devices of this test, in order.
    std::vector<std::wstring> InstanceIds(HDEVINFO set)
    {
        std::vector<std::wstring> ids;
        SP_DEVINFO_DATA info{};
        info.cbSize = sizeof(info);
        // The enumeration has no count to ask for: the index runs up until the call fails. The
        // failure that ends the loop is the last call to set the error, so the check after the
        // loop tells a normal end from another fault.
        for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &info); ++i) {
            wchar_t id[128];
            EXPECT_TRUE(SetupDiGetDeviceInstanceIdW(set, &info, id, 128, nullptr));
            // A set covers the whole interface class, so devices that are not this test's may be
            // listed and are passed over.
            if (id == first->instanceId || id == second->instanceId) {
                ids.push_back(id);
            }
        }
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
        return ids;
    }

    // Borrowed pointers: AddTestDevice keeps the objects in its own list, and TearDown only
    // unplugs them.
    TestDevice* first = nullptr;
    TestDevice* second = nullptr;
};

TEST_F(SetupApiTest, PresentInterfacesInRegistrationOrder)
{
    HDEVINFO set = SetupDiGetClassDevsW(&kTestInterface, nullptr, nullptr,
                                        DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    EXPECT_EQ(InstanceIds(set), (std::vector<std::wstring>{first->instanceId, second->instanceId}));
    // A snapshot does not change when an interface goes.
    SetInterfaceEnabled(second, false);
    // The old set still gives two devices, while the new one opened below gives just the first.
    // The set's contents are fixed when it is opened, not when it is enumerated.
    EXPECT_EQ(InstanceIds(set).size(), 2u);
    SetupDiDestroyDeviceInfoList(set);

    set = SetupDiGetClassDevsW(&kTestInterface, nullptr, nullptr,
                               DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    EXPECT_EQ(InstanceIds(set), (std::vector<std::wstring>{first->instanceId}));
    SetupDiDestroyDeviceInfoList(set);
    // Without DIGCF_PRESENT the disabled one is listed, not active.
    set = SetupDiGetClassDevsW(&kTestInterface, nullptr, nullptr, DIGCF_DEVICEINTERFACE);
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof(data);
    // One entry with SPINT_ACTIVE clear is enough; the flag stays set once such an entry is seen.
    bool sawInactive = false;
    for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &kTestInterface, i, &data); ++i) {
        sawInactive = sawInactive || (data.Flags & SPINT_ACTIVE) == 0;
    }
    EXPECT_TRUE(sawInactive);
    SetupDiDestroyDeviceInfoList(set);
    // Puts the interface back as SetUp left it before TearDown unplugs the device.
    SetInterfaceEnabled(second, true);
}

TEST_F(SetupApiTest, DetailTwoCallPatternAndSizeChecks)
{
    HDEVINFO set = SetupDiGetClassDevsW(&kTestInterface, nullptr, nullptr,
                                        DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    SP_DEVICE_INTERFACE_DATA data{};
    // cbSize tells the callee which structure layout the caller has, so even one byte less is
    // refused, before the index matters.
    data.cbSize = sizeof(data) - 1;
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &kTestInterface, 0, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
    data.cbSize = sizeof(data);
    ASSERT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &kTestInterface, 0, &data));
    EXPECT_EQ(data.Flags, static_cast<DWORD>(SPINT_ACTIVE));
    DWORD required = 0;
    // First call of the pair: no buffer and size 0. It fails by design, yet it fills required with
    // the byte count for the second call.
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &required, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // The path is a variable-length tail of the structure, so the storage is sized at run time and
    // the structure is laid over its start.
    std::vector<std::byte> storage(required);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    // cbSize must be the size of the declared structure, not of the buffer behind it. Four bytes
    // more are refused although the buffer itself is large enough.
    detail->cbSize = sizeof(*detail) + 4;
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, required, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
    detail->cbSize = sizeof(*detail);
    // One byte less than required fails and exactly required succeeds, which shows that the
    // reported size is the true minimum.
    EXPECT_FALSE(
        SetupDiGetDeviceInterfaceDetailW(set, &data, detail, required - 1, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    ASSERT_TRUE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, required, nullptr, nullptr));
    // The size counts from the start of the structure to DevicePath, plus the path with its
    // terminator: a path of 10 characters needs the offset and 11 WCHARs. Padding at the end of
    // the structure is not included.
    EXPECT_EQ((std::wcslen(detail->DevicePath) + 1) * sizeof(WCHAR) +
                  offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath),
              required);
    // A search with rfind from position 0 can match only at the start, so the result 0 means a
    // prefix. The path carries the instance id in lower case with its backslashes turned into #.
    EXPECT_EQ(std::wstring(detail->DevicePath).rfind(L"\\\\?\\test#device#", 0), 0u);
    SetupDiDestroyDeviceInfoList(set);
    // The first call ended the handle, so the second must report an invalid handle instead of
    // freeing the set twice.
    EXPECT_FALSE(SetupDiDestroyDeviceInfoList(set));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(SetupApiTest, NamesAndMissingProperties)
{
    HDEVINFO set = SetupDiGetClassDevsW(&kTestInterface, nullptr, nullptr,
                                        DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    SP_DEVINFO_DATA info{};
    info.cbSize = sizeof(info);
    // Keeps a copy of each info record beside its id, because the loop reuses info for the next
    // device.
    std::vector<std::pair<std::wstring, SP_DEVINFO_DATA>> devices;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &info); ++i) {
        wchar_t id[128];
        SetupDiGetDeviceInstanceIdW(set, &info, id, 128, nullptr);
        devices.emplace_back(id, info);
    }
    // Looks a device up by id, since its index in the set depends on what else is listed. If the
    // id is absent, the test is marked failed and goes on with a zeroed record.
    auto find = [&](const std::wstring& id) {
        for (auto& d : devices) {
            if (d.first == id) {
                return d.second;
            }
        }
        ADD_FAILURE() << "no device";
        return SP_DEVINFO_DATA{};
    };
    SP_DEVINFO_DATA firstInfo = find(first->instanceId);
    DWORD type = 0;
    DWORD required = 0;
    // Same two-call pattern as for the interface detail; here required is in bytes, which is why
    // the buffer is a vector of BYTE.
    EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(set, &firstInfo, SPDRP_FRIENDLYNAME, &type,
                                                   nullptr, 0, &required));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    std::vector<BYTE> name(required);
    ASSERT_TRUE(SetupDiGetDeviceRegistryPropertyW(set, &firstInfo, SPDRP_FRIENDLYNAME, &type,
                                                  name.data(), required, nullptr));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // Building the string from a bare pointer relies on the property data including its
    // terminating null.
    EXPECT_EQ(std::wstring(reinterpret_cast<wchar_t*>(name.data())), L"First camera");
    // The second device has no friendly name; its description stands in.
    SP_DEVINFO_DATA secondInfo = find(second->instanceId);
    // A missing property gives ERROR_INVALID_DATA even with a buffer supplied, so a caller can
    // tell it from a buffer that is too short.
    EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(set, &secondInfo, SPDRP_FRIENDLYNAME, &type,
                                                   name.data(), static_cast<DWORD>(name.size()),
                                                   nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    std::vector<BYTE> description(256);
    ASSERT_TRUE(SetupDiGetDeviceRegistryPropertyW(set, &secondInfo, SPDRP_DEVICEDESC, &type,
                                                  description.data(), 256, nullptr));
    EXPECT_EQ(std::wstring(reinterpret_cast<wchar_t*>(description.data())), L"Test device");
    wchar_t small[4];
    // This size is in characters, not bytes, and includes the terminator, hence the id's length
    // plus one.
    EXPECT_FALSE(SetupDiGetDeviceInstanceIdW(set, &firstInfo, small, 4, &required));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(required, first->instanceId.size() + 1);
    SetupDiDestroyDeviceInfoList(set);
}

TEST(SetupApiArgumentsTest, OnlyInterfaceSetsAreSupported)
{
    // Leaving out DIGCF_DEVICEINTERFACE asks for a set of devices rather than of interfaces. The
    // failure value is INVALID_HANDLE_VALUE, so a null check would miss it.
    EXPECT_EQ(SetupDiGetClassDevsW(&kTestInterface, nullptr, nullptr, DIGCF_PRESENT),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Installs a sink that stores what it is given, and lets tests wait for a number of records. The
// sink may run on another thread than the test, so m_received is touched only under m_lock.
class NotificationTest : public ::testing::Test {
protected:
    struct Received {
        HANDLE recipient;
        UINT event;
        std::wstring path;
    };
    void SetUp() override
    {
        // The lambda uses the fixture's members. TearDown takes the sink out before they are
        // destroyed, relying on the wait that ReplacingTheSinkWaitsForADeliveryInIt checks.
        platform::wdm::SetDeviceNotificationSink(
            [this](HANDLE recipient, DWORD, UINT event, const DEV_BROADCAST_HDR* record) {
                // DEV_BROADCAST_HDR is the common head of several record types; dbch_devicetype
                // says which one follows.
                auto* device = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(record);
                EXPECT_EQ(record->dbch_devicetype, static_cast<DWORD>(DBT_DEVTYP_DEVICEINTERFACE));
                EXPECT_TRUE(device->dbcc_classguid == kTestInterface);
                std::lock_guard lock(m_lock);
                // The name is copied into a string, so the stored entry does not depend on the
                // record after the sink returns.
                m_received.push_back({recipient, event, device->dbcc_name});
                m_changed.notify_all();
            });
    }
    void TearDown() override { platform::wdm::SetDeviceNotificationSink(nullptr); }

    bool WaitForCount(size_t count)
    {
        std::unique_lock lock(m_lock);
        // The test is "at least", so records that came before the call count too. Returns false if
        // the count is not reached within kDeadline.
        return m_changed.wait_for(lock, kDeadline, [&] { return m_received.size() >= count; });
    }
    std::vector<Received> Snapshot()
    {
        std::lock_guard lock(m_lock);
        return m_received;
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Received> m_received;
};

TEST_F(NotificationTest, RecipientsHearArrivalAndRemovalOfTheirClass)
{
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kTestInterface;
    // Just a number to recognise: the sink gets it back as the recipient, and no window needs to
    // exist.
    HANDLE window = reinterpret_cast<HANDLE>(0x4242);
    HDEVNOTIFY registration =
        RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    ASSERT_NE(registration, nullptr);
    DEV_BROADCAST_DEVICEINTERFACE_W other = filter;
    // Flips the lowest bit, 0x6e1d8a36 to 0x6e1d8a37, which makes a different class that no test
    // device registers.
    other.dbcc_classguid.Data1 ^= 1;
    HDEVNOTIFY otherClass =
        RegisterDeviceNotificationW(reinterpret_cast<HANDLE>(0x4343), &other, 0);

    TestDevice* device = AddTestDevice(L"NOTE1");
    // Read while the interface is enabled, because InterfacePathOf lists present interfaces only
    // and would return an empty string after the disabling below.
    std::wstring path = InterfacePathOf(device);
    ASSERT_TRUE(WaitForCount(1));
    SetInterfaceEnabled(device, false);
    ASSERT_TRUE(WaitForCount(2));
    auto received = Snapshot();
    ASSERT_EQ(received.size(), 2u) << "the other class's recipient heard nothing";
    EXPECT_EQ(received[0].recipient, window);
    EXPECT_EQ(received[0].event, static_cast<UINT>(DBT_DEVICEARRIVAL));
    EXPECT_EQ(received[0].path, path);
    EXPECT_EQ(received[1].event, static_cast<UINT>(DBT_DEVICEREMOVECOMPLETE));

    EXPECT_TRUE(UnregisterDeviceNotification(registration));
    // A registration can be ended once; the second attempt must fail.
    EXPECT_FALSE(UnregisterDeviceNotification(registration));
    UnregisterDeviceNotification(otherClass);
    RemoveTestDevice(device);
}

// The owner of a sink may go away once it has replaced the sink: a delivery still running in
// the old sink ends before the replacement returns.
TEST(NotificationSinkTest, ReplacingTheSinkWaitsForADeliveryInIt)
{
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false, replaced = false, replacedWhileRunning = false;
    platform::wdm::SetDeviceNotificationSink([&](HANDLE, DWORD, UINT, const DEV_BROADCAST_HDR*) {
        std::unique_lock held(lock);
        // Only the first delivery plays the slow one; a later one leaves at once.
        if (entered)
            return;
        entered = true;
        changed.notify_all();
        // With the wait in place the replacement cannot return while this runs, and this wait
        // runs out; without it the replacement returns and ends the wait at once.
        changed.wait_for(held, std::chrono::milliseconds(300), [&] { return replaced; });
        // wait_for gives up the lock while it waits, so the owner thread could set replaced if its
        // call returned too early. That would be seen here as true.
        replacedWhileRunning = replaced;
    });
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kTestInterface;
    HDEVNOTIFY registration =
        RegisterDeviceNotificationW(reinterpret_cast<HANDLE>(0x4444), &filter, 0);
    TestDevice* device = AddTestDevice(L"SINK1");
    {
        std::unique_lock held(lock);
        // The replacement must not start until the delivery is inside the sink, or there would be
        // nothing for it to wait for.
        ASSERT_TRUE(changed.wait_for(held, kDeadline, [&] { return entered; }));
    }
    std::thread owner([&] {
        platform::wdm::SetDeviceNotificationSink(nullptr);
        std::lock_guard held(lock);
        replaced = true;
        changed.notify_all();
    });
    // The join comes before the check, so the replacement has returned by the time the flag is
    // read.
    owner.join();
    EXPECT_FALSE(replacedWhileRunning);
    UnregisterDeviceNotification(registration);
    RemoveTestDevice(device);
}

TEST_F(NotificationTest, BadFiltersAreRefused)
{
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    // Size and type are checked separately: here the size is one byte short, and below the size is
    // right but the type is not an interface.
    filter.dbcc_size = sizeof(filter) - 1;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    HANDLE window = reinterpret_cast<HANDLE>(0x4242);
    EXPECT_EQ(RegisterDeviceNotificationW(window, &filter, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_HANDLE;
    EXPECT_EQ(RegisterDeviceNotificationW(window, &filter, 0), nullptr);
    EXPECT_EQ(RegisterDeviceNotificationW(window, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

} // namespace
} // namespace wdmtest
