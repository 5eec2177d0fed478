// Shared parts of the drawing, selection and clipboard tests: a loaded canvas on the test
// window, dialog doubles, mouse and key input in window coordinates given as picture points,
// and the object-list bytes that compare whole object states.
#pragma once

#include "CanvasTestSupport.h"

#include "canvas/CanvasDialogs.h"

#include <string>
#include <vector>

namespace canvastest {

// Answers the canvas's dialogs as the test sets them up and records the questions.
class FakeDialogs : public canvas::ICanvasDialogs {
public:
    class Popup : public canvas::IArrowStylePopup {
    public:
        explicit Popup(int* pClosed) : m_pClosed(pClosed) {}
        ~Popup() override { ++*m_pClosed; }

    private:
        int* m_pClosed;
    };

    bool AskText(POINT ptScreen, CString* pText) override;
    std::unique_ptr<canvas::IArrowStylePopup> CreateArrowStylePopup(CCLArrow* pPrototype) override;
    bool AskCalibration(float fPixelLength, SIZE pictureSize, float* pUnitsPerPixel,
                        CString* pUnit) override;
    void ShowFileInfo(const CString& strText) override { fileInfos.push_back(strText); }
    std::vector<CString> fileInfos;

    bool textOk = true;
    CString text = L"hello";
    int textAsked = 0;
    bool calibrationOk = true;
    float unitsPerPixel = 0.5f;
    CString calibrationUnit = L"mm";
    std::vector<float> calibrationLengths;
    SIZE calibrationPictureSize{0, 0};
    int popupsCreated = 0;
    int popupsClosed = 0;
    CCLArrow* popupPrototype = nullptr;
};

class ToolCanvasTest : public CanvasTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads a w x h picture of fill into m_canvas and shows it at the zoom.
    void Open(int w, int h, COLORREF fill, float fZoom = 1.0f);
    void SetZoom(float fZoom);
    // The window point of picture point (px, py).
    POINT ToWindow(float px, float py) const;
    // A move to, a press and a release at picture point (px, py).
    void Click(float px, float py, UINT nFlags = 0);
    void Press(float px, float py, UINT nFlags = 0);
    void MoveTo(float px, float py, UINT nFlags = 0);
    void Release(float px, float py, UINT nFlags = 0);
    // A press at p0, moves to p1 and a release there.
    void Drag(float x0, float y0, float x1, float y1);
    void Key(UINT nChar);
    size_t StepCount();
    CCLObject* Object(int nIndex);
    int ObjectCount() const { return m_canvas->objects.GetCount(); }

    FakeDialogs m_dialogs;
    canvas::ICanvasDialogs* m_pPreviousDialogs = nullptr;
    std::unique_ptr<CImageCanvas> m_canvas;
};

// Whether the label text of the object contains text, once rebuilt.
bool LabelContains(CCLObject* pObject, const wchar_t* pszText);
// The colour of picture pixel (x, y), counted from the top.
COLORREF PicturePixel(const CxImage& picture, int x, int y);

} // namespace canvastest
