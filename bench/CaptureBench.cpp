// Frames of a simulated 2592 x 1944 colour camera through Pixusb, the capture thread, the frame
// pipeline and the frame callback of Pixlynx (through its exports), against the frame pipeline
// alone on the same frame (on the strips of the process-wide pool, as the capture thread runs
// it), with the share of one core the process uses (getrusage over wall time) and the ratio of
// the two frame rates from the same run.
//
// The camera is paced a quarter faster than the pipeline alone runs, as a camera that is not
// the bottleneck: one that sent frames as fast as the host reads them would spend a core on
// copying frames that are overwritten before anyone looks at them.
#include "BenchCamera.h"
#include "BenchSupport.h"
#include "DefaultPipeline.h"

#include "pipeline/StripPool.h"
#include "pixlynx/Pixlynx.h"
#include "usb/SimBus.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;
constexpr USHORT kColourProductId = 0x0060; // device type 6: 2592 x 1944, colour
constexpr auto kFrameDeadline = std::chrono::seconds(5);
constexpr double kCameraSpeedUp = 1.25;

// The frame pipeline alone, in seconds per frame (0 until it ran): it paces the camera.
double g_pipelineSeconds = 0;

// The wall time and process CPU time of one benchmark run.
class Usage {
public:
    Usage() : m_wall(Clock::now()), m_cpu(bench::ProcessCpuSeconds()) {}

    // Frames per second and share of one core, as counters of the run.
    void Report(benchmark::State& state, int64_t frames) const
    {
        const double wall = std::chrono::duration<double>(Clock::now() - m_wall).count();
        if (wall <= 0) {
            return;
        }
        state.counters["fps"] = static_cast<double>(frames) / wall;
        state.counters["cores"] = (bench::ProcessCpuSeconds() - m_cpu) / wall;
    }

private:
    Clock::time_point m_wall;
    double m_cpu;
};

// One open camera with its frame callback, set up once for every run.
class Session {
public:
    Session()
    {
        m_camera =
            bench::PlugPacedCamera(kColourProductId, L"BENCH", std::chrono::milliseconds(10));
        CapInfo info;
        info.Width = kWidth;
        info.Height = kHeight;
        info.Exposure = 100;
        info.Gain[0] = info.Gain[1] = info.Gain[2] = 16;
        int index = 1;
        if (QM_Initialize(L"bench", &index, &info, &m_handle) != 0 || m_handle == nullptr) {
            return;
        }
        frame.resize(static_cast<size_t>(kWidth) * kHeight);
        BYTE* raw = frame.data();
        ready = QM_GetRawFrame(m_handle, &raw) == 0 &&
                QM_SetFrameCallBack(m_handle, &Session::OnFrame, this) == 0;
    }

    ~Session()
    {
        if (m_handle != nullptr) {
            QM_StopView(m_handle);
            QM_Uninitialize(m_handle);
        }
        platform::usb::SimBus::Instance().Unplug(m_camera);
    }

    // Paces the camera and starts the live view, once.
    bool StartView(std::chrono::microseconds interval)
    {
        if (m_viewing) {
            return true;
        }
        m_camera->SetPacing(platform::usb::FramePacing::Interval, interval);
        m_viewing = QM_StartView(m_handle, L"bench", 0, 0, 0, kWidth, kHeight, nullptr, 0) == 0;
        return m_viewing;
    }

    // Waits until count frames in all reached the callback; false on time-out.
    bool WaitForFrames(int64_t count)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, kFrameDeadline, [&] { return m_frames >= count; });
    }

    int64_t Frames()
    {
        std::lock_guard lock(m_lock);
        return m_frames;
    }

    bool ready = false;
    std::vector<BYTE> frame; // one raw frame of the camera

private:
    static int CALLBACK OnFrame(BYTE* /*frame*/, int /*zero*/, void* context)
    {
        auto* session = static_cast<Session*>(context);
        std::lock_guard lock(session->m_lock);
        ++session->m_frames;
        session->m_changed.notify_all();
        return 0;
    }

    std::shared_ptr<platform::usb::SimCamera> m_camera;
    HANDLE m_handle = nullptr;
    bool m_viewing = false;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int64_t m_frames = 0;
};

std::unique_ptr<Session> g_session;

Session& TheSession()
{
    if (!g_session) {
        g_session = std::make_unique<Session>();
    }
    return *g_session;
}

void BM_PipelineOnly(benchmark::State& state)
{
    Session& session = TheSession();
    const std::shared_ptr<pixlynx::pipeline::StripPool> strips =
        pixlynx::pipeline::SharedStripPool();
    bench::DefaultPipeline pipeline(strips.get());
    if (!session.ready || !pipeline.Allocate(kWidth, kHeight)) {
        state.SkipWithError("no camera frame, or the pipeline buffers cannot be allocated");
        return;
    }
    Usage usage;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pipeline.Run(session.frame.data()));
        benchmark::ClobberMemory();
    }
    usage.Report(state, state.iterations());
    g_pipelineSeconds = 1.0 / state.counters["fps"];
}

// One iteration per frame that reaches the frame callback.
void BM_CapturePath(benchmark::State& state)
{
    Session& session = TheSession();
    const double frameSeconds = g_pipelineSeconds > 0 ? g_pipelineSeconds : 0.05;
    const auto interval =
        std::chrono::microseconds(static_cast<int64_t>(frameSeconds / kCameraSpeedUp * 1e6));
    if (!session.ready || !session.StartView(interval)) {
        state.SkipWithError("the camera does not stream");
        return;
    }
    // The first frames pass before the clock starts.
    if (!session.WaitForFrames(session.Frames() + 3)) {
        state.SkipWithError("no frames from the camera");
        return;
    }
    int64_t next = session.Frames() + 1;
    Usage usage;
    for (auto _ : state) {
        if (!session.WaitForFrames(next++)) {
            state.SkipWithError("the frames stopped");
            return;
        }
    }
    usage.Report(state, state.iterations());
}

BENCHMARK(BM_PipelineOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CapturePath)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The frame rate and core share of every run, then the capture path's rate against the
// pipeline's.
void PrintSummary(const bench::Figures& fps, const bench::Figures& cores)
{
    for (const auto& [name, rate] : fps) {
        std::printf("%s %dx%d: %.1f frames per second, %.2f of one core\n", name.c_str(), kWidth,
                    kHeight, rate, cores.at(name));
    }
    double ratio = 0;
    if (bench::Ratio(fps, "BM_CapturePath", "BM_PipelineOnly", &ratio)) {
        std::printf("capture path / pipeline alone = %.2f\n", ratio);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The counters of every completed run, by benchmark function.
    bench::Figures fps;
    bench::Figures cores;
    return bench::RunBenchmarks(
        argc, argv,
        [&fps, &cores](const bench::Run& run) {
            double runFps = 0;
            double runCores = 0;
            if (bench::IsTimedRun(run) && !run.error_occurred &&
                bench::FindCounter(run, "fps", &runFps) &&
                bench::FindCounter(run, "cores", &runCores)) {
                fps[run.run_name.function_name] = runFps;
                cores[run.run_name.function_name] = runCores;
            }
        },
        [&fps, &cores] {
            PrintSummary(fps, cores);
            g_session.reset();
        });
}
