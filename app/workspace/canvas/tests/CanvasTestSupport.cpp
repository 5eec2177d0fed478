// The canvas tests' window, program folder and pictures, and the test environment (the Qt
// application that fonts, printing and the window peers need, on the offscreen platform).
#include "CanvasTestSupport.h"

#include "NeighbourDoubles.h"
#include "ProgramFolders.h"

#include "store/MeasurementFile.h"

#include "mfc/CArchive.h"
#include "mfc/CMemFile.h"
#include "mfc/CWindowDCs.h"
#include "win32/window.h"

#include <QApplication>

#include <unistd.h>

#include <fstream>

namespace canvastest {

namespace {

// Sets up what every canvas test shares and offers the helpers that build and compare its data.
// The environment creates the Qt application and the window class once per process, before the
// first test. Each test then gets its own window and program folder, from which LoadedCanvas
// builds a ready canvas on a picture made by WritePicture. ObjectListBytes and SamePixels reduce
// objects and pictures to bytes, so a test can check for exact equality.
constexpr wchar_t kClassName[] = L"CanvasTestWindow";

class CanvasEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        // A platform that is already set in the environment is respected.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv for its whole life, so both are static
        // rather than local.
        static int argc = 1;
        static char name[] = "lumivue_workspace_canvas_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kClassName;
        RegisterClassW(&wc);
    }
    // The application is destroyed here, not when static objects are torn down after main.
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

// The initialiser registers the environment before main runs. GoogleTest owns the object and
// deletes it.
const testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new CanvasEnvironment);

} // namespace

// Document numbers of this process, apart from those of other test processes.
int CanvasTest::s_nextDocument = static_cast<int>(::getpid() % 100000) * 1000;

void CanvasTest::SetUp()
{
    testdoubles::ResetNeighbours();
    appcore::SetProgramFolderForTesting(CString(m_dir.WideFolder().c_str()));
    m_hWnd = CreateWindowExW(0, kClassName, L"", WS_POPUP, 0, 0, kClientWidth, kClientHeight,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_hWnd, nullptr);
}

void CanvasTest::TearDown()
{
    DestroyWindow(m_hWnd);
    appcore::SetProgramFolderForTesting(CString());
}

std::wstring CanvasTest::WritePicture(const std::string& name, int w, int h, COLORREF fill,
                                      DWORD format)
{
    CxImage image(static_cast<DWORD>(w), static_cast<DWORD>(h), 24, format);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            image.SetPixelColor(x, y, fill);
    }
    const std::wstring path = m_dir.WidePath(name);
    // A failed save is reported but does not stop the helper, so the path is returned in either
    // case.
    EXPECT_TRUE(image.Save(path.c_str(), format)) << image.GetLastError();
    return path;
}

std::unique_ptr<CImageCanvas> CanvasTest::LoadedCanvas(const std::wstring& path, int imageType)
{
    auto canvas = std::make_unique<CImageCanvas>(CString(path.c_str()), m_hWnd);
    // The numbers start at the process id modulo 100000, times 1000: process 4321 begins at
    // 4321000, and the next id begins 1000 later. The number must reach the history before Reset
    // loads the picture.
    canvas->documentNumber = s_nextDocument++;
    canvas->history.SetDocument(canvas->documentNumber);
    canvas->imageType = imageType;
    canvas->Reset();
    return canvas;
}

COLORREF CanvasTest::WindowPixel(int x, int y) const
{
    CClientDC dc(m_hWnd);
    return dc.GetPixel(x, y);
}

void CanvasTest::WriteConfig(const std::string& text) const
{
    std::ofstream(m_dir.Path() / "Config.ini", std::ios::binary) << text;
}

CCLLine* NewLine(float x0, float y0, float x1, float y1, COLORREF color)
{
    auto* pLine = new CCLLine;
    pLine->m_ptStart = {x0, y0};
    pLine->m_ptEnd = {x1, y1};
    pLine->SetColor(color);
    pLine->SetPenWidth(1);
    pLine->SetLabelMode(LM_NONE);
    return pLine;
}

std::string ObjectListBytes(CImageCanvas& canvas)
{
    for (POSITION pos = canvas.objects.GetHeadPosition(); pos;)
        static_cast<CCLObject*>(canvas.objects.GetNext(pos))->InvalidateLabel();
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        SerializeObjectList(ar, canvas.objects, canvas.counterKinds, canvas.serialCounters);
        // Close flushes the archive's buffer into the memory file, so the length read below is
        // complete.
        ar.Close();
    }
    const auto n = static_cast<UINT>(file.GetLength());
    std::string bytes(n, '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), n);
    return bytes;
}

bool SamePixels(const CxImage& a, const CxImage& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() ||
        a.GetBpp() != b.GetBpp() || a.GetEffWidth() != b.GetEffWidth())
        return false;
    for (DWORD row = 0; row < a.GetHeight(); ++row) {
        // Whole rows of GetEffWidth bytes are compared, including the padding to a multiple of
        // four: 50 pixels of 24 bits take 150 bytes of a 152-byte row.
        if (memcmp(a.GetBits(row), b.GetBits(row), a.GetEffWidth()) != 0)
            return false;
    }
    return true;
}

} // namespace canvastest
