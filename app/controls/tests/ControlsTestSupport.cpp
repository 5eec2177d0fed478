// The shared controls' test support.
#include "ControlsTestSupport.h"

#include "ProgramFolders.h"

#include "testsupport/FrameCapture.h"
#include "testsupport/MessagePump.h"
#include "user/Application.h"

#include "mfc/CWinApp.h"

#include "win32/module.h"

namespace controlstest {

// Sets up and takes down what the control tests run in: the resource module, a recording dialog, a
// covered window and captured pixels. Derived fixtures call the base SetUp first, which saves the
// old resource handle before they replace it, and the base TearDown after destroying their own
// windows.
CRecordingDialog::CRecordingDialog(UINT nIDTemplate, UINT nFirst, UINT nLast)
    : CDialog(nIDTemplate), m_nFirst(nFirst), m_nLast(nLast)
{}

LRESULT CRecordingDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Both ends count, and the message is noted before the dialog handles it.
    if (message >= m_nFirst && message <= m_nLast)
        m_messages.push_back(RecordedMessage{message, wParam, lParam});
    return CDialog::WindowProc(message, wParam, lParam);
}

void ControlsTest::SetUp()
{
    ASSERT_NE(platform::user::EnsureApplication(), nullptr);
    m_hOldResources = AfxGetResourceHandle();
    AfxSetResourceHandle(::GetModuleHandleW(nullptr));
}

void ControlsTest::TearDown()
{
    testsupport::PumpPendingMessages();
    AfxSetResourceHandle(m_hOldResources);
    CWnd::DeleteTempMap();
}

void BusyFixture::SetUp()
{
    ControlsTest::SetUp();
    m_hLanguage = ::LoadLibraryW(appcore::ProgramFolder() + L"Lan_0.dll");
    ASSERT_NE(m_hLanguage, nullptr) << "the language library is missing";
    AfxSetResourceHandle(m_hLanguage);
    ASSERT_TRUE(m_covered.CreateEx(0, AfxRegisterWndClass(0), L"Covered", WS_POPUP | WS_VISIBLE,
                                   CRect(m_rectCovered), nullptr, 0));
}

void BusyFixture::TearDown()
{
    // TearDown also runs after a failed SetUp, so the window may not exist.
    if (m_covered.GetSafeHwnd())
        m_covered.DestroyWindow();
    ControlsTest::TearDown();
    // Freed only after the base has put the old resource handle back.
    if (m_hLanguage)
        ::FreeLibrary(m_hLanguage);
}

QImage CaptureClient(CWnd* pWnd)
{
    CPoint origin;
    const QImage image = testsupport::CaptureFrameImage(pWnd, &origin);
    CRect client;
    pWnd->GetClientRect(&client);
    return image.copy(origin.x, origin.y, client.Width(), client.Height())
        .convertToFormat(QImage::Format_RGB32);
}

QRgb Rgb(COLORREF color)
{
    // Full alpha matches what QImage::pixel returns for Format_RGB32.
    return testsupport::ToQRgb(color) | 0xFF000000u;
}

} // namespace controlstest
