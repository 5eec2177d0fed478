// Live video of a simulated 2592 x 1944 colour camera sending 30 frames per second, through the
// USB CMOS camera object and Pixlynx into a host window: a scroll view in a frame window, the
// kind of window Lumivue hands the camera object as its view (Lumivue's own view is not built
// here). One run counts, per second, the frames the camera sent, the frames the capture path
// delivered (calls of the camera object's frame callback), the frames drawn into the host
// view's backing image (DrawDib calls on that window's DC that succeeded) and the repaints of
// the view's peer, and the share of one core the display takes: thread CPU time spent in
// DrawDib and in the frame callback (which burns the crossline in) on the capture thread, and
// in the peer's repaints on the user-interface thread.
//
// The draws are counted by standing in for DrawDibDraw in this program (its symbols are
// exported, so the one in Pixlynx binds here) and forwarding to the one of the video layer;
// the frame callback is counted by standing in for the Pixlynx entry the camera object
// registers it with.
#include "BenchCamera.h"
#include "BenchSupport.h"

#include "CameraBackendLoaders.h"
#include "CameraTestSupport.h"
#include "PixlynxApi.h"
#include "cmos/CCmosCameraDevice.h"

#include "core/Paths.h"
#include "gdi/Surface.h"
#include "mfc/AfxWin.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CScrollView.h"
#include "testsupport/MessagePump.h"
#include "usb/SimBus.h"
#include "user/Application.h"
#include "user/Peer.h"
#include "win32/module.h"
#include "win32/paint.h"
#include "win32/resource.h"
#include "win32/vfw.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;
constexpr USHORT kColourProductId = 0x0060; // device type 6: 2592 x 1944, colour
constexpr int kDeviceType = 6;
constexpr int kCameraFps = 30;
constexpr auto kFrameInterval = std::chrono::microseconds(1000000 / kCameraFps);
constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 960;
constexpr int kWarmUpFrames = 10;
constexpr auto kFrameDeadline = 5s;

int64_t ThreadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// What the stand-ins count. Written on the capture thread (draws, callbacks) and the
// user-interface thread (repaints), read by the benchmark on the user-interface thread.
struct DisplayCounters {
    std::atomic<int64_t> delivered{0};
    std::atomic<int64_t> callbackNs{0};
    std::atomic<int64_t> captureThreadNs{0}; // the capture thread's CPU time at the last frame
    std::atomic<int64_t> drawn{0};           // into the view's backing image
    std::atomic<int64_t> drawNs{0};
    std::atomic<int64_t> presented{0}; // repaints of the view's peer
    std::atomic<int64_t> paintNs{0};
    // The view's backing image; draws into other surfaces are not counted.
    std::atomic<const platform::gdi::Surface*> viewSurface{nullptr};
};

DisplayCounters g_counters;

// The frame callback and context the camera object registered, called by the counting one.
std::atomic<FrameCallBackProc> g_cameraCallback{nullptr};
std::atomic<void*> g_cameraContext{nullptr};
decltype(PixlynxApi.QM_SetFrameCallBack) g_realSetFrameCallBack = nullptr;

int CALLBACK CountingFrameCallback(BYTE* pFrame, int nZero, void* /*context*/)
{
    const int64_t start = ThreadCpuNanoseconds();
    int result = 0;
    if (FrameCallBackProc callback = g_cameraCallback.load())
        result = callback(pFrame, nZero, g_cameraContext.load());
    const int64_t end = ThreadCpuNanoseconds();
    g_counters.callbackNs += end - start;
    g_counters.captureThreadNs = end;
    ++g_counters.delivered;
    return result;
}

// Stands in for QM_SetFrameCallBack in the entry table the camera object calls through.
int WINAPI SetCountingFrameCallBack(HANDLE camera, FrameCallBackProc callback, void* context)
{
    g_cameraCallback = callback;
    g_cameraContext = context;
    return g_realSetFrameCallBack(camera, callback != nullptr ? &CountingFrameCallback : nullptr,
                                  nullptr);
}

using DrawDibDrawProc = decltype(&::DrawDibDraw);

// The video layer's DrawDibDraw, looked up in its library by the name this program's has (the
// library is kept loaded to the end of the process).
DrawDibDrawProc RealDrawDibDraw()
{
    static const DrawDibDrawProc s_real = [] {
        Dl_info info{};
        void* library = dlopen("libplatform_vfw.so", RTLD_NOW);
        if (library == nullptr || dladdr(reinterpret_cast<void*>(&::DrawDibDraw), &info) == 0 ||
            info.dli_sname == nullptr)
            return DrawDibDrawProc{nullptr};
        return reinterpret_cast<DrawDibDrawProc>(dlsym(library, info.dli_sname));
    }();
    return s_real;
}

