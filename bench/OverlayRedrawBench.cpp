// One redraw of the live-video overlay as the view runs it while the video plays: 200 measured
// objects (lines, circles and rectangles with their labels) over a 1920 x 1080 frame at zoom 1,
// the surface filled with the key colour, the objects drawn, the surface copied into its
// layered, colour-keyed window over the video, and the window layer's pending work done (the
// shape cut from the key colour). Against a bare QPainter fill of a surface of the same size
// and its copy into a second one, in interleaved rounds; prints both medians and the ratio.
// A third round moves one line between redraws, as a drag over the live video does, so the
// window layer has damage to cut and repaint.
#include "BenchSupport.h"

#include "canvas/COverlayCanvas.h"

#include "CCLCircle.h"
#include "CCLLine.h"
#include "CCLRectangle.h"
#include "win32/window.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <memory>

namespace {

constexpr int kObjects = 200;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr wchar_t kClassName[] = L"OverlayBenchWindow";

HWND MakeWindow(DWORD dwExStyle)
{
    return CreateWindowExW(dwExStyle, kClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                           nullptr, nullptr, nullptr, nullptr);
}

// A measurement object of the three commonest kinds, spread over the frame.
CCLObject* NewObject(int i)
{
    const float x = static_cast<float>((i * 97) % (kWidth - 200) + 50);
    const float y = static_cast<float>((i * 61) % (kHeight - 200) + 50);
    CCLObject* pObject = nullptr;
    switch (i % 3) {
    case 0: {
        auto* pLine = new CCLLine;
        pLine->m_ptStart = {x, y};
        pLine->m_ptEnd = {x + 150.0f, y + 40.0f};
        pObject = pLine;
        break;
    }
    case 1: {
        auto* pCircle = new CCLCircle;
        pCircle->m_ptCentre = {x, y};
        pCircle->m_ptRim = {x + 40.0f, y};
        pObject = pCircle;
        break;
    }
    default: {
        auto* pRect = new CCLRectangle;
        pRect->m_ptFirst = {x, y};
        pRect->m_ptSecond = {x + 120.0f, y + 80.0f};
        pObject = pRect;
        break;
    }
    }
    pObject->m_nIndex = i + 1;
    pObject->SetColor(RGB(255, 0, 0));
    return pObject;
}

struct Fixture {
    Fixture()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = kClassName;
        RegisterClassW(&wc);
        m_view = MakeWindow(0);
        m_video = MakeWindow(WS_EX_LAYERED | WS_EX_TOPMOST);
        SetLayeredWindowAttributes(m_video, COverlayCanvas::kKeyColor, 255, LWA_COLORKEY);
        m_overlay.Reset();
        m_overlay.AttachWindow(m_view);
        m_overlay.SetVideoWindow(m_video);
        m_overlay.SetZoom(1.0f);
        m_overlay.SetFrameSize(kWidth, kHeight);
        for (int i = 0; i < kObjects; ++i)
            m_overlay.objects.AddTail(NewObject(i));
        m_moved = static_cast<CCLLine*>(m_overlay.objects.GetHead());
        m_overlay.Redraw(TRUE);
        QApplication::processEvents();
        m_plain = QImage(kWidth, kHeight, QImage::Format_RGB32);
        m_window = QImage(kWidth, kHeight, QImage::Format_RGB32);
    }
    ~Fixture()
    {
        DestroyWindow(m_video);
        DestroyWindow(m_view);
    }

    void OverlayRedraw()
    {
        m_overlay.Redraw(FALSE);
        QApplication::processEvents();
    }
    void OverlayRedrawOneMoved()
    {
        const float step = m_forth ? 20.0f : -20.0f;
        m_forth = !m_forth;
        m_moved->m_ptStart.x += step;
        m_moved->m_ptEnd.x += step;
        OverlayRedraw();
    }
    void PlainFillAndCopy()
    {
        {
            QPainter painter(&m_plain);
            painter.fillRect(m_plain.rect(), QColor(255, 157, 0));
        }
        QPainter painter(&m_window);
        painter.drawImage(0, 0, m_plain);
    }

    HWND m_view = nullptr;
    HWND m_video = nullptr;
    COverlayCanvas m_overlay;
    CCLLine* m_moved = nullptr;
    bool m_forth = true;
    QImage m_plain;
    QImage m_window;
};

std::unique_ptr<Fixture> g_fixture;

void BM_OverlayRedrawRounds(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    bench::RunRounds(state, {{"overlay_redraw", [&] { f.OverlayRedraw(); }},
                             {"overlay_redraw_one_moved", [&] { f.OverlayRedrawOneMoved(); }},
                             {"qpainter_fill_copy", [&] { f.PlainFillAndCopy(); }}});
}
BENCHMARK(BM_OverlayRedrawRounds)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void PrintSummary(const bench::Figures& s)
{
    double ratio = 0;
    if (!bench::Ratio(s, "overlay_redraw", "qpainter_fill_copy", &ratio)) {
        std::printf("overlay redraw: not measured\n");
        return;
    }
    std::printf("overlay redraw of %d objects at %dx%d into its layered window (median of "
                "interleaved rounds): %.2f ms (aim under 16); QPainter fill and copy of the same "
                "surface: %.2f ms; ratio %.2f\n",
                kObjects, kWidth, kHeight, s.at("overlay_redraw") * 1e3,
                s.at("qpainter_fill_copy") * 1e3, ratio);
    double movedRatio = 0;
    if (bench::Ratio(s, "overlay_redraw_one_moved", "qpainter_fill_copy", &movedRatio))
        std::printf("the same redraw with one line moved between redraws: %.2f ms; ratio %.2f\n",
                    s.at("overlay_redraw_one_moved") * 1e3, movedRatio);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    g_fixture = std::make_unique<Fixture>();
    const int nResult = bench::RunRoundBenchmarks(argc, argv, PrintSummary);
    g_fixture.reset();
    return nResult;
}
