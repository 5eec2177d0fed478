// Surroundings for the tests of the CCD camera object: the stand-in Chargelynx bound by name as
// Lumivue binds it, its simulated cameras as LUMIVUE_CCD_CAMERAS lists them, a private program
// folder, the English language library, a main frame whose active view shows the video, and a
// log of chosen Chargelynx calls (each still reaches the stand-in) in which a test can also
// replace the white-balance values the camera reports.
// Thread context: bound to the test's thread.
#pragma once

#include "CallLog.h"
#include "CameraTestHost.h"
#include "CameraTestSupport.h"
#include "OwnedCameras.h"
#include "ccd/CCcdCameraDevice.h"

#include "user/DialogHook.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ccdtest {

using cameratest::LoggedCall;

class CcdFixture : public ::testing::Test {
protected:
    // The cameras the stand-in reports, as LUMIVUE_CCD_CAMERAS entries.
    explicit CcdFixture(const char* cameras = "type=2,size=64x48,fps=200,name=Bench CCD");
    ~CcdFixture() override;
    void SetUp() override;
    void TearDown() override;

    // The camera object for device number nDevice; deleted at the end of the test.
    CCcdCameraDevice* Open(int nDevice = 1);
    void Destroy(CCcdCameraDevice* pCamera);

    CString ConfigPath() const;
    int ReadConfig(const wchar_t* pszKey, int nDefault = -12345) const;
    void WriteConfig(const wchar_t* pszKey, int nValue) const;

    // The logged calls of one entry, oldest first; the log starts empty in every test.
    static std::vector<LoggedCall> Calls(const std::string& name);
    static void ClearCalls();
    // Makes QM_GetAWBVal report these values (until the end of the test).
    static void ReportWhiteBalance(int r, int g, int b);

    // Pumps the thread's messages until done() holds, at most 10 s.
    static bool WaitFor(const std::function<bool()>& done);

    cameratest::ScopedAppFolder m_app;
    cameratest::CRecordingFrame* m_pFrame = nullptr; // deletes itself with its window
    cameratest::CVideoView* m_pView = nullptr;       // deleted with its window

private:
    std::string m_cameras;
    cameratest::ScopedLanguage m_language{0};
    platform::user::DialogHookScope m_dialogs;
    std::unique_ptr<cameratest::CameraTestHost> m_host;
    cameratest::OwnedCameras<CCcdCameraDevice> m_objects{m_app};
};

// The colour (blue, green, red) of pixel (x, y) of a 24-bit bottom-up frame, y from the top.
struct Bgr {
    int b, g, r;
};
Bgr PixelOf(const std::vector<BYTE>& frame, int width, int height, int x, int y);

} // namespace ccdtest
