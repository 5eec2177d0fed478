// CPU per frame of the GigE library's receiver against aravis's: the simulated camera (a program
// of its own) streams 1280 x 1024 8-bit frames at 25 per second; one round receives them with
// the library (network driver, read thread, raw copy, frame callback; no display), the other
// with aravis's camera test program on the same stream. Each round counts the whole receiving
// process, start-up included, and the frames lost. Rounds interleaved; prints ours / aravis.
//
// Both run in a private network namespace with loopback alone (the program starts itself
// again under "unshare -n"), because aravis discovers cameras by broadcast. Where no such
// namespace can be made, only the library's rounds run.
#include "BenchSupport.h"
#include "GigeBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr long kFrames = 100;
constexpr const char* kNamespaceMark = "GIGE_BENCH_NAMESPACE";
constexpr const char* kCameraTest = "/usr/bin/arv-camera-test-0.8";

bool InPrivateNamespace()
{
    return std::getenv(kNamespaceMark) != nullptr;
}

// The simulated camera on 127.0.0.1 (alone in the namespace) or on an address of this process.
struct Stream {
    bench::Program camera;
    std::string address;

    Stream()
    {
        address =
            InPrivateNamespace() ? "127.0.0.1" : "127.77.0." + std::to_string(getpid() % 250 + 1);
        setenv("QMGE_ADAPTERS", "lo", 1);
        setenv("QMGE_CAMERAS", address.c_str(), 1);
        camera.Start({bench::ProgramBeside("gige-camsim"), "--ip", address, "--size", "1280x1024",
                      "--interval", "40"},
                     "/dev/null");
    }
};

Stream& TheStream()
{
    static Stream stream;
    return stream;
}

// One session of the library: initialise, open, stream kFrames frames, close. The process's
// CPU time for it, the frames and the frames lost.
bool ReceiveWithTheLibrary(double* cpu, long* frames, long* lost)
{
    bench::FrameCounter counter;
    const double before = bench::ProcessCpuSeconds();
    int count = 0;
    for (int attempt = 0; attempt < 50 && count == 0; ++attempt) {
        QMGE_UnInitialize();
        QMGE_Initialize();
        QMGE_GetCameraCount(&count);
    }
    bool ok = count > 0 && QMGE_InitCamera(0, nullptr) == 0 &&
              QMGE_SetResolution(0, kWidth, kHeight) == 0 && QMGE_SetColorMode(0, 3) == 0 &&
              QMGE_SetFrameCallBack(0, &bench::FrameCounter::Receive, &counter) == 0 &&
              QMGE_LiveStart(0) == 0 && counter.WaitForMore(kFrames, 20s);
    QMGE_LiveStop(0);
    QMGE_UnInitCamera(0);
    QMGE_UnInitialize();
    *cpu = bench::ProcessCpuSeconds() - before;
    *frames = counter.Frames();
    *lost = counter.Lost();
    return ok;
}

long Field(const std::string& text, const std::string& name)
{
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(name + "\\s*=\\s*(\\d+)"))) {
        return -1;
    }
    return std::stol(match[1]);
}

// One session of aravis's camera test program on the same camera, stopped after the time the
// library's session needs for its frames.
bool ReceiveWithAravis(double* cpu, long* frames, long* lost)
{
    const std::string output = "/tmp/gige-bench-aravis-" + std::to_string(getpid()) + ".log";
    bench::Program aravis;
    if (!aravis.Start({"stdbuf", "-oL", kCameraTest}, output)) {
        return false;
    }
    // Streaming has begun once the first rate line is out; then the frames' time.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    auto Text = [&] {
        std::ifstream file(output);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    while (Text().find("frames/s") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kFrames * 40));
    *cpu = aravis.Stop(SIGINT);
    const std::string text = Text();
    std::remove(output.c_str());
    *frames = Field(text, "n_completed_buffers");
    *lost = Field(text, "n_missing_frames") + Field(text, "n_failures");
    return *frames > 0;
}

void Report(benchmark::State& state, bool ok, double cpu, long frames, long lost)
{
    if (!ok || frames <= 0) {
        state.SkipWithError("no frames were received");
        return;
    }
    state.SetIterationTime(cpu / static_cast<double>(frames));
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["lost"] = static_cast<double>(lost);
}

void BM_OurReceiver(benchmark::State& state)
{
    TheStream();
    for (auto _ : state) {
        double cpu = 0;
        long frames = 0, lost = 0;
        const bool ok = ReceiveWithTheLibrary(&cpu, &frames, &lost);
        Report(state, ok, cpu, frames, lost);
    }
}

void BM_AravisReceiver(benchmark::State& state)
{
    TheStream();
    if (!InPrivateNamespace() || access(kCameraTest, X_OK) != 0) {
        state.SkipWithError("aravis's camera test needs a private network namespace and "
                            "aravis-tools");
        return;
    }
    for (auto _ : state) {
        double cpu = 0;
        long frames = 0, lost = 0;
        const bool ok = ReceiveWithAravis(&cpu, &frames, &lost);
        Report(state, ok, cpu, frames, lost);
    }
}

BENCHMARK(BM_OurReceiver)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AravisReceiver)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Starts the program again in a private network namespace with loopback up; false when that
// cannot be done here.
bool RunInPrivateNamespace(int argc, char** argv, int* status)
{
    if (std::system("unshare -n true >/dev/null 2>&1") != 0) {
        return false;
    }
    std::string command = std::string("unshare -n sh -c 'ip link set lo up && ") + kNamespaceMark +
                          "=1 exec \"$0\" \"$@\"' " + bench::ProgramBeside("bench_gige_receive");
    for (int i = 1; i < argc; ++i) {
        command += std::string(" '") + argv[i] + "'";
    }
    const int result = std::system(command.c_str());
    *status = WIFEXITED(result) ? WEXITSTATUS(result) : 1;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int status = 0;
    if (!InPrivateNamespace() && RunInPrivateNamespace(argc, argv, &status)) {
        return status;
    }
    if (!InPrivateNamespace()) {
        std::printf("no private network namespace: the library's rounds only, on loopback\n");
    }
    std::vector<char*> args = bench::WithInterleavedRounds(argc, argv, 3);
    int count = static_cast<int>(args.size());
    bench::Figures seconds;
    bench::Figures lost;
    return bench::RunBenchmarks(
        count, args.data(),
        [&](const bench::Run& run) {
            if (bench::IsMedianOrOnlyRun(run)) {
                const std::string name = run.run_name.function_name;
                seconds[name] = bench::RealSecondsPerIteration(run);
                double missing = 0;
                if (bench::FindCounter(run, "lost", &missing)) {
                    lost[name] = std::max(lost[name], missing);
                }
            }
        },
        [&] {
            double ratio = 0;
            if (bench::Ratio(seconds, "BM_OurReceiver", "BM_AravisReceiver", &ratio)) {
                std::printf("%dx%d frames at 25 per second: CPU per frame ours %.2f ms, aravis "
                            "%.2f ms; ours / aravis = %.2f (aim: 1.0 or less); frames lost: ours "
                            "%.0f, aravis %.0f\n",
                            kWidth, kHeight, seconds.at("BM_OurReceiver") * 1000,
                            seconds.at("BM_AravisReceiver") * 1000, ratio, lost["BM_OurReceiver"],
                            lost["BM_AravisReceiver"]);
            }
        });
}
