// Live video of a simulated 2592 x 1944 colour camera through the GigE library: frames from the
// simulated camera (a program of its own) over loopback, the network driver, the adapter's read
// thread, the conversion, the frame callback and the display into a window, against the
// camera's conversion chain alone on the same frame at the same settings (contrast, gamma,
// saturation and sharpening on). Rounds interleaved; prints the live frame rate, its share of
// one core and live / conversion.
#include "BenchSupport.h"
#include "GigeBenchSupport.h"

#include "CDefaultCamera.h"
#include "IGigECamera.h"

#include "camsim/CamSimTesting.h"
#include "user/Application.h"
#include "win32/window.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;
constexpr int kContrast = 40;
constexpr int kGamma = 20;
constexpr int kSaturation = 12;
constexpr int kSharpness = 3;

// The software settings of both benchmarks.
void ApplySettings(netlynx::IGigECamera& camera)
{
    camera.SetContrast(kContrast);
    camera.SetGamma(kGamma);
    camera.SetSaturation(kSaturation);
    camera.SetSharpness(kSharpness);
}

// The simulated camera's ramp as the raw frame of the conversion benchmark: the same bytes the
// live camera sends (frame 0).
std::vector<BYTE> RawFrame()
{
    std::vector<BYTE> raw(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            raw[static_cast<size_t>(y) * kWidth + x] = static_cast<BYTE>(x + 3 * y);
        }
    }
    return raw;
}

// A camera of the library's frame path without a network, in colour mode 0.
class ConversionCamera : public netlynx::CDefaultCamera {
public:
    ConversionCamera() : CDefaultCamera(nullptr, Record())
    {
        m_maxWidth = kWidth;
        m_maxHeight = kHeight;
        m_rawWidth = kWidth;
        m_rawHeight = kHeight;
        SetOutputSize(kWidth, kHeight);
        AllocBuffers();
        SetColorMode(0);
        ApplySettings(*this);
    }

private:
    static std::array<BYTE, netlynx::kDiscoveryRecordSize> Record() { return {}; }
};

void BM_ConversionChain(benchmark::State& state)
{
    ConversionCamera camera;
    const std::vector<BYTE> source = RawFrame();
    std::vector<BYTE> raw(source.size());
    std::vector<BYTE> out(source.size() * 3 + 3 * kWidth * 2);
    std::vector<BYTE> scratch(out.size());
    for (auto _ : state) {
        std::memcpy(raw.data(), source.data(), raw.size());
        camera.ConvertFrame(raw.data(), kWidth, kHeight, out.data(), scratch.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// The live camera: the simulated camera started once, the library opened on it with a window.
struct LiveSession {
    bench::Program camera;
    HWND window = nullptr;
    bench::FrameCounter frames;
    bool ready = false;

    LiveSession()
    {
        const uint32_t ip = camsim::UniqueLoopbackAddress(40);
        setenv("QMGE_ADAPTERS", "lo", 1);
        setenv("QMGE_CAMERAS", camsim::AddressText(ip).c_str(), 1);
        if (!camera.Start({bench::ProgramBeside("gige-camsim"), "--ip", camsim::AddressText(ip),
                           "--size", "2592x1944", "--interval", "1"},
                          "/dev/null")) {
            return;
        }
        int count = 0;
        // The camera answers once its socket is up.
        for (int attempt = 0; attempt < 100 && count == 0; ++attempt) {
            QMGE_UnInitialize();
            QMGE_Initialize();
            QMGE_GetCameraCount(&count);
        }
        if (count == 0) {
            return;
        }
        platform::user::EnsureApplication();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = L"GigeLiveBench";
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, L"GigeLiveBench", L"live", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                                 kHeight, nullptr, nullptr, nullptr, nullptr);
        QMGE_ResetCameraPort(0, static_cast<WORD>(20000 + getpid() % 30000));
        ready = QMGE_InitCamera(0, window) == 0 && QMGE_SetResolution(0, kWidth, kHeight) == 0 &&
                QMGE_SetColorMode(0, 0) == 0;
        QMGE_SetVideoWindowPos(0, 0, 0, kWidth, kHeight);
        QMGE_SetContrast(0, kContrast);
        QMGE_SetGamma(0, kGamma);
        QMGE_SetSaturation(0, kSaturation);
        QMGE_SetSharpness(0, kSharpness);
        QMGE_SetFrameCallBack(0, &bench::FrameCounter::Receive, &frames);
        ready = ready && QMGE_LiveStart(0) == 0 && frames.WaitForMore(3, 10s);
    }
    ~LiveSession()
    {
        QMGE_LiveStop(0);
        QMGE_UnInitCamera(0);
        QMGE_UnInitialize();
        if (window != nullptr) {
            DestroyWindow(window);
        }
        camera.Stop(SIGINT);
    }
};

std::unique_ptr<LiveSession> g_live;

LiveSession& Live()
{
    if (!g_live) {
        g_live = std::make_unique<LiveSession>();
    }
    return *g_live;
}

void BM_LiveToDisplay(benchmark::State& state)
{
    LiveSession& live = Live();
    if (!live.ready) {
        state.SkipWithError("the simulated camera could not be opened");
        return;
    }
    const double cpuBefore = bench::ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const long framesBefore = live.frames.Frames();
    for (auto _ : state) {
        if (!live.frames.WaitForMore(1, 5s)) {
            state.SkipWithError("no frame within 5 s");
            return;
        }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["core_share"] = (bench::ProcessCpuSeconds() - cpuBefore) / wall;
    state.counters["fps"] = (live.frames.Frames() - framesBefore) / wall;
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ConversionChain)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LiveToDisplay)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void PrintSummary(const bench::Figures& seconds, const bench::Figures& shares)
{
    double ratio = 0;
    if (bench::Ratio(seconds, "BM_ConversionChain", "BM_LiveToDisplay", &ratio)) {
        std::printf("%dx%d colour, loopback -> driver -> read thread -> conversion -> callback "
                    "-> display: %.1f frames per second with %.2f of one core; live / "
                    "conversion = %.2f (aim: 0.9 or better)\n",
                    kWidth, kHeight, 1.0 / seconds.at("BM_LiveToDisplay"),
                    shares.count("BM_LiveToDisplay") ? shares.at("BM_LiveToDisplay") : 0.0, ratio);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args = bench::WithInterleavedRounds(argc, argv, 3);
    int count = static_cast<int>(args.size());
    bench::Figures seconds;
    bench::Figures shares;
    const int result = bench::RunBenchmarks(
        count, args.data(),
        [&](const bench::Run& run) {
            if (bench::IsMedianOrOnlyRun(run)) {
                const std::string name = run.run_name.function_name;
                seconds[name] = bench::RealSecondsPerIteration(run);
                double share = 0;
                if (bench::FindCounter(run, "core_share", &share)) {
                    shares[name] = share;
                }
            }
        },
        [&] { PrintSummary(seconds, shares); });
    g_live.reset();
    return result;
}
