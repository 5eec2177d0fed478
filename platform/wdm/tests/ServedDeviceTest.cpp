// DeviceIoControl on a device that a layer serves without a driver stack: the file object's
// own device control answers, and what it cannot take is refused before it is asked.
#include "core/FileObject.h"
#include "win32/error.h"
#include "win32/handle.h"
#include "win32/ioapiset.h"
#include "win32/sync.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::core::DeviceOpenRequest;
using platform::core::FileObject;

// Answers code 7 with its input reversed; any other code is refused.
class ReversingDevice final : public FileObject {
public:
    // Read and Write zero the done count before they refuse, so the caller's variable does not
    // keep a stale count beside the error.
    DWORD Read(void*, DWORD, DWORD* done, OVERLAPPED*) override
    {
        *done = 0;
        return ERROR_INVALID_FUNCTION;
    }
    DWORD Write(const void*, DWORD, DWORD* done, OVERLAPPED*) override
    {
        *done = 0;
        return ERROR_INVALID_FUNCTION;
    }
    // The result travels as a Win32 error code in the return value. Through DeviceIoControl the
    // test sees it as FALSE plus GetLastError, as code 8 shows.
    DWORD DeviceControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                        DWORD* returned) override
    {
        // Counted ahead of the checks, so a refused code counts as well. A test can thus tell a
        // refusal by the device from one made before the device was asked.
        ++calls;
        *returned = 0;
        if (code != 7) {
            return ERROR_INVALID_FUNCTION;
        }
        if (outSize < inSize) {
            return ERROR_INSUFFICIENT_BUFFER;
        }
        // Input 1, 2, 3 becomes 3, 2, 1. The buffers must not overlap: done in place, out[0] would
        // overwrite in[0] before the last step reads it, giving 3, 2, 3.
        for (DWORD i = 0; i < inSize; ++i) {
            static_cast<BYTE*>(out)[i] = static_cast<const BYTE*>(in)[inSize - 1 - i];
        }
        *returned = inSize;
        return ERROR_SUCCESS;
    }
    int calls = 0;
};

class ServedDeviceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Hands out the fixture's own device, so calls counts what arrives through the handle. The
        // lambda captures this and must be unregistered before the fixture is destroyed.
        m_opener = platform::core::RegisterDeviceOpener(
            L"\\\\.\\Reverser",
            [this](const DeviceOpenRequest&, std::shared_ptr<FileObject>* object) {
                *object = device;
                return static_cast<DWORD>(ERROR_SUCCESS);
            });
        handle = CreateFileW(L"\\\\.\\Reverser", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    }
    void TearDown() override
    {
        CloseHandle(handle);
        platform::core::UnregisterDeviceOpener(m_opener);
    }

    std::shared_ptr<ReversingDevice> device = std::make_shared<ReversingDevice>();
    HANDLE handle = INVALID_HANDLE_VALUE;

private:
    platform::core::DeviceOpenerId m_opener = 0;
};

TEST_F(ServedDeviceTest, TheDevicesOwnControlAnswers)
{
    BYTE in[3] = {1, 2, 3};
    BYTE out[3] = {};
    // 99 is neither the expected 3 nor 0, so the check below proves that the call wrote the count.
    DWORD returned = 99;
    ASSERT_TRUE(DeviceIoControl(handle, 7, in, 3, out, 3, &returned, nullptr));
    EXPECT_EQ(returned, 3u);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[2], 1);
    EXPECT_FALSE(DeviceIoControl(handle, 8, in, 3, out, 3, &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
    // The count still held 3 from the first call, so the zero shows that a failed request resets
    // it.
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(device->calls, 2);
}

TEST_F(ServedDeviceTest, OverlappedRequestsNullBuffersAndStrangeHandlesAreRefused)
{
    BYTE in[3] = {1, 2, 3};
    DWORD returned = 0;
    OVERLAPPED overlapped{};
    EXPECT_FALSE(DeviceIoControl(handle, 7, in, 3, in, 3, &returned, &overlapped));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(DeviceIoControl(handle, 7, nullptr, 3, in, 3, &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOACCESS));
    // With neither a count nor an OVERLAPPED there is nowhere to report the size.
    EXPECT_FALSE(DeviceIoControl(handle, 7, in, 3, in, 3, nullptr, nullptr));
    // Still zero, so the three refusals above came before the device's DeviceControl was reached.
    EXPECT_EQ(device->calls, 0);
    // An event is a live handle but no file, so this tests the kind of object rather than a stale
    // value.
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_FALSE(DeviceIoControl(event, 7, in, 3, in, 3, &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CloseHandle(event);
}

} // namespace
