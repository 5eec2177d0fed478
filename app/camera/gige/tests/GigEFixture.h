// Surroundings for the tests of the GigE camera object: the real Netlynx bound by name as
// Lumivue binds it, on the loopback adapter only, simulated cameras on loopback addresses of
// this test program's own (each moved to a stream port of its own), a private program folder,
// the English language library, a main frame whose active view shows the video, and a log of
// chosen Netlynx calls (each still reaches Netlynx) in which a test can also replace the type
// code or discovery record a camera reports.
// Thread context: bound to the test's thread.
#pragma once

#include "CallLog.h"
#include "CameraTestHost.h"
#include "CameraTestSupport.h"
#include "OwnedCameras.h"
#include "gige/CGigECameraDevice.h"

#include "camsim/CamSimServer.h"
#include "user/DialogHook.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gigetest {

using cameratest::LoggedCall;

class GigEFixture : public ::testing::Test {
protected:
    // nCameras simulated cameras of the model (a name Netlynx knows) and sensor size.
    explicit GigEFixture(int nCameras = 1, const char* model = "CMOS36C", int nWidth = 752,
                         int nHeight = 480);
    ~GigEFixture() override;
    void SetUp() override;
    void TearDown() override;

    // The camera object for camera nIndex; deleted at the end of the test.
    CGigECameraDevice* Open(int nIndex = 0);
    void Destroy(CGigECameraDevice* pCamera);

    CString ConfigPath() const;
    int ReadConfig(const wchar_t* pszSection, const wchar_t* pszKey, int nDefault = -12345) const;
    void WriteConfig(const wchar_t* pszSection, const wchar_t* pszKey, int nValue) const;

    static std::vector<LoggedCall> Calls(const std::string& name);
    static void ClearCalls();
    // Makes camera nIndex report this type code (nullopt: the type cannot be read).
    static void ReportType(int nIndex, std::optional<int> type);
    // Makes every camera report this discovery record.
    static void ReportRecord(const std::vector<BYTE>& record);
    // The address of the simulated camera behind camera index nIndex, dotted.
    std::string CameraAddress(int nIndex) const;

    static bool WaitFor(const std::function<bool()>& done);
    // The frames the camera's frame callback has burnt its lines into so far.
    static int FramesSeen();
    // Watches pixel (x, y) of the 24-bit frames (bottom-up rows, y from the bottom) after the
    // camera's callback: its blue, green, red as 0xRRGGBB.
    static void ProbePixel(int x, int y);
    static unsigned ProbedPixel();

    cameratest::ScopedAppFolder m_app;
    cameratest::CRecordingFrame* m_pFrame = nullptr;
    cameratest::CVideoView* m_pView = nullptr;

private:
    int m_nCameras;
    std::string m_model;
    int m_nWidth, m_nHeight;
    std::vector<std::unique_ptr<camsim::CamSimServer>> m_sims;
    cameratest::ScopedLanguage m_language{0};
    platform::user::DialogHookScope m_dialogs;
    std::unique_ptr<cameratest::CameraTestHost> m_host;
    cameratest::OwnedCameras<CGigECameraDevice> m_objects{m_app};
};

// A stream port of this test program's own for camera nIndex.
WORD UniqueStreamPort(int nIndex);

} // namespace gigetest
