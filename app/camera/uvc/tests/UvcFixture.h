// Surroundings for the tests of the UVC camera object: the stand-in Classlynx bound by name as
// Lumivue binds it, its simulated cameras as LUMIVUE_UVC_CAMERAS lists them, a private program
// folder, the English language library, a main frame whose active view shows the video, and a
// log of the parameter and video-window calls (each still reaches the stand-in), in which a
// test can also make the reads of one parameter fail.
// Thread context: bound to the test's thread.
#pragma once

#include "CameraTestHost.h"
#include "CameraTestSupport.h"
#include "OwnedCameras.h"
#include "uvc/CUvcCameraDevice.h"

#include "user/DialogHook.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace uvctest {

class UvcFixture : public ::testing::Test {
protected:
    explicit UvcFixture(const char* cameras = "type=0x5001,size=640x480,fps=200");
    ~UvcFixture() override;
    void SetUp() override;
    void TearDown() override;

    CUvcCameraDevice* Open(int nDevice = 0);
    CString ConfigPath() const;
    void WriteConfig(const wchar_t* pszKey, int nValue) const;

    // The (id, value) pairs of QM_SetParam, and the rectangles of QM_SetViewWin, oldest first.
    static std::vector<std::pair<int, int>> SetParams();
    static std::vector<std::vector<int>> ViewWindows();
    static void ClearCalls();
    // Makes QM_GetParam of that id fail (until the end of the test).
    static void FailReadsOf(int nId);

    static bool WaitFor(const std::function<bool()>& done);

    cameratest::ScopedAppFolder m_app;
    cameratest::CRecordingFrame* m_pFrame = nullptr;
    cameratest::CVideoView* m_pView = nullptr;

private:
    std::string m_cameras;
    cameratest::ScopedLanguage m_language{0};
    platform::user::DialogHookScope m_dialogs;
    std::unique_ptr<cameratest::CameraTestHost> m_host;
    cameratest::OwnedCameras<CUvcCameraDevice> m_objects{m_app};
};

} // namespace uvctest
