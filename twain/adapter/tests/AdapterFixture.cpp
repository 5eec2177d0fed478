// Test support of the adapter's tests.
#include "AdapterFixture.h"

#include "testsupport/MessagePump.h"
#include "user/Application.h"

#include "win32/error.h"
#include "win32/registry.h"
#include "win32/thread.h"
#include "win32/window.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace pixtwain::test {
namespace {

// The window procedure is a free function, so the reports live outside the fixture and outlast
// each test. The lock covers reads and writes from different threads.
std::mutex g_reportsLock;
std::vector<ParamReport> g_reports;

LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TWAIN_PARAM_UPDATE) {
        std::lock_guard lock(g_reportsLock);
        g_reports.push_back(
            {static_cast<int>(wParam), static_cast<LONG>(lParam), GetCurrentThreadId()});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterClasses()
{
    // A class name can be registered once per process, and a second attempt would fail, so the
    // static keeps the first result for all later tests.
    static const bool registered = [] {
        WNDCLASSEXW dialog{};
        dialog.cbSize = sizeof dialog;
        dialog.lpfnWndProc = DialogProc;
        dialog.lpszClassName = L"TwainTestDialog";
        WNDCLASSEXW preview = dialog;
        preview.lpfnWndProc = DefWindowProcW;
        preview.lpszClassName = L"TwainTestPreview";
        return RegisterClassExW(&dialog) != 0 && RegisterClassExW(&preview) != 0;
    }();
    ASSERT_TRUE(registered);
}

// Creates the key when it is missing, which is why ReadValue and ValueNames ask KeyExists first:
// looking at a key must not bring it into being. The caller closes the handle.
HKEY OpenKey(const char* key)
{
    HKEY opened = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &opened, nullptr),
              ERROR_SUCCESS);
    return opened;
}

} // namespace

void AdapterFixture::SetUp()
{
    m_registryFile = (m_dir.Path() / "registry").string();
    // Has to be in place before an adapter is opened, since construction reads stored values.
    setenv("SCOPYRA_REGISTRY_FILE", m_registryFile.c_str(), 1);
    platform::user::EnsureApplication();
    RegisterClasses();
    m_dialog = CreateWindowExW(0, L"TwainTestDialog", L"Source", WS_OVERLAPPEDWINDOW, 0, 0, 400,
                               300, nullptr, nullptr, nullptr, nullptr);
    m_preview = CreateWindowExW(0, L"TwainTestPreview", L"Preview",
                                WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL, 0, 0, 820, 640,
                                nullptr, nullptr, nullptr, nullptr);
    // Drops what an earlier test left in the shared list.
    ClearReports();
}

void AdapterFixture::TearDown()
{
    // The adapter goes first, because it holds both window handles and saves its values on
    // release. The registry variable therefore stays set until the end.
    Close();
    DestroyWindow(m_preview);
    DestroyWindow(m_dialog);
    testsupport::PumpPendingMessages();
    unsetenv("SCOPYRA_REGISTRY_FILE");
}

CUSBDevice* AdapterFixture::Open()
{
    m_device = static_cast<CUSBDevice*>(RegsterKTTwain());
    if (m_device != nullptr) {
        m_device->DialogWindow = m_dialog;
        m_device->PreviewWindow = m_preview;
    }
    return m_device;
}

void AdapterFixture::Close()
{
    // Clearing the pointer lets a test close the adapter itself without TearDown releasing it
    // twice.
    if (m_device != nullptr) {
        UnRegsterKTTwain(m_device);
        m_device = nullptr;
    }
}

std::vector<ParamReport> AdapterFixture::Reports()
{
    std::lock_guard lock(g_reportsLock);
    return g_reports;
}

void AdapterFixture::ClearReports()
{
    std::lock_guard lock(g_reportsLock);
    g_reports.clear();
}

bool AdapterFixture::WaitForReports(size_t count, std::chrono::milliseconds timeout)
{
    // Pumping is needed because a report sent from another thread waits until this thread handles
    // it; a plain sleep would hold up both. The condition takes the reports lock itself.
    return testsupport::PumpMessagesUntil([&] { return Reports().size() >= count; }, timeout);
}

bool AdapterFixture::KeyExists(const char* key)
{
    std::wstring wide(key, key + std::strlen(key));
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(opened);
    return true;
}

std::optional<DWORD> AdapterFixture::ReadValue(const char* key, const char* name)
{
    if (!KeyExists(key)) {
        return std::nullopt;
    }
    HKEY opened = OpenKey(key);
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    const LONG status =
        RegQueryValueExA(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(opened);
    // A missing key, a missing value, a value of another type and one too long for a DWORD all
    // come back as nullopt.
    if (status != ERROR_SUCCESS || type != REG_DWORD) {
        return std::nullopt;
    }
    return value;
}

void AdapterFixture::WriteValue(const char* key, const char* name, DWORD value)
{
    HKEY opened = OpenKey(key);
    EXPECT_EQ(RegSetValueExA(opened, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                             sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(opened);
}

void AdapterFixture::WriteText(const char* key, const char* name, const std::string& text)
{
    HKEY opened = OpenKey(key);
    // The size counts the terminating zero, as REG_SZ data should.
    EXPECT_EQ(RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(opened);
}

std::vector<std::string> AdapterFixture::ValueNames(const char* key)
{
    std::vector<std::string> names;
    if (!KeyExists(key)) {
        return names;
    }
    HKEY opened = OpenKey(key);
    for (DWORD index = 0;; ++index) {
        WCHAR name[256];
        // The length is both input and output: it goes in as the buffer's size and comes back as
        // the name's length without the terminator, so it must be reset for each index.
        DWORD length = 256;
        if (RegEnumValueW(opened, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        names.emplace_back(name, name + length);
    }
    RegCloseKey(opened);
    return names;
}

LONG AdapterFixture::Get(CTWAIN* device, TwainParamId id)
{
    // A recognisable start value that shows up in the failure text if GetParam writes nothing.
    LONG value = -12345;
    EXPECT_EQ(device->GetParam(id, &value), 1) << "id " << static_cast<int>(id);
    return value;
}

CUSBDevice* FakeLibraryFixture::OpenType(int deviceType)
{
    // The type must be set before Open, because construction picks the group by it. Tests that
    // look at construction calls use Open directly, as this clears them.
    library.deviceType = deviceType;
    CUSBDevice* device = Open();
    library.Clear();
    ClearReports();
    return device;
}

} // namespace pixtwain::test
