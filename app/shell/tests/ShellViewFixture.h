// The running program's view for the tests of live video and of opening files: Lumivue starts
// on the test's program folder, and its camera object is a recording camera that really writes
// and reports its snapshots. Commands reach the view through the main frame, as from a menu.
#pragma once

#include "FakeCameraDevice.h"
#include "StartupFixture.h"

#include "mfc/CCmdUI.h"

#include <optional>
#include <string>
#include <vector>

class CImageCanvas;
class CMainFrame;

namespace shelltest {

// A camera that writes each snapshot as a BMP of its current frame into its picture folder,
// named by the camera object's own rule, and reports it to the main window, as the backend
// kinds do. With failWrites the file is not written but still reported (the case the view has
// to survive).
class ShotCamera : public testdoubles::FakeCameraDevice {
public:
    explicit ShotCamera(const CString& strPictureFolder);

    void TakeSnapshot() override;
    // Starts as the fake does unless failStart is set (the device did not start).
    void StartPreview(CWnd* pWnd) override;

    // The picture the next snapshot writes.
    int frameWidth = 40;
    int frameHeight = 30;
    COLORREF frameColor = RGB(200, 40, 60);
    bool failWrites = false;
    bool failStart = false;
    std::vector<CString> written; // snapshot paths, oldest first
};

// What an update handler set on a command.
class RecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override
    {
        enabled = bOn != 0;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override { checked = nCheck; }

    std::optional<bool> enabled;
    std::optional<int> checked;
};

class ShellViewFixture : public StartupFixture {
protected:
    void SetUp() override;

    CMainFrame* Frame() const;
    // Runs a command as a menu item does.
    void Command(UINT nID);
    // The state the frame's routing gives the command (disabled when nothing handles it).
    RecordingCmdUI CommandState(UINT nID);
    std::wstring PaneText(int nPane) const;
    // The texts of the resolution combo box.
    std::vector<std::wstring> ResolutionTexts() const;
    // Live video of a 640 x 480 camera with two sizes, fitted to the view or at its own size.
    void StartLive(bool bStretched = true);
    // A 24-bit BMP of w x h in color under the test folder.
    std::wstring WritePicture(const std::string& name, int w, int h, COLORREF color) const;
    // The colour of picture pixel (x, y) of a canvas (rows from the top).
    static COLORREF PicturePixel(const CImageCanvas& canvas, int x, int y);

    CLumivueView* m_pView = nullptr;
    ShotCamera* m_pCamera = nullptr; // owned by the view
};

} // namespace shelltest