// Counts the repaints of a peer widget and the thread CPU time they take: the paint event is
// handed on to the widget from inside the filter, timed, and then taken as handled.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_inside)
            return false;
        m_inside = true;
        const int64_t start = ThreadCpuNanoseconds();
        QCoreApplication::sendEvent(watched, event);
        g_counters.paintNs += ThreadCpuNanoseconds() - start;
        ++g_counters.presented;
        m_inside = false;
        return true;
    }

private:
    bool m_inside = false;
};

// The window the video is drawn into.
class CHostView : public CScrollView {
public:
    void OnDraw(CDC* /*pDC*/) override {}
};

// The camera on the bus, the camera object in live video in the host view, and the stand-ins,
// set up once for every run on the user-interface thread.
class Session {
public:
    Session() { ready = Start(); }
    ~Session();

    // Turns Pixlynx's drawing into the view on or off; the frames still reach the callback.
    bool ShowVideo(bool bShow);

    bool ready = false;
    std::shared_ptr<platform::usb::SimCamera> camera;

private:
    bool Start();
    bool OpenWindows();
    bool OpenCamera();

    // A private program folder ("Config.ini", the picture and video folders) for the camera
    // object, removed at the end.
    std::optional<cameratest::ScopedAppFolder> m_folder;
    CFrameWnd* m_pFrame = nullptr; // deletes itself with its window
    CHostView* m_pView = nullptr;  // deleted with its window
    HWND m_hFrame = nullptr;
    HINSTANCE m_hLanguage = nullptr;
    decltype(&::QM_SetShowVideo) m_setShowVideo = nullptr;
    std::unique_ptr<CCmosCameraDevice> m_camera;
    PaintCounter m_paints;
};

bool Session::Start()
{
    camera = bench::PlugPacedCamera(kColourProductId, L"DISPBENCH", kFrameInterval);
    // Bound as Lumivue binds it, and kept to the end of the process as there.
    static const CPixlynxLoader* const s_pLoader = new CPixlynxLoader(L"Pixlynx.dll");
    (void)s_pLoader;
    if (!CPixlynxLoader::IsLoaded() || PixlynxApi.QM_SetFrameCallBack == nullptr ||
        RealDrawDibDraw() == nullptr)
        return false;
    // Lumivue's table has no entry for it; the module stays loaded with the loader's reference.
    HINSTANCE hPixlynx = ::LoadLibraryW((platform::core::ProgramFolder() + L"Pixlynx.dll").c_str());
    m_setShowVideo = reinterpret_cast<decltype(&::QM_SetShowVideo)>(
        hPixlynx != nullptr ? ::GetProcAddress(hPixlynx, "QM_SetShowVideo") : nullptr);
    if (m_setShowVideo == nullptr)
        return false;
    g_realSetFrameCallBack = PixlynxApi.QM_SetFrameCallBack;
    PixlynxApi.QM_SetFrameCallBack = &SetCountingFrameCallBack;
    platform::user::EnsureApplication();
    m_folder.emplace();
    // The English language library as the resource module, kept to the end of the process.
    const std::wstring language = platform::core::ProgramFolder() + L"Lan_0.dll";
    m_hLanguage = ::LoadLibraryW(language.c_str());
    if (m_hLanguage != nullptr)
        AfxSetResourceHandle(m_hLanguage);
    return OpenWindows() && OpenCamera();
}

bool Session::OpenWindows()
{
    m_pFrame = new CFrameWnd;
    if (!m_pFrame->Create(nullptr, L"Lumivue", WS_OVERLAPPEDWINDOW,
                          CRect(0, 0, kViewWidth + 40, kViewHeight + 80)))
        return false;
    m_hFrame = m_pFrame->m_hWnd;
    m_pView = new CHostView;
    if (!m_pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                         CRect(0, 0, kViewWidth, kViewHeight), m_pFrame, AFX_IDW_PANE_FIRST))
        return false;
    m_pFrame->SetActiveView(m_pView, FALSE);
    AfxGetThread()->m_pMainWnd = m_pFrame;
    m_pFrame->ShowWindow(SW_SHOW);
    testsupport::PumpPendingMessages();
    HWND hView = m_pView->GetSafeHwnd();
    HDC hDC = ::GetDC(hView);
    g_counters.viewSurface = platform::gdi::SurfaceOfDC(hDC).get();
    ::ReleaseDC(hView, hDC);
    if (QWidget* peer = platform::user::PeerWidget(hView))
        peer->installEventFilter(&m_paints);
    return g_counters.viewSurface.load() != nullptr;
}

