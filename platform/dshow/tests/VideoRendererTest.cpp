// The Video Renderer: frames stretched into the owner's backing image at the window position,
// from the streaming thread; nothing while hidden or without an owner.
#include "DshowTestSupport.h"

#include "testsupport/MessagePump.h"
#include "user/Application.h"
#include "user/WindowImage.h"
#include "win32/gdi.h"
#include "win32/paint.h"
#include "win32/window.h"

#include <QImage>

namespace {

using dshowtest::ComPtr;
using dshowtest::Create;
using namespace std::chrono_literals;

// SetUp paints the owner this colour before a test starts, so a pixel the renderer left alone
// reads back as pure blue.
constexpr wchar_t kClass[] = L"DshowRendererTestOwner";
constexpr COLORREF kBlue = RGB(0, 0, 255);

// SetUp builds a source connected straight to the renderer, plus a plain popup window to act as
// owner. The window position, owner and visibility are left for each test to set.
class VideoRendererTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(platform::user::EnsureApplication(), nullptr);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = kClass;
        // The result is not checked because SetUp runs for each test, and registering the class
        // again in the same process fails. The assertion on the window handle below covers a class
        // that is really absent.
        RegisterClassExW(&wc);
        m_owner = CreateWindowExW(0, kClass, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150,
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
        Fill(kBlue);
        m_graph = Create<IGraphBuilder>(CLSID_FilterGraph);
        m_source = dshowtest::FirstSource();
        m_renderer = Create<IBaseFilter>(CLSID_VideoRenderer);
        ASSERT_EQ(m_graph->AddFilter(m_source.Get(), L"Source"), S_OK);
        ASSERT_EQ(m_graph->AddFilter(m_renderer.Get(), L"Video Render DX"), S_OK);
        ASSERT_EQ(m_graph->Connect(dshowtest::PinNamed(m_source.Get(), L"Capture").Get(),
                                   dshowtest::PinNamed(m_renderer.Get(), L"Input").Get()),
                  S_OK);
        m_window = m_graph.As<IVideoWindow>();
        ASSERT_TRUE(m_window);
    }
    // Also runs after an assertion in SetUp has failed, hence the null checks. The graph stops
    // before the window goes, since frames are drawn into it from the streaming thread.
    void TearDown() override
    {
        if (m_graph)
            m_graph.As<IMediaControl>()->Stop();
        m_graph.Reset();
        if (m_owner != nullptr)
            DestroyWindow(m_owner);
    }
    void Fill(COLORREF colour)
    {
        HDC dc = GetDC(m_owner);
        RECT all{0, 0, 200, 150};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        ReleaseDC(m_owner, dc);
    }
    QRgb At(int x, int y) { return platform::user::CaptureWindowImage(m_owner).pixel(x, y); }
    // Runs the graph until count frames went through the source.
    void Stream(long count)
    {
        const ComPtr<IAMDroppedFrames> counters =
            dshowtest::PinNamed(m_source.Get(), L"Capture").As<IAMDroppedFrames>();
        // Counting from the value before Run lets a test stream more than once: with start at 3
        // and count 3, the wait ends at 6.
        long start = 0;
        counters->GetNumNotDropped(&start);
        ASSERT_EQ(m_graph.As<IMediaControl>()->Run(), S_OK);
        // Messages are pumped during the wait because this thread owns the window. On a timeout
        // the assertion leaves before Stop below, and TearDown stops the graph.
        ASSERT_TRUE(testsupport::PumpMessagesUntil(
            [&] {
                long now = 0;
                counters->GetNumNotDropped(&now);
                return now >= start + count;
            },
            10s));
        ASSERT_EQ(m_graph.As<IMediaControl>()->Stop(), S_OK);
    }

    // Declared first, so it exists before SetUp asks for a source and is destroyed after the COM
    // pointers below.
    dshowtest::ScopedSources m_sources{"sizes=64x48,fps=200"};
    HWND m_owner = nullptr;
    ComPtr<IGraphBuilder> m_graph;
    ComPtr<IBaseFilter> m_source;
    ComPtr<IBaseFilter> m_renderer;
    ComPtr<IVideoWindow> m_window;
};

TEST_F(VideoRendererTest, StretchesEachFrameToTheWindowPositionInTheOwner)
{
    ASSERT_EQ(m_window->put_Owner(reinterpret_cast<OAHWND>(m_owner)), S_OK);
    // Twice the 64x48 frame in both directions, covering x 20 to 147 and y 10 to 105. The two blue
    // checks below lie beyond its top left and bottom right corners.
    ASSERT_EQ(m_window->SetWindowPosition(20, 10, 128, 96), S_OK);
    ASSERT_EQ(m_window->put_Visible(OATRUE), S_OK);
    Stream(3);
    const QRgb blue = qRgb(0, 0, 255);
    EXPECT_EQ(At(10, 5) | 0xFF000000u, blue) << "outside the video";
    EXPECT_EQ(At(160, 120) | 0xFF000000u, blue);
    // Green grows down the picture (rows from the top), blue is 255 - red.
    const QRgb top = At(84, 20);
    // The samples at y 20 and 100 fall on picture rows 5 and 45, (20 - 10) / 2 and (100 - 10) / 2,
    // so a picture drawn upside down would fail the comparison.
    const QRgb bottom = At(84, 100);
    EXPECT_LT(qGreen(top) + 100, qGreen(bottom));
    for (const QRgb pixel : {top, bottom, At(40, 60), At(140, 60)})
        EXPECT_NEAR(qBlue(pixel) + qRed(pixel), 255, 2);
    long width = 0;
    long height = 0;
    // The video size stays that of the source's frames, not the 128x96 they are stretched to.
    EXPECT_EQ(m_renderer.As<IBasicVideo>()->GetVideoSize(&width, &height), S_OK);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
}

TEST_F(VideoRendererTest, DrawsNothingWhileHiddenOrWithoutOwner)
{
    // The position covers the whole owner, so a frame drawn by mistake would reach the pixel
    // checked at its centre.
    ASSERT_EQ(m_window->SetWindowPosition(0, 0, 200, 150), S_OK);
    ASSERT_EQ(m_window->put_Visible(OATRUE), S_OK);
    Stream(3);
    // The first run was visible without an owner; the second has an owner but is hidden. One pixel
    // check after both covers the two cases.
    ASSERT_EQ(m_window->put_Owner(reinterpret_cast<OAHWND>(m_owner)), S_OK);
    ASSERT_EQ(m_window->put_Visible(OAFALSE), S_OK);
    Stream(3);
    EXPECT_EQ(At(100, 75) | 0xFF000000u, qRgb(0, 0, 255));
    EXPECT_EQ(m_window->SetWindowPosition(0, 0, -1, 10), E_INVALIDARG);
    OAHWND owner = 0;
    EXPECT_EQ(m_window->get_Owner(&owner), S_OK);
    EXPECT_EQ(owner, reinterpret_cast<OAHWND>(m_owner));
}

} // namespace
