// The view input tests' fixture and dialog doubles.
#include "ViewInputSupport.h"

#include "tallykit/CIMGCount.h"

#include "store/MeasurementFile.h"

#include "cximage/CxImage.h"
#include "mfc/CArchive.h"
#include "mfc/CMemFile.h"
#include "user/TestInput.h"
#include "win32/input.h"

namespace shelltest {

bool FakeCanvasDialogs::AskText(POINT /*ptScreen*/, CString* pText)
{
    *pText = text;
    // There is no cancel path here: the prepared text is confirmed wherever the prompt would have
    // appeared.
    return true;
}

std::unique_ptr<canvas::IArrowStylePopup> FakeCanvasDialogs::CreateArrowStylePopup(CCLArrow*)
{
    return std::make_unique<canvas::IArrowStylePopup>();
}

bool FakeCanvasDialogs::AskCalibration(float fPixelLength, SIZE /*pictureSize*/,
                                       float* pUnitsPerPixel, CString* pUnit)
{
    // Each requested length is kept in call order, so a test can check what was measured as well
    // as what the answer did.
    calibrationLengths.push_back(fPixelLength);
    *pUnitsPerPixel = unitsPerPixel;
    *pUnit = calibrationUnit;
    return true;
}

bool FakeViewDialogs::AskColor(COLORREF crInitial, COLORREF* pColor)
{
    // Logged before the answer is chosen, so a cancelled dialog still leaves an entry. The colour
    // is the decimal COLORREF with red in the low byte: RGB(255, 0, 0) is logged as "color(255)".
    opened.push_back("color(" + std::to_string(crInitial) + ")");
    if (ok)
        *pColor = color;
    return ok;
}

bool FakeViewDialogs::AskFont(LOGFONTW* pFont)
{
    opened.push_back("font");
    if (ok)
        wcsncpy(pFont->lfFaceName, fontFace.GetString(), LF_FACESIZE - 1);
    return ok;
}

bool FakeViewDialogs::AskLineWidth(int* pWidth)
{
    // The entry must be built before the answer overwrites *pWidth, since it records the value the
    // caller offered.
    opened.push_back("width(" + std::to_string(*pWidth) + ")");
    if (ok)
        *pWidth = width;
    return ok;
}

bool FakeViewDialogs::AskPrecision(int* pDecimals)
{
    opened.push_back("precision(" + std::to_string(*pDecimals) + ")");
    if (ok)
        *pDecimals = decimals;
    return ok;
}

void FakeViewDialogs::RunCounterDialog(CImageCanvas* pCanvas)
{
    opened.push_back("counter");
    if (ok)
        pCanvas->SetCounterKind(RGB(0, 0, 255), 7, 21, CL_COUNT_RECT);
}

void FakeViewDialogs::RunCountBusy(CIMGCount* pCounter)
{
    opened.push_back("busy(" + std::to_string(pCounter->getObjCounts()) + ")");
    pCounter->getObjectVector(); // waits for the measuring worker
}

bool FakeViewDialogs::AskScaleBar(COLORREF crColor, shell::ScaleBarChoice* pChoice)
{
    opened.push_back("scalebar(" + std::to_string(crColor) + ")");
    if (ok)
        *pChoice = scaleBar;
    return ok;
}

void ViewInputTest::SetUp()
{
    ViewFixture::SetUp();
    // The doubles go in before the frame and view exist, so nothing the view does from its
    // creation on can reach the previous dialogs. The returned pointers are kept for TearDown.
    m_pPreviousCanvasDialogs = canvas::SetCanvasDialogs(&m_canvasDialogs);
    m_pPreviousViewDialogs = shell::SetViewDialogs(&m_viewDialogs);
    m_pView = static_cast<CLumivueView*>(NewFrame(RUNTIME_CLASS(CLumivueView)));
    ASSERT_NE(m_pView, nullptr);
}

void ViewInputTest::TearDown()
{
    // The base teardown runs while the doubles are still installed; only then are the previous
    // dialogs put back, in reverse order of SetUp.
    ViewFixture::TearDown();
    shell::SetViewDialogs(m_pPreviousViewDialogs);
    canvas::SetCanvasDialogs(m_pPreviousCanvasDialogs);
}

CImageCanvas* ViewInputTest::OpenPicture()
{
    const std::wstring path = WritePicture("input.bmp", 100, 80, RGB(255, 255, 255));
    CImageCanvas* pCanvas = OpenCanvasInView(m_pView, path, 910);
    pCanvas->Redraw(TRUE);
    return pCanvas;
}

CImageCanvas* ViewInputTest::OpenPattern(int w, int h)
{
    CxImage image(static_cast<DWORD>(w), static_cast<DWORD>(h), 24, CXIMAGE_FORMAT_BMP);
    for (int y = 0; y < h; ++y) {
        // Pattern counts y from the top, while CxImage stores its bottom row first: with h = 80, y
        // = 0 goes to row 79.
        for (int x = 0; x < w; ++x)
            image.SetPixelColor(x, h - 1 - y, Pattern(x, y));
    }
    const std::wstring path = m_dir.WidePath("pattern.bmp");
    EXPECT_TRUE(image.Save(path.c_str(), CXIMAGE_FORMAT_BMP));
    CImageCanvas* pCanvas = OpenCanvasInView(m_pView, path, 911);
    pCanvas->Redraw(TRUE);
    return pCanvas;
}

void ViewInputTest::SetZoom(float fZoom)
{
    Canvas()->zoom = fZoom;
    Canvas()->Redraw(TRUE);
}

CPoint ViewInputTest::ToView(float px, float py) const
{
    const CImageCanvas& c = *Canvas();
    // Scaling truncates before the offsets are applied: px 10.5 at zoom 2 with centerX 5 and
    // scrollX 3 gives 21 + 5 - 3 = 23.
    return CPoint(static_cast<int>(px * c.zoom) + c.centerX - c.scrollX,
                  static_cast<int>(py * c.zoom) + c.centerY - c.scrollY);
}

void ViewInputTest::Mouse(UINT message, CPoint pt, UINT nFlags)
{
    m_pView->SendMessage(message, nFlags, MAKELPARAM(pt.x, pt.y));
}

void ViewInputTest::Click(float px, float py, UINT nFlags)
{
    const CPoint pt = ToView(px, py);
    Mouse(WM_MOUSEMOVE, pt, nFlags);
    Mouse(WM_LBUTTONDOWN, pt, nFlags | MK_LBUTTON);
    Mouse(WM_LBUTTONUP, pt, nFlags);
}

void ViewInputTest::DoubleClick(float px, float py)
{
    Click(px, py);
    // Converted again because the first click may have changed the zoom or scroll.
    const CPoint pt = ToView(px, py);
    Mouse(WM_LBUTTONDBLCLK, pt, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, pt);
}

void ViewInputTest::DragView(CPoint a, CPoint b)
{
    Mouse(WM_MOUSEMOVE, a);
    Mouse(WM_LBUTTONDOWN, a, MK_LBUTTON);
    // A halfway move gives the view an intermediate drag position before the final one.
    Mouse(WM_MOUSEMOVE, CPoint((a.x + b.x) / 2, (a.y + b.y) / 2), MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, b, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, b);
}

void ViewInputTest::KeyDown(UINT nChar)
{
    m_pView->SendMessage(WM_KEYDOWN, nChar, 1);
}

void ViewInputTest::KeyUp(UINT nChar)
{
    // Repeat count 1 with the previous-state and transition bits set, as Windows sends for a
    // released key.
    m_pView->SendMessage(WM_KEYUP, nChar, static_cast<LPARAM>(0xC0000001));
}

void ViewInputTest::Key(UINT nChar, int nRepeats)
{
    for (int i = 0; i < nRepeats; ++i)
        KeyDown(nChar);
    KeyUp(nChar);
}

void ViewInputTest::CtrlKey(UINT nChar)
{
    ::SetFocus(m_pView->m_hWnd);
    platform::user::InjectKey(VK_CONTROL, true);
    // The injected Ctrl shows in GetKeyState only after the queue has been processed.
    PumpPending();
    EXPECT_NE(::GetKeyState(VK_CONTROL) & 0x8000, 0);
    MSG msg{};
    msg.hwnd = m_pView->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = nChar;
    // The result is ignored, so the key is also sent directly even if pre-translation consumed it.
    m_pView->PreTranslateMessage(&msg);
    Key(nChar);
    // Released and pumped so that Ctrl does not stay down for later keys.
    platform::user::InjectKey(VK_CONTROL, false);
    PumpPending();
}

RecordingCmdUI ViewInputTest::Update(UINT nID)
{
    RecordingCmdUI ui;
    ui.m_nID = nID;
    // FALSE keeps the framework from disabling a command that has no handler.
    ui.DoUpdate(m_pView, FALSE);
    return ui;
}

CCLObject* ViewInputTest::Object(int nIndex) const
{
    CObList* pList = Canvas()->GetObjectList();
    // An index past the end yields a null position, and so a null object.
    POSITION pos = pList->FindIndex(nIndex);
    return pos ? static_cast<CCLObject*>(pList->GetAt(pos)) : nullptr;
}

CCLObject* ViewInputTest::DrawLine(float x0, float y0, float x1, float y1)
{
    Command(32782);
    Click(x0, y0);
    Click(x1, y1);
    CObList* pList = Canvas()->GetObjectList();
    // Returns whatever object ends the list after the two clicks; null means the list is empty.
    return pList->IsEmpty() ? nullptr : static_cast<CCLObject*>(pList->GetTail());
}

COLORREF Pattern(int x, int y)
{
    // Each channel wraps at 256: (300, 10) gives red 44, green 10 and blue 950 & 255 = 182.
    return RGB(x & 0xFF, y & 0xFF, (3 * x + 5 * y) & 0xFF);
}

COLORREF PicturePixel(const CxImage& picture, int x, int y)
{
    const RGBQUAD q = picture.GetPixelColor(x, static_cast<long>(picture.GetHeight()) - 1 - y);
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

std::string ObjectBytes(CImageCanvas& canvas)
{
    // Labels are invalidated first so that cached label state does not carry over into the bytes;
    // this changes the canvas's own objects.
    for (POSITION pos = canvas.objects.GetHeadPosition(); pos;)
        static_cast<CCLObject*>(canvas.objects.GetNext(pos))->InvalidateLabel();
    CMemFile file;
    {
        // The archive buffers its output, so it must be closed before the file's length is read.
        CArchive ar(&file, CArchive::store);
        SerializeObjectList(ar, canvas.objects, canvas.counterKinds, canvas.serialCounters);
        ar.Close();
    }
    const auto n = static_cast<UINT>(file.GetLength());
    std::string bytes(n, '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), n);
    return bytes;
}

bool LabelContains(CCLObject* pObject, const wchar_t* pszText)
{
    // The text is rebuilt first, so the search sees the object's present state.
    pObject->m_label.BuildText(pObject);
    return pObject->m_label.m_strText.Find(pszText) >= 0;
}

} // namespace shelltest