// The camera object on device 1 at its largest resolution, with the centred crossline, in live
// video in the view.
bool Session::OpenCamera()
{
    m_camera = std::make_unique<CCmosCameraDevice>(m_pView, 1);
    m_camera->SetPictureFolder(m_folder->Folder());
    m_camera->SetVideoFolder(m_folder->Folder());
    if (m_camera->GetHandle() == nullptr || m_camera->GetDeviceType() != kDeviceType)
        return false;
    m_camera->SetResolution(0);
    if (m_camera->GetResolution() != CSize(kWidth, kHeight))
        return false;
    m_camera->SetCrossLineCentered(1);
    m_camera->EnableCrossLine(1, 0, 0);
    m_camera->StartPreview(m_pView);
    return m_camera->IsPreviewing() == 1;
}

bool Session::ShowVideo(bool bShow)
{
    return m_setShowVideo(m_camera->GetHandle(), bShow ? 1 : 0) == 0;
}

Session::~Session()
{
    if (m_camera)
        m_camera->StopPreview();
    m_camera.reset();
    g_counters.viewSurface = nullptr;
    if (CWinThread* pThread = AfxGetThread())
        pThread->m_pMainWnd = nullptr;
    if (m_hFrame != nullptr && ::IsWindow(m_hFrame))
        ::DestroyWindow(m_hFrame);
    if (g_realSetFrameCallBack != nullptr)
        PixlynxApi.QM_SetFrameCallBack = g_realSetFrameCallBack;
    if (camera)
        platform::usb::SimBus::Instance().Unplug(camera);
    m_folder.reset();
}

std::unique_ptr<Session> g_session;

// The counters at one moment of a run.
struct Sample {
    Sample()
        : wall(Clock::now()), uiNs(ThreadCpuNanoseconds()), processCpu(bench::ProcessCpuSeconds()),
          sent(static_cast<int64_t>(g_session->camera->Counters().framesFinished)),
          delivered(g_counters.delivered.load()), drawn(g_counters.drawn.load()),
          presented(g_counters.presented.load()), callbackNs(g_counters.callbackNs.load()),
          drawNs(g_counters.drawNs.load()), paintNs(g_counters.paintNs.load()),
          captureThreadNs(g_counters.captureThreadNs.load())
    {}
    Clock::time_point wall;
    int64_t uiNs;
    double processCpu;
    int64_t sent, delivered, drawn, presented;
    int64_t callbackNs, drawNs, paintNs, captureThreadNs;
};

// The rates and core shares between two samples, as counters of the run.
void Report(benchmark::State& state, const Sample& a, const Sample& b)
{
    const double wall = std::chrono::duration<double>(b.wall - a.wall).count();
    if (wall <= 0)
        return;
    auto rate = [&](int64_t from, int64_t to) { return static_cast<double>(to - from) / wall; };
    auto cores = [&](int64_t fromNs, int64_t toNs) {
        return static_cast<double>(toNs - fromNs) / 1e9 / wall;
    };
    state.counters["sent_fps"] = rate(a.sent, b.sent);
    state.counters["delivered_fps"] = rate(a.delivered, b.delivered);
    state.counters["drawn_fps"] = rate(a.drawn, b.drawn);
    state.counters["presented_fps"] = rate(a.presented, b.presented);
    state.counters["draw_cores"] = cores(a.drawNs, b.drawNs);
    state.counters["callback_cores"] = cores(a.callbackNs, b.callbackNs);
    state.counters["paint_cores"] = cores(a.paintNs, b.paintNs);
    state.counters["ui_cores"] = cores(a.uiNs, b.uiNs);
    state.counters["capture_cores"] = cores(a.captureThreadNs, b.captureThreadNs);
    state.counters["process_cores"] = (b.processCpu - a.processCpu) / wall;
}

// Pumps the user-interface thread's messages until count frames in all were delivered.
bool PumpUntilDelivered(int64_t count)
{
    return testsupport::PumpMessagesUntil([count] { return g_counters.delivered >= count; },
                                          kFrameDeadline);
}

// One iteration per frame the capture path delivers, the user-interface thread pumping its
// messages (the peer's repaints among them) meanwhile; bShow: Pixlynx draws into the view.
void RunLiveVideo(benchmark::State& state, bool bShow)
{
    if (!g_session)
        g_session = std::make_unique<Session>();
    if (!g_session->ready || !g_session->ShowVideo(bShow)) {
        state.SkipWithError("the camera object does not show live video in the view");
        return;
    }
    if (!PumpUntilDelivered(g_counters.delivered + kWarmUpFrames)) {
        state.SkipWithError("no frames from the camera");
        return;
    }
    int64_t next = g_counters.delivered + 1;
    const Sample start;
    for (auto _ : state) {
        if (!PumpUntilDelivered(next++)) {
            state.SkipWithError("the frames stopped");
            return;
        }
    }
    Report(state, start, Sample());
}

