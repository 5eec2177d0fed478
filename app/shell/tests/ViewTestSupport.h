// Shared parts of the tests of the view, the result bar, the composite bar and the picture
// list: the Chinese language library as resource module, a private program folder, fresh test
// doubles, and a document template whose frame is the main window.
#pragma once

#include "StartupFixture.h"

#include "mfc/CDocTemplate.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CView.h"
#include "mfc/CWinApp.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class CImageCanvas;
class CLumivueView;

namespace shelltest {

// A view that records the private messages and commands it receives.
class CRecordingView : public CView {
    DECLARE_DYNCREATE(CRecordingView)
public:
    void OnDraw(CDC*) override {}
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    std::vector<UINT> m_messages; // WM_USER and above, in order
    std::vector<UINT> m_commands; // WM_COMMAND ids, in order
};

class ViewFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A frame of the template (CLumivueDoc, CFrameWnd, pViewClass) that becomes the main
    // window; its active view.
    CView* NewFrame(CRuntimeClass* pViewClass);
    CFrameWnd* Frame() const { return m_pFrame; }
    CString Folder() const { return CString(m_dir.WideFolder().c_str()); }
    // A 24-bit BMP of w x h filled with colour, in the program folder.
    std::wstring WritePicture(const std::string& name, int w, int h, COLORREF color) const;
    // Opens the picture in a canvas on the view's window (history folder nDocument of this
    // process's own) and makes it the view's current canvas, which the view then owns.
    static CImageCanvas* OpenCanvasInView(CLumivueView* pView, const std::wstring& path,
                                          int nDocument);

    testsupport::TempDir m_dir;

private:
    std::unique_ptr<ScopedLanguage> m_language;
    std::unique_ptr<CWinApp> m_pThreadApp;
    std::unique_ptr<CDocManager> m_pManager;
    CFrameWnd* m_pFrame = nullptr;
    HWND m_hFrame = nullptr;
};

} // namespace shelltest
