// The drawing, selection and clipboard tests' fixture and dialog doubles.
#include "ToolTestSupport.h"

#include "win32/input.h"

namespace canvastest {

// The question is counted even when refused, but the caller's string is written only on
// acceptance, so a cancelled dialog leaves it as it was.
bool FakeDialogs::AskText(POINT /*ptScreen*/, CString* pText)
{
    ++textAsked;
    if (textOk)
        *pText = text;
    return textOk;
}

std::unique_ptr<canvas::IArrowStylePopup> FakeDialogs::CreateArrowStylePopup(CCLArrow* pPrototype)
{
    ++popupsCreated;
    popupPrototype = pPrototype;
    // The popup counts its own destruction through this pointer, so popupsCreated minus
    // popupsClosed is the number still open; this object must outlive its popups.
    return std::make_unique<Popup>(&popupsClosed);
}

bool FakeDialogs::AskCalibration(float fPixelLength, SIZE pictureSize, float* pUnitsPerPixel,
                                 CString* pUnit)
{
    calibrationLengths.push_back(fPixelLength);
    // Lengths accumulate call by call, while the picture size keeps just the latest question's
    // value.
    calibrationPictureSize = pictureSize;
    if (calibrationOk) {
        *pUnitsPerPixel = unitsPerPixel;
        *pUnit = calibrationUnit;
    }
    return calibrationOk;
}

void ToolCanvasTest::SetUp()
{
    CanvasTest::SetUp();
    m_pPreviousDialogs = canvas::SetCanvasDialogs(&m_dialogs);
}

void ToolCanvasTest::TearDown()
{
    // The canvas goes first, so its destructor still runs with the fake dialogs installed.
    m_canvas.reset();
    canvas::SetCanvasDialogs(m_pPreviousDialogs);
    CanvasTest::TearDown();
}

void ToolCanvasTest::Open(int w, int h, COLORREF fill, float fZoom)
{
    m_canvas = LoadedCanvas(WritePicture("picture.bmp", w, h, fill), CXIMAGE_FORMAT_BMP);
    SetZoom(fZoom);
}

void ToolCanvasTest::SetZoom(float fZoom)
{
    m_canvas->zoom = fZoom;
    m_canvas->Redraw(TRUE);
}

POINT ToolCanvasTest::ToWindow(float px, float py) const
{
    const CImageCanvas& c = *m_canvas;
    // Scaling truncates before the whole-pixel offsets are added: px 10.3 at zoom 2 with centerX
    // 30 and scrollX 5 gives 20 + 30 - 5 = 45.
    return {static_cast<int>(px * c.zoom) + c.centerX - c.scrollX,
            static_cast<int>(py * c.zoom) + c.centerY - c.scrollY};
}

void ToolCanvasTest::Click(float px, float py, UINT nFlags)
{
    MoveTo(px, py, nFlags);
    Press(px, py, nFlags);
    Release(px, py, nFlags);
}

void ToolCanvasTest::Press(float px, float py, UINT nFlags)
{
    const POINT pt = ToWindow(px, py);
    m_canvas->OnLButtonDown(nFlags, pt.x, pt.y);
}

void ToolCanvasTest::MoveTo(float px, float py, UINT nFlags)
{
    const POINT pt = ToWindow(px, py);
    m_canvas->OnMouseMove(nFlags, pt.x, pt.y);
}

void ToolCanvasTest::Release(float px, float py, UINT nFlags)
{
    const POINT pt = ToWindow(px, py);
    m_canvas->OnLButtonUp(nFlags, pt.x, pt.y);
}

void ToolCanvasTest::Drag(float x0, float y0, float x1, float y1)
{
    MoveTo(x0, y0);
    Press(x0, y0);
    // The midpoint gives the tool an intermediate move: (0, 0) to (10, 20) passes (5, 10). These
    // moves carry flags 0, without MK_LBUTTON.
    MoveTo((x0 + x1) / 2, (y0 + y1) / 2);
    MoveTo(x1, y1);
    Release(x1, y1);
}

void ToolCanvasTest::Key(UINT nChar)
{
    m_canvas->OnKeyDown(nChar);
    m_canvas->OnKeyUp(nChar);
}

size_t ToolCanvasTest::StepCount()
{
    return m_canvas->GetHistorySteps().size();
}

CCLObject* ToolCanvasTest::Object(int nIndex)
{
    POSITION pos = m_canvas->objects.FindIndex(nIndex);
    // An index past the end finds no position and yields null.
    return pos ? static_cast<CCLObject*>(m_canvas->objects.GetAt(pos)) : nullptr;
}

bool LabelContains(CCLObject* pObject, const wchar_t* pszText)
{
    pObject->m_label.BuildText(pObject);
    // Find returns 0 for a match at the start and -1 for none.
    return pObject->m_label.m_strText.Find(pszText) >= 0;
}

COLORREF PicturePixel(const CxImage& picture, int x, int y)
{
    // CxImage counts rows from the bottom, so in a picture 100 high y = 0 reads row 99.
    const RGBQUAD q = picture.GetPixelColor(x, static_cast<long>(picture.GetHeight()) - 1 - y);
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

} // namespace canvastest
