// A JPEG snapshot at quality 100 of a 2592 x 1944 picture (the textured scene through the frame
// pipeline: bottom-up blue-green-red, as a camera snapshot arrives) written by Pixlynx's JPEG
// writer, against the compression benchmark of the JPEG library itself (tjbench of Debian's
// libjpeg-turbo-progs) on the same picture with the same settings: blue-green-red, bottom-up
// rows, 4:2:0, the accurate DCT. tjbench compresses into memory, so the equal work of the
// writer is its snapshot written to /dev/null (the bytes handed to the system and dropped); the
// writer is also timed into a real file in the temporary folder, which adds the file system's
// cost. In interleaved rounds (tjbench runs its compression for half a second, then the writer
// for as long into each target), with the ratios of the megapixels per second and of the output
// sizes.
#include "BenchFrames.h"
#include "BenchSupport.h"
#include "DefaultPipeline.h"

#include "core/StringConv.h"
#include "writers/ImageFiles.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;
constexpr int kQuality = 100;
constexpr int kRounds = 10;
constexpr double kRoundSeconds = 0.5;
constexpr const char* kTjbench = "/usr/bin/tjbench";

// The picture, its BMP for tjbench and the snapshot file, in a folder of their own.
struct Fixture {
    Fixture()
    {
        char pattern[] = "/tmp/lumivue-jpeg-bench-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            return;
        }
        folder = pattern;
        bench::DefaultPipeline pipeline;
        if (!pipeline.Allocate(kWidth, kHeight)) {
            return;
        }
        const std::vector<BYTE> raw = bench::MakeBayerFrame(bench::kTexturedScene, kWidth, kHeight);
        pipeline.Run(raw.data());
        picture.assign(pipeline.Picture().begin(),
                       pipeline.Picture().begin() + static_cast<ptrdiff_t>(kWidth) * kHeight * 3);
        bmp = folder + "/snapshot.bmp";
        jpeg = folder + "/snapshot.jpg";
        ready = writers::WriteBmpFile(platform::core::Utf8ToWide(bmp).c_str(), picture.data(),
                                      picture.size(), kWidth, kHeight, 24, 1) != FALSE;
    }
    ~Fixture()
    {
        std::remove(bmp.c_str());
        std::remove(jpeg.c_str());
        ::rmdir(folder.c_str());
    }

    bool ready = false;
    std::string folder;
    std::string bmp;
    std::string jpeg;
    std::vector<BYTE> picture;
};

constexpr const char* kDiscard = "/dev/null";

// One snapshot through the writer into path; false when it was not written.
bool WriteSnapshot(const Fixture& f, const std::string& path)
{
    const std::wstring name = platform::core::Utf8ToWide(path);
    return writers::WriteJpegFile(name.c_str(), f.picture.data(), f.picture.size(), 1, 1, kWidth,
                                  kHeight, 24, kQuality) == 1;
}

double FileBytes(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<double>(info.st_size) : 0;
}

// The value after label on a line of tjbench's report, or 0.
double ReportValue(const std::string& report, const std::string& label)
{
    const size_t at = report.find(label);
    return at == std::string::npos ? 0 : std::atof(report.c_str() + at + label.size());
}

// One tjbench compression run on the BMP: megapixels per second and output bytes, or zeros.
void RunTjbench(const Fixture& f, double* megapixels, double* bytes)
{
    *megapixels = 0;
    *bytes = 0;
    const std::string command = std::string(kTjbench) + " '" + f.bmp + "' " +
                                std::to_string(kQuality) +
                                " -bgr -bottomup -subsamp 420 -accuratedct -componly -nowrite"
                                " -warmup 0.1 -benchtime " +
                                std::to_string(kRoundSeconds) + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return;
    }
    std::string report;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) {
        report += buffer;
    }
    if (::pclose(pipe) != 0) {
        return;
    }
    *megapixels = ReportValue(report, "Throughput:");
    *bytes = ReportValue(report, "Output image size:");
}

// The writer into path for about a round's time: megapixels per second.
double RunWriter(const Fixture& f, const std::string& path)
{
    int snapshots = 0;
    const Clock::time_point start = Clock::now();
    double seconds = 0;
    while (seconds < kRoundSeconds) {
        if (!WriteSnapshot(f, path)) {
            return 0;
        }
        ++snapshots;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return snapshots * (kWidth * static_cast<double>(kHeight)) / seconds / 1e6;
}

void BM_SnapshotJpeg(benchmark::State& state)
{
    const Fixture fixture;
    if (!fixture.ready || !WriteSnapshot(fixture, fixture.jpeg)) {
        state.SkipWithError("the picture or the snapshot could not be written");
        return;
    }
    if (::access(kTjbench, X_OK) != 0) {
        state.SkipWithError("tjbench is missing (Debian package libjpeg-turbo-progs)");
        return;
    }
    std::vector<double> discarded;
    std::vector<double> filed;
    std::vector<double> theirs;
    double theirBytes = 0;
    for (auto _ : state) {
        double megapixels = 0;
        RunTjbench(fixture, &megapixels, &theirBytes);
        if (megapixels <= 0) {
            state.SkipWithError("tjbench gave no throughput");
            return;
        }
        theirs.push_back(megapixels);
        discarded.push_back(RunWriter(fixture, kDiscard));
        filed.push_back(RunWriter(fixture, fixture.jpeg));
    }
    state.counters["writer_mps"] = bench::Median(discarded);
    state.counters["writer_file_mps"] = bench::Median(filed);
    state.counters["tjbench_mps"] = bench::Median(theirs);
    state.counters["writer_bytes"] = FileBytes(fixture.jpeg);
    state.counters["tjbench_bytes"] = theirBytes;
}

BENCHMARK(BM_SnapshotJpeg)->Unit(benchmark::kSecond)->Iterations(kRounds);

void PrintSummary(const bench::Figures& f)
{
    double speed = 0;
    double file = 0;
    double size = 0;
    if (!bench::Ratio(f, "writer_mps", "tjbench_mps", &speed) ||
        !bench::Ratio(f, "writer_file_mps", "tjbench_mps", &file) ||
        !bench::Ratio(f, "writer_bytes", "tjbench_bytes", &size)) {
        std::printf("JPEG snapshot: not measured\n");
        return;
    }
    std::printf("JPEG snapshot %dx%d at quality %d (median of %d interleaved rounds): tjbench "
                "%.1f MP/s into memory; writer %.1f MP/s into %s, writer / tjbench = %.2f (aim "
                "at least 0.9)\n",
                kWidth, kHeight, kQuality, kRounds, f.at("tjbench_mps"), f.at("writer_mps"),
                kDiscard, speed);
    std::printf("writer into a file of the temporary folder %.1f MP/s, writer / tjbench = %.2f "
                "(the file system's cost included)\n",
                f.at("writer_file_mps"), file);
    std::printf("output %.0f bytes against %.0f: size ratio %.4f (aim within 1 %%)\n",
                f.at("writer_bytes"), f.at("tjbench_bytes"), size);
}

} // namespace

int main(int argc, char** argv)
{
    // The counters of the run.
    bench::Figures figures;
    return bench::RunBenchmarks(
        argc, argv,
        [&figures](const bench::Run& run) {
            if (bench::IsTimedRun(run) && !run.error_occurred) {
                for (const char* name : {"writer_mps", "writer_file_mps", "tjbench_mps",
                                         "writer_bytes", "tjbench_bytes"}) {
                    bench::FindCounter(run, name, &figures[name]);
                }
            }
        },
        [&figures] { PrintSummary(figures); });
}
