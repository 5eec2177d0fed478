// Playing a 1920 x 1080 Motion JPEG movie, one thread, in interleaved rounds: the player's
// movie reader opening the file and decoding every frame to BGR, against ffmpeg decoding the
// same file to its null output (one decoding thread; its start-up counts against it, which a
// hundred frames make small). The movie is made by ffmpeg from its detailed test picture at
// high quality with 4:2:2 chroma, as cameras deliver Motion JPEG. It prints the frames per
// second of both and ours over ffmpeg's.
#include "BenchSupport.h"

#include "core/StringConv.h"
#include "vfw/AviReader.h"
#include "win32/vfw.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kFrames = 100;

// The movie in a folder of the benchmark's own, removed at exit; empty when ffmpeg is missing.
struct MovieFile {
    MovieFile()
    {
        folder = std::filesystem::temp_directory_path() /
                 ("avi-read-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / "movie.avi";
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v " +
            std::to_string(kFrames) + " -c:v mjpeg -q:v 2 -pix_fmt yuvj422p '" + file.string() +
            "' </dev/null";
        if (std::system(command.c_str()) == 0)
            path = file.string();
    }
    ~MovieFile() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::string path;
};

const MovieFile& Movie()
{
    static const MovieFile movie;
    return movie;
}

void BM_PlayMotionJpeg1080p(benchmark::State& state)
{
    const std::string& path = Movie().path;
    if (path.empty()) {
        state.SkipWithError("ffmpeg is not installed: nothing to compare with");
        return;
    }
    const std::wstring wide = platform::core::Utf8ToWide(path);
    const std::string theirs =
        "ffmpeg -nostdin -v error -threads 1 -i '" + path + "' -f null - </dev/null";
    int decoded = 0;
    bool ffmpegFailed = false;
    platform::vfw::AviPicture picture;
    bench::RunRounds(state,
                     {{"ours",
                       [&] {
                           platform::vfw::AviReader reader;
                           decoded = 0;
                           if (reader.Open(wide.c_str()) != AVIERR_OK)
                               return;
                           for (DWORD n = 0; n < reader.Info().frames; ++n)
                               decoded += reader.ReadFrame(n, &picture) == AVIERR_OK ? 1 : 0;
                           benchmark::DoNotOptimize(picture.bgr.data());
                       }},
                      {"ffmpeg", [&] { ffmpegFailed |= std::system(theirs.c_str()) != 0; }}});
    state.counters["frames"] = decoded;
    if (decoded != kFrames)
        state.SkipWithError("the reader did not decode every frame");
    else if (ffmpegFailed)
        state.SkipWithError("ffmpeg failed on the movie");
}

BENCHMARK(BM_PlayMotionJpeg1080p)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRoundBenchmarks(argc, argv, [](const bench::Figures& seconds) {
        double ratio = 0;
        if (!bench::Ratio(seconds, "ffmpeg", "ours", &ratio))
            return;
        std::printf("%d frames of 1920x1080 Motion JPEG, one thread (median of interleaved "
                    "rounds): ours %.1f frames/s, ffmpeg %.1f frames/s, ours / ffmpeg = %.2f\n",
                    kFrames, kFrames / seconds.at("ours"), kFrames / seconds.at("ffmpeg"), ratio);
    });
}
