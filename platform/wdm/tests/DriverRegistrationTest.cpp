// Function drivers found through the registry: a module that a driver installer registered as
// the service's "ImagePath" is loaded from wherever it lies.
#include "TestBus.h"

#include "core/Paths.h"
#include "core/StringConv.h"
#include "win32/error.h"
#include "win32/registry.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace std::chrono_literals;

// Each test puts a driver module or only a path in a temporary folder, may write it as a service's
// ImagePath value, adds a test device that names that service, and reads the state the device ends
// in. Started is expected when the value leads to an existing module, NoDriver when the value or
// the file is absent. The fixture points the registry at a file in its own temporary folder before
// the test body runs, so registrations must be made inside a test. Service names differ between
// tests, so one registration cannot satisfy another.
class DriverRegistration : public ::testing::Test {
protected:
    void SetUp() override { setenv("SCOPYRA_REGISTRY_FILE", m_registry.c_str(), 1); }
    void TearDown() override { unsetenv("SCOPYRA_REGISTRY_FILE"); }

    // The test driver copied under a name the program folder does not have.
    std::wstring PlaceModule(const std::string& name)
    {
        // The strings are joined as they are, so the folder has to come with its trailing
        // separator.
        const std::filesystem::path built =
            platform::core::WideToUtf8(platform::core::ProgramFolder()) +
            "libRegisteredTestDriver.so";
        const std::filesystem::path placed = m_dir.Path() / name;
        // copy_file throws if the target exists or the source is missing, which fails the test
        // before a device is added.
        std::filesystem::copy_file(built, placed);
        return platform::core::Utf8ToWide(placed.string());
    }

    static void Register(const std::wstring& service, const std::wstring& image)
    {
        HKEY key = nullptr;
        const std::wstring path = L"System\\CurrentControlSet\\Services\\" + service;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size is in bytes and counts the terminator: a 10-character path with a 4-byte
        // wchar_t gives 44.
        ASSERT_EQ(RegSetValueExW(key, L"ImagePath", 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(image.c_str()),
                                 static_cast<DWORD>((image.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    static platform::wdm::DeviceState StateOf(wdmtest::TestDevice* device)
    {
        return platform::wdm::GetDeviceState(device->node);
    }

    // Must stay declared before m_registry, whose initializer calls m_dir.Path(); members are
    // built in declaration order.
    testsupport::TempDir m_dir;
    std::string m_registry = (m_dir.Path() / "registry").string();
};

TEST_F(DriverRegistration, ARegisteredModuleIsLoadedFromItsPath)
{
    Register(L"RegisteredDriverA", PlaceModule("placed-driver.so"));
    wdmtest::TestDevice* device =
        wdmtest::AddTestDevice(L"REG1", L"Registered", L"RegisteredDriverA");
    // Read without waiting, so the start has to be finished when AddTestDevice returns.
    EXPECT_EQ(StateOf(device), platform::wdm::DeviceState::Started);
    wdmtest::RemoveTestDevice(device);
}

TEST_F(DriverRegistration, WithoutARegistrationTheServiceHasNoDriver)
{
    // The module exists on disk but no value names it, so its presence alone must not be enough.
    PlaceModule("unregistered-driver.so");
    wdmtest::TestDevice* device =
        wdmtest::AddTestDevice(L"REG2", L"Unregistered", L"RegisteredDriverB");
    EXPECT_EQ(StateOf(device), platform::wdm::DeviceState::NoDriver);
    wdmtest::RemoveTestDevice(device);
}

TEST_F(DriverRegistration, ARegistrationOfAMissingFileHasNoDriver)
{
    // The value is well formed and its folder exists; only the file is missing.
    Register(L"RegisteredDriverC", platform::core::Utf8ToWide((m_dir.Path() / "gone.so").string()));
    wdmtest::TestDevice* device = wdmtest::AddTestDevice(L"REG3", L"Missing", L"RegisteredDriverC");
    EXPECT_EQ(StateOf(device), platform::wdm::DeviceState::NoDriver);
    wdmtest::RemoveTestDevice(device);
}

} // namespace
