// Test support of the adapter's tests: a private registry file, the dialog and preview windows
// of a data source (the dialog window records every WM_TWAIN_PARAM_UPDATE with the thread it
// arrived on), the registry helpers, and the adapter made and released through the exports.
#pragma once

#include "CUSBDevice.h"
#include "RecordingCameraLibrary.h"

#include "user/DialogHook.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern "C" CTWAIN* RegsterKTTwain();
extern "C" void WINAPI UnRegsterKTTwain(CTWAIN* adapter);

namespace pixtwain::test {

struct ParamReport {
    int id;
    LONG value;
    DWORD thread;
};

class AdapterFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // RegsterKTTwain with the data source's windows written in; closed at the end unless the
    // test closes it.
    CUSBDevice* Open();
    void Close();

    HWND DialogWindow() const { return m_dialog; }
    HWND PreviewWindow() const { return m_preview; }
    static std::vector<ParamReport> Reports();
    static void ClearReports();
    // Pumps this thread's messages until count reports have arrived; false on time-out.
    static bool WaitForReports(size_t count, std::chrono::milliseconds timeout);

    // HKEY_LOCAL_MACHINE values of the private registry.
    static bool KeyExists(const char* key);
    static std::optional<DWORD> ReadValue(const char* key, const char* name);
    static void WriteValue(const char* key, const char* name, DWORD value);
    static void WriteText(const char* key, const char* name, const std::string& text);
    // The value names of a key in the order they were written.
    static std::vector<std::string> ValueNames(const char* key);

    static LONG Get(CTWAIN* device, TwainParamId id);

    testsupport::TempDir m_dir;
    std::string m_registryFile;
    CUSBDevice* m_device = nullptr;

private:
    platform::user::DialogHookScope m_hook;
    HWND m_dialog = nullptr;
    HWND m_preview = nullptr;
};

// The adapter over the recording stand-in of the camera library.
class FakeLibraryFixture : public AdapterFixture {
protected:
    void SetUp() override
    {
        SetCameraLibraryForTesting(&library);
        AdapterFixture::SetUp();
    }
    void TearDown() override
    {
        AdapterFixture::TearDown();
        SetCameraLibraryForTesting(nullptr);
    }

    // Opens a camera of the device type and forgets the calls of the construction.
    CUSBDevice* OpenType(int deviceType);

    RecordingCameraLibrary library;
};

} // namespace pixtwain::test
