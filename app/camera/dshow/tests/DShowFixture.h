// Surroundings for the tests of the DirectShow camera object: simulated video sources plugged
// through the media layer's list variable, a private program folder, the English language
// library, and a main frame whose active view shows the video and which records the snapshots
// it is told of.
// Thread context: bound to the test's thread.
#pragma once

#include "CCaptureGraph.h"
#include "CameraTestHost.h"
#include "CameraTestSupport.h"
#include "OwnedCameras.h"
#include "dshow/CDShowCameraDevice.h"

#include "mfc/AfxWin.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CScrollView.h"
#include "user/DialogHook.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dshowcamtest {

using cameratest::CRecordingFrame;
using cameratest::CVideoView;

class DShowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Plugs the sources of a list in the media layer's format (replacing earlier ones).
    static void PlugSources(const std::string& list);
    // A camera object; deleted at the end of the test unless destroyed before.
    CDShowCameraDevice* MakeCamera();
    void Destroy(CDShowCameraDevice* pCamera);
    // Live video in the view with frames arriving.
    void StartLive(CDShowCameraDevice* pCamera);

    CString ConfigPath() const { return m_app.ConfigPath(); }
    int ReadConfig(const wchar_t* pszSection, const wchar_t* pszKey, int nDefault = -12345) const;
    std::wstring ReadConfigText(const wchar_t* pszSection, const wchar_t* pszKey) const;
    void WriteConfig(const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszValue);
    // The current format of the camera's capture pin: width, height and frame time.
    VIDEOINFOHEADER PinFormat(CDShowCameraDevice* pCamera) const;
    // Frames the capture pin delivered so far.
    static long Delivered(CDShowCameraDevice* pCamera);
    // Pumps the thread's messages until done() holds, at most 10 s.
    static bool WaitFor(const std::function<bool()>& done);
    // Waits, without pumping messages, until done() holds, at most 10 s.
    static bool WaitWithoutPumping(const std::function<bool()>& done);

    cameratest::ScopedAppFolder m_app;
    CRecordingFrame* m_pFrame = nullptr; // deletes itself with its window
    CVideoView* m_pView = nullptr;       // deleted with its window

private:
    cameratest::ScopedLanguage m_language{0};
    platform::user::DialogHookScope m_dialogs;
    std::unique_ptr<cameratest::CameraTestHost> m_host;
    cameratest::OwnedCameras<CDShowCameraDevice> m_objects{m_app};
};

} // namespace dshowcamtest
