// What the tests of the shared controls share: the application, the test program's own
// dialogs as resources, strict dialog answers, and a host dialog that records the messages
// its controls send it.
#pragma once

#include "user/DialogHook.h"

#include "mfc/CDialog.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace controlstest {

// The test program's dialog templates (resources/ControlsTest.rcs).
inline constexpr UINT kColorDialog = 300;
inline constexpr UINT kAnchorDialog = 301;
inline constexpr UINT kSplitterDialog = 302;
inline constexpr UINT kHostDialog = 303;
inline constexpr UINT kPageDialog = 304;

struct RecordedMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;

    friend bool operator==(const RecordedMessage&, const RecordedMessage&) = default;
};

// A modeless dialog that records every message in [first, last] it receives.
class CRecordingDialog : public CDialog {
public:
    CRecordingDialog(UINT nIDTemplate, UINT nFirst, UINT nLast);
    std::vector<RecordedMessage> m_messages;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override {}
    void OnOK() override {}

private:
    UINT m_nFirst;
    UINT m_nLast;
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    HINSTANCE m_hOldResources = nullptr;
    platform::user::DialogHookScope m_hook;
};

// A plain host for the controls a test creates itself (template kHostDialog).
class CHostDlg : public CRecordingDialog {
public:
    CHostDlg() : CRecordingDialog(kHostDialog, 0, 0) {}
};

// A fixture around one of the test program's dialogs, created modeless and shown before each
// test and destroyed after it.
template <class TDialog, UINT nTemplate>
class DialogTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        ASSERT_TRUE(m_dlg.Create(nTemplate));
        m_dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        m_dlg.DestroyWindow();
        ControlsTest::TearDown();
    }

    TDialog m_dlg;
};

// A fixture for the busy dialog: the English language library, which holds its template, as
// the resource module, and a shown window at the rectangle for the dialog to cover.
class BusyFixture : public ControlsTest {
protected:
    explicit BusyFixture(const RECT& covered) : m_rectCovered(covered) {}
    void SetUp() override;
    void TearDown() override;

    CWnd m_covered;

private:
    RECT m_rectCovered;
    HMODULE m_hLanguage = nullptr;
};

// The client area of the window as shown, after pending painting, in client coordinates.
QImage CaptureClient(CWnd* pWnd);
QRgb Rgb(COLORREF color);

} // namespace controlstest
