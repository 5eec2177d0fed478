// Shared parts of the tests that drive the view with its window messages: a view in a frame
// with a picture opened in a canvas of its own, mouse, key and command messages given as
// picture points, dialog doubles for the canvas and for the view, and the bytes that compare
// whole object states.
#pragma once

#include "ViewTestSupport.h"

#include "CLumivueView.h"
#include "FakeCameraDevice.h"
#include "ViewDialogs.h"

#include "canvas/CImageCanvas.h"
#include "canvas/CanvasDialogs.h"
#include "mfc/CCmdUI.h"

#include <optional>
#include <string>
#include <vector>

namespace shelltest {

// Records what an update handler sets.
class RecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        enabled = bOn != 0;
    }
    void SetCheck(int nCheck) override { checked = nCheck; }

    std::optional<bool> enabled;
    std::optional<int> checked;
};

// Answers the canvas's text and calibration dialogs as a test sets them up.
class FakeCanvasDialogs : public canvas::ICanvasDialogs {
public:
    bool AskText(POINT ptScreen, CString* pText) override;
    std::unique_ptr<canvas::IArrowStylePopup> CreateArrowStylePopup(CCLArrow* pPrototype) override;
    bool AskCalibration(float fPixelLength, SIZE pictureSize, float* pUnitsPerPixel,
                        CString* pUnit) override;
    void ShowFileInfo(const CString& strText) override { fileInfos.push_back(strText); }
    std::vector<CString> fileInfos;

    CString text = L"note";
    std::vector<float> calibrationLengths;
    float unitsPerPixel = 0.25f;
    CString calibrationUnit = L"mm";
};

// Answers the view's settings dialogs and records what they were opened with.
class FakeViewDialogs : public shell::IViewDialogs {
public:
    bool AskColor(COLORREF crInitial, COLORREF* pColor) override;
    bool AskFont(LOGFONTW* pFont) override;
    bool AskLineWidth(int* pWidth) override;
    bool AskPrecision(int* pDecimals) override;
    void RunCounterDialog(CImageCanvas* pCanvas) override;
    bool AskScaleBar(COLORREF crColor, shell::ScaleBarChoice* pChoice) override;
    // Records "busy(objects)" and waits for the measuring to end, as the popup does.
    void RunCountBusy(CIMGCount* pCounter) override;

    bool ok = true;
    std::vector<std::string> opened; // "color(offered)", "font(face)", "width(1)" ...
    COLORREF color = RGB(10, 20, 30);
    CString fontFace = L"Serif";
    int width = 4;
    int decimals = 3;
    shell::ScaleBarChoice scaleBar;
};

class ViewInputTest : public ViewFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    testdoubles::FakeCameraDevice* Camera() const
    {
        return static_cast<testdoubles::FakeCameraDevice*>(m_pView->m_pCamera);
    }
    CImageCanvas* Canvas() const { return m_pView->m_pCanvas; }

    // A white 100 x 80 picture opened in a canvas of the view, made current.
    CImageCanvas* OpenPicture();
    // A w x h picture whose every pixel has a colour of its own (Pattern), opened likewise.
    CImageCanvas* OpenPattern(int w, int h);
    // Shows the current canvas at the zoom.
    void SetZoom(float fZoom);

    // The view's client point of picture point (px, py).
    CPoint ToView(float px, float py) const;
    void Mouse(UINT message, CPoint pt, UINT nFlags = 0);
    // A move to, a press and a release at picture point (px, py).
    void Click(float px, float py, UINT nFlags = 0);
    // A click followed by the double click's second press and release.
    void DoubleClick(float px, float py);
    // A press at view point a, moves to b and a release there.
    void DragView(CPoint a, CPoint b);
    void Drag(float x0, float y0, float x1, float y1) { DragView(ToView(x0, y0), ToView(x1, y1)); }
    // A press and release of a key; nRepeats presses before the release, as a held key.
    void Key(UINT nChar, int nRepeats = 1);
    void KeyDown(UINT nChar);
    void KeyUp(UINT nChar);
    // The key pressed with Ctrl held, through the pre-translation and the normal dispatch.
    void CtrlKey(UINT nChar);
    void Command(UINT nID) { m_pView->SendMessage(WM_COMMAND, nID); }
    RecordingCmdUI Update(UINT nID);

    CCLObject* Object(int nIndex) const;
    int ObjectCount() const { return Canvas()->GetObjectList()->GetCount(); }
    size_t Steps() const { return Canvas()->GetHistorySteps().size(); }
    HistoryStepKind LastKind() const { return Canvas()->GetHistorySteps().back()->kind; }
    // Draws a line with the line command and two clicks; the new object.
    CCLObject* DrawLine(float x0, float y0, float x1, float y1);

    CLumivueView* m_pView = nullptr;
    FakeCanvasDialogs m_canvasDialogs;
    FakeViewDialogs m_viewDialogs;

private:
    canvas::ICanvasDialogs* m_pPreviousCanvasDialogs = nullptr;
    shell::IViewDialogs* m_pPreviousViewDialogs = nullptr;
};

// The colour of pixel (x, y) of the pattern pictures.
COLORREF Pattern(int x, int y);
// The colour of picture pixel (x, y), counted from the top.
COLORREF PicturePixel(const CxImage& picture, int x, int y);
// The canvas's object-list block as the history and the measurement file store it.
std::string ObjectBytes(CImageCanvas& canvas);
// Whether the label of the object, rebuilt, contains the text.
bool LabelContains(CCLObject* pObject, const wchar_t* pszText);

} // namespace shelltest