void BM_LiveView(benchmark::State& state)
{
    RunLiveVideo(state, true);
}

// The same camera and callback with the drawing into the view turned off.
void BM_CaptureOnly(benchmark::State& state)
{
    RunLiveVideo(state, false);
}

BENCHMARK(BM_LiveView)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10.0);
BENCHMARK(BM_CaptureOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10.0);

constexpr const char* kCounterNames[] = {
    "sent_fps",       "delivered_fps", "drawn_fps", "presented_fps", "draw_cores",
    "callback_cores", "paint_cores",   "ui_cores",  "capture_cores", "process_cores"};

// The live view's frame rates, ratios and core shares, then what the display costs against the
// run without it.
void PrintSummary(const std::map<std::string, bench::Figures>& runs)
{
    const auto live = runs.find("BM_LiveView");
    if (live == runs.end())
        return;
    const bench::Figures& f = live->second;
    std::printf("live view %dx%d, camera paced at %d frames per second, into a %dx%d host "
                "scroll view (CScrollView in a frame window, not Lumivue's own view)\n",
                kWidth, kHeight, kCameraFps, kViewWidth, kViewHeight);
    std::printf("camera sent %.1f, capture path delivered %.1f, drawn into the view %.1f, view "
                "repainted %.1f frames per second\n",
                f.at("sent_fps"), f.at("delivered_fps"), f.at("drawn_fps"), f.at("presented_fps"));
    double ratio = 0;
    if (bench::Ratio(f, "drawn_fps", "delivered_fps", &ratio))
        std::printf("display / delivered = %.2f\n", ratio);
    if (bench::Ratio(f, "delivered_fps", "sent_fps", &ratio))
        std::printf("delivered / camera sent = %.2f\n", ratio);
    const double display = f.at("draw_cores") + f.at("callback_cores") + f.at("paint_cores");
    std::printf("display: %.3f of one core (DrawDib %.3f and frame callback %.3f on the capture "
                "thread, view repaints %.3f on the user-interface thread); user-interface "
                "thread in all %.3f, capture thread in all %.2f, process %.2f\n",
                display, f.at("draw_cores"), f.at("callback_cores"), f.at("paint_cores"),
                f.at("ui_cores"), f.at("capture_cores"), f.at("process_cores"));
    const auto hidden = runs.find("BM_CaptureOnly");
    if (hidden == runs.end())
        return;
    const bench::Figures& h = hidden->second;
    std::printf("without drawing: camera sent %.1f, capture path delivered %.1f frames per "
                "second, capture thread %.2f and process %.2f of one core; drawing changes the "
                "process by %+.2f of one core and the delivered frames by %+.1f per second\n",
                h.at("sent_fps"), h.at("delivered_fps"), h.at("capture_cores"),
                h.at("process_cores"), f.at("process_cores") - h.at("process_cores"),
                f.at("delivered_fps") - h.at("delivered_fps"));
}

} // namespace

// Pixlynx's live display draws through here: counts the draws that reach the host view's
// backing image, with the capture thread's CPU time they take.
BOOL DrawDibDraw(HDRAWDIB hdd, HDC hdc, int xDst, int yDst, int dxDst, int dyDst,
                 LPBITMAPINFOHEADER lpbi, LPVOID lpBits, int xSrc, int ySrc, int dxSrc, int dySrc,
                 UINT wFlags)
{
    const DrawDibDrawProc real = RealDrawDibDraw();
    if (real == nullptr)
        return FALSE;
    const int64_t start = ThreadCpuNanoseconds();
    const BOOL drawn =
        real(hdd, hdc, xDst, yDst, dxDst, dyDst, lpbi, lpBits, xSrc, ySrc, dxSrc, dySrc, wFlags);
    const int64_t elapsed = ThreadCpuNanoseconds() - start;
    const platform::gdi::Surface* view = g_counters.viewSurface.load();
    if (drawn && view != nullptr && platform::gdi::SurfaceOfDC(hdc).get() == view) {
        g_counters.drawNs += elapsed;
        ++g_counters.drawn;
    }
    return drawn;
}

int main(int argc, char** argv)
{
    // The counters of every completed run, by benchmark function.
    std::map<std::string, bench::Figures> runs;
    return bench::RunBenchmarks(
        argc, argv,
        [&runs](const bench::Run& run) {
            if (!bench::IsTimedRun(run) || run.error_occurred)
                return;
            bench::Figures figures;
            for (const char* name : kCounterNames) {
                if (!bench::FindCounter(run, name, &figures[name]))
                    return;
            }
            runs[run.run_name.function_name] = figures;
        },
        [&runs] {
            PrintSummary(runs);
            g_session.reset();
        });
}
