// Surroundings for the tests of the USB CMOS camera object: the real Pixlynx bound by name as
// Lumivue binds it, simulated cameras on the simulated bus (none from the settings), a private
// program folder, the English language library, and a main frame whose active view shows the
// video and which records the snapshots and resolution changes it is told of.
// Thread context: bound to the test's thread.
#pragma once

#include "CameraTestHost.h"
#include "CameraTestSupport.h"
#include "OwnedCameras.h"
#include "cmos/CCmosCameraDevice.h"

#include "PixlynxApi.h"

#include "mfc/AfxWin.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CScrollView.h"
#include "usb/SimBus.h"
#include "user/DialogHook.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cmostest {

using cameratest::CRecordingFrame;
using cameratest::CVideoView;

class CmosFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A simulated camera sending a frame every 5 ms of the process clock.
    std::shared_ptr<platform::usb::SimCamera> Plug(uint16_t productId = 0x0030);
    void Unplug(const std::shared_ptr<platform::usb::SimCamera>& camera);
    // The camera object for device number nDevice; deleted at the end of the test.
    CCmosCameraDevice* Open(int nDevice = 1);
    void Destroy(CCmosCameraDevice* pCamera);

    // "Config.ini" and the parameter-set folder of the private program folder.
    CString ConfigPath() const;
    int ReadConfig(const wchar_t* pszKey, int nDefault = -12345) const;
    bool HasConfigKey(const wchar_t* pszKey) const;
    void WriteConfig(const wchar_t* pszKey, int nValue) const;
    CString ParamSetPath(const wchar_t* pszName) const;

    // Pumps the thread's messages until done() holds, at most 10 s.
    static bool WaitFor(const std::function<bool()>& done);

    cameratest::ScopedAppFolder m_app;
    CRecordingFrame* m_pFrame = nullptr; // deletes itself with its window
    CVideoView* m_pView = nullptr;       // deleted with its window

private:
    cameratest::ScopedLanguage m_language{0};
    platform::user::DialogHookScope m_dialogs;
    std::vector<std::shared_ptr<platform::usb::SimCamera>> m_cameras;
    std::unique_ptr<cameratest::CameraTestHost> m_host;
    cameratest::OwnedCameras<CCmosCameraDevice> m_objects{m_app};
};

// The bytes of a file; empty when it cannot be read.
std::vector<unsigned char> ReadBytes(const CString& path);

// A 24-bit BMP file as it is stored: bottom-up rows padded to four bytes.
struct BmpPicture {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels; // rows bottom-up, 3 bytes a pixel (blue, green, red)
    const unsigned char* At(int x, int rowFromBottom) const
    {
        const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
        return pixels.data() + stride * static_cast<size_t>(rowFromBottom) + 3 * size_t(x);
    }
};
BmpPicture ReadBmp(const CString& path);

} // namespace cmostest
