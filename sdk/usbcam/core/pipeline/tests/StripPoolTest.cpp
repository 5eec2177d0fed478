// The strip pool: how it cuts a frame's rows, when it stays on the calling thread, two threads
// sharing it, and whole frames through the pipeline in strips against one thread, over sizes
// that do not divide evenly, odd heights and fewer rows than threads.
#include "pipeline/StripPool.h"
#include "PipelineDevice.h"
#include "pipeline/FramePipeline.h"
#include "pipeline/PixelPaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pp = pixlynx::pipeline;

namespace {

using pipelinetest::Frame;
using Strips = std::vector<std::pair<int, int>>;

// The strips one Run hands out, sorted by their first row.
Strips StripsOf(pp::StripPool& pool, int rows, int multiple, size_t pixelsPerRow = 1)
{
    // Strips may report from several threads at once, so the list needs a lock; they finish in no
    // fixed order, hence the sort after Run.
    std::mutex lock;
    Strips strips;
    pool.Run(rows, multiple, pixelsPerRow, [&](int first, int end) {
        std::lock_guard guard(lock);
        strips.emplace_back(first, end);
    });
    std::sort(strips.begin(), strips.end());
    return strips;
}

struct CutCase {
    int rows;
    int multiple;
    int threads;
};

TEST(StripPool, StripsCoverEveryRowOnceOnWholeMultiples)
{
    // Includes heights that are no whole multiple (31 by 2, 1000 by 7) and fewer rows than threads
    // (5 over 8).
    const CutCase cases[] = {{1944, 2, 4}, {17, 1, 3}, {31, 2, 4}, {5, 1, 8},
                             {3, 2, 8},    {1, 1, 4},  {2, 2, 2},  {1000, 7, 5}};
    for (const CutCase& c : cases) {
        // A minimum of 0 pixels keeps the frame size from deciding whether the rows are cut.
        pp::StripPool pool(c.threads, 0);
        const Strips strips = StripsOf(pool, c.rows, c.multiple);
        const std::string name = std::to_string(c.rows) + " rows by " + std::to_string(c.multiple) +
                                 " over " + std::to_string(pool.Threads()) + " threads";
        ASSERT_FALSE(strips.empty()) << name;
        // Rounds up, so a partial unit at the end counts: 31 rows by 2 are 16 units, and 3 rows by
        // 2 are 2, which limits that case to two strips whatever the thread count.
        const int units = (c.rows + c.multiple - 1) / c.multiple;
        EXPECT_LE(static_cast<int>(strips.size()), std::min(pool.Threads(), units)) << name;
        EXPECT_EQ(strips.front().first, 0) << name;
        EXPECT_EQ(strips.back().second, c.rows) << name;
        for (size_t i = 0; i < strips.size(); ++i) {
            EXPECT_LT(strips[i].first, strips[i].second) << name << ": an empty strip";
            // The first row of a strip must lie on a multiple; the end of the last one may not, as
            // with 31 rows by 2.
            EXPECT_EQ(strips[i].first % c.multiple, 0) << name << ": strip " << i;
            if (i + 1 < strips.size()) {
                EXPECT_EQ(strips[i].second, strips[i + 1].first) << name << ": gap or overlap";
            }
        }
        // On a machine with one core the pool has one thread, and a single strip is then the right
        // answer.
        if (pool.Threads() >= 2 && units >= 2) {
            EXPECT_GE(strips.size(), 2u) << name << ": the frame was not cut";
        }
    }
}

TEST(StripPool, SmallFramesAndOneThreadStayOnTheCallingThread)
{
    const std::thread::id caller = std::this_thread::get_id();
    struct Case {
        int threads;
        size_t minPixels;
        size_t pixelsPerRow;
    };
    // The first case has threads to spare but just 10 x 10 = 100 pixels against a minimum of 1000;
    // the second has no minimum but a single thread.
    for (const Case& c : {Case{4, 1000, 10}, Case{1, 0, 10}}) {
        pp::StripPool pool(c.threads, c.minPixels);
        std::vector<std::thread::id> threads;
        Strips strips;
        pool.Run(10, 1, c.pixelsPerRow, [&](int first, int end) {
            threads.push_back(std::this_thread::get_id());
            strips.emplace_back(first, end);
        });
        // Has to be an ASSERT: it also guarantees that the list of threads has an entry before
        // front() is used.
        ASSERT_EQ(strips, (Strips{{0, 10}})) << c.threads << " threads";
        EXPECT_EQ(threads.front(), caller);
    }
    pp::StripPool pool(4, 1000);
    if (pool.Threads() >= 2) {
        // 10 rows of 100 pixels are exactly the minimum of 1000, so the limit itself counts as
        // large enough.
        EXPECT_GE(StripsOf(pool, 10, 1, 100).size(), 2u) << "a frame at the minimum is cut";
    }
}

TEST(StripPool, TheLimitFollowsTheSettingWithinTheCores)
{
    pp::StripPool pool(8, 0);
    // The wish for eight threads is capped by the cores, so the tests compare with Threads() and
    // not with the number they asked for.
    EXPECT_EQ(pool.Threads(), std::min(8, pp::StripPool::Cores()));
    pool.SetThreads(1);
    EXPECT_EQ(pool.Threads(), 1);
    EXPECT_EQ(StripsOf(pool, 100, 1).size(), 1u);
    // Zero is raised to one, which leaves the calling thread to do the work.
    pool.SetThreads(0);
    EXPECT_EQ(pool.Threads(), 1);
    pool.SetThreads(100000);
    EXPECT_EQ(pool.Threads(), pp::StripPool::Cores());
    // Five single rows give at most five strips, fewer when there are fewer cores.
    EXPECT_EQ(StripsOf(pool, 5, 1).size(), std::min<size_t>(5, pp::StripPool::Cores()));
}

// Whether the thread with this id still runs, waiting up to a deadline for it to leave: a
// joined thread's entry can outlive the join by a moment.
bool ThreadStaysAlive(pid_t tid)
{
    // Linux lists each thread of the process as an entry in this folder, named by its thread id,
    // and removes it once the thread is gone.
    const std::filesystem::path task = "/proc/self/task/" + std::to_string(tid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::filesystem::exists(task)) {
        // The deadline ends the loop for a thread that does not leave, so the test fails instead
        // of hanging.
        if (std::chrono::steady_clock::now() > deadline) {
            return true;
        }
        std::this_thread::yield();
    }
    return false;
}

// Every holder shares one pool; when the last lets go its workers are joined, so a library
// unloaded after its cameras closed leaves no thread behind.
TEST(StripPool, TheSharedPoolGoesWithItsLastHolder)
{
    if (pp::StripPool::Cores() < 2) {
        GTEST_SKIP() << "one core: the pool starts no workers";
    }
    std::mutex lock;
    std::condition_variable bothRunning;
    std::vector<pid_t> threads; // of the two strips, each waiting for the other to start
    {
        // Both holders live in this inner block; its end releases them, and the check on the
        // worker has to come after it.
        const std::shared_ptr<pp::StripPool> first = pp::SharedStripPool();
        const std::shared_ptr<pp::StripPool> second = pp::SharedStripPool();
        ASSERT_EQ(first.get(), second.get());
        first->SetThreads(2);
        // With kStripMinPixels in each row the four rows are well above the minimum, so the pool
        // cuts them in two.
        second->Run(4, 1, pp::kStripMinPixels, [&](int, int) {
            std::unique_lock guard(lock);
            threads.push_back(gettid());
            bothRunning.notify_all();
            // Waiting keeps each strip's thread busy until the other has started, so one thread
            // cannot take both strips. The wait releases the lock, without which the second strip
            // could not register. The time limit prevents a hang if no second strip comes.
            bothRunning.wait_for(guard, std::chrono::seconds(5),
                                 [&] { return threads.size() == 2; });
        });
    }
    std::vector<pid_t> workers;
    // The calling thread runs a strip too. Leaving out its id, taken here on the test's own
    // thread, keeps just the pool's worker.
    std::copy_if(threads.begin(), threads.end(), std::back_inserter(workers),
                 [](pid_t tid) { return tid != gettid(); });
    ASSERT_EQ(workers.size(), 1u);
    EXPECT_FALSE(ThreadStaysAlive(workers.front()));
}

// Two threads run frames on one pool at once: each frame still gets every row exactly once.
TEST(StripPool, TwoThreadsShareThePool)
{
    pp::StripPool pool(4, 0);
    constexpr int kRows = 97;
    constexpr int kFrames = 200;
    // Each caller fills its own histogram: counts[n] is the number of rows that were seen n times,
    // over all its frames.
    auto runFrames = [&pool](std::vector<int>* counts) {
        for (int frame = 0; frame < kFrames; ++frame) {
            std::vector<int> seen(kRows, 0);
            // 97 rows by 2 end in a half unit, so the last strip stops on an odd row.
            pool.Run(kRows, 2, 1, [&seen](int first, int end) {
                for (int row = first; row < end; ++row) {
                    // Needs no lock because the strips of one frame do not overlap, so each
                    // counter belongs to one strip.
                    ++seen[static_cast<size_t>(row)];
                }
            });
            for (int n : seen) {
                (*counts)[static_cast<size_t>(n)] += 1;
            }
        }
    };
    std::vector<int> a(3, 0);
    std::vector<int> b(3, 0);
    std::thread other(runFrames, &b);
    runFrames(&a);
    // The second histogram belongs to the other thread until this join and may be read after it.
    other.join();
    for (const auto* counts : {&a, &b}) {
        // All 97 x 200 = 19400 rows must land in the entry for one visit, and none in those for
        // zero or two.
        EXPECT_EQ((*counts)[1], kRows * kFrames) << "every row of every frame once";
        EXPECT_EQ((*counts)[0] + (*counts)[2], 0);
    }
}

// --- Whole frames in strips ------------------------------------------------------------------

struct SettingsCase {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture; what they change has to come
    // through the two parameters or a process-wide setting.
    void (*set)(pp::FrameSettings&, pipelinetest::PipelineDevice&);
};

class PipelineStrips : public ::testing::TestWithParam<SettingsCase> {
protected:
    // The choice of pixel paths belongs to no device and would outlast the test, so it is put back
    // after each case.
    void TearDown() override { pp::SetFastPixelPaths(true); }
};

struct FrameBytes {
    Frame raw;
    Frame rgb;
};

// Builds a new device for each run, so nothing kept from an earlier frame can influence the bytes.
// Without a pool the frame runs on one thread and serves as the reference; request selects
// GetFrameConvert instead of Run.
FrameBytes RunFrame(const SettingsCase& c, int w, int h, pp::StripPool* strips, bool request)
{
    pipelinetest::PipelineDevice device(w, h);
    device.pipeline.SetStripPool(strips);
    pp::FrameSettings s;
    c.set(s, device);
    // The seed depends on the size alone (64 x 31 gives 126), so the reference and the cut runs
    // start from the same raw frame. It has to be set before Buffers() takes the pointer.
    device.raw = pipelinetest::RandomBytes(device.raw.size(), 31u + w + h);
    const pp::FrameResult r =
        request ? device.pipeline.GetFrameConvert(s, device.Tables(), pp::FrameHooks{},
                                                  device.Buffers(), w, h, true)
                : device.pipeline.Run(s, device.Tables(), pp::FrameHooks{}, device.Buffers(), w, h);
    EXPECT_EQ(r.code, 0) << c.name << " " << w << "x" << h;
    // Returns both buffers whole, with the two spare rows, so a strip writing past the picture
    // would show as a difference too.
    return {device.raw, device.rgb};
}

TEST_P(PipelineStrips, StripsGiveTheBytesOfOneThread)
{
    // Heights such as 5, 6 and 7 give fewer rows than the eight threads asked for, and 31, 17 and
    // 9 leave an odd row at the end.
    const int sizes[][2] = {{64, 31}, {72, 17}, {40, 5}, {48, 7}, {128, 130}, {24, 9}, {56, 6}};
    pp::StripPool three(3, 0);
    pp::StripPool eight(8, 0);
    for (bool request : {false, true}) {
        for (const auto& size : sizes) {
            const int w = size[0];
            const int h = size[1];
            // Made once per size and entry point, then compared with both pools.
            const FrameBytes one = RunFrame(GetParam(), w, h, nullptr, request);
            for (pp::StripPool* pool : {&three, &eight}) {
                const FrameBytes cut = RunFrame(GetParam(), w, h, pool, request);
                const std::string where = std::to_string(w) + "x" + std::to_string(h) + " over " +
                                          std::to_string(pool->Threads()) + " threads" +
                                          (request ? ", frame request" : "");
                EXPECT_TRUE(cut.raw == one.raw) << where << ": raw frame";
                EXPECT_TRUE(cut.rgb == one.rgb) << where << ": picture";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PipelineStrips,
    ::testing::Values(SettingsCase{"Defaults",
                                   [](pp::FrameSettings&, pipelinetest::PipelineDevice&) {}},
                      SettingsCase{"ScalarPathsGammaGainsBrighter",
                                   [](pp::FrameSettings& s, pipelinetest::PipelineDevice& d) {
                                       // Takes effect for the whole process and thus for the
                                       // reference run as well, so strips and single thread are
                                       // compared on the same pixel paths.
                                       pp::SetFastPixelPaths(false);
                                       d.colorTone.SetGamma(9);
                                       for (int i = 0; i < 256; ++i) {
                                           // A reversed table, 0 to 255 and 255 to 0, so applying
                                           // it twice or skipping it for some rows would change
                                           // the picture.
                                           d.gains.blue[i] = static_cast<BYTE>(255 - i);
                                       }
                                       s.lightLevel = 45;
                                   }},
                      SettingsCase{"TriggerModeHdrMirrored",
                                   [](pp::FrameSettings& s, pipelinetest::PipelineDevice&) {
                                       s.triggerMode = 1;
                                       s.hdr = 1;
                                       s.flipMode = 1;
                                   }},
                      SettingsCase{"UpsideDownDarker",
                                   [](pp::FrameSettings& s, pipelinetest::PipelineDevice&) {
                                       s.flipMode = 2;
                                       s.lightLevel = 20;
                                   }},
                      SettingsCase{"EnhancedTurnedHalfWay",
                                   [](pp::FrameSettings& s, pipelinetest::PipelineDevice&) {
                                       // Combines the enhanced mode with flip 3, so its border
                                       // fill and the steps on the raw frame are compared in
                                       // strips as well.
                                       s.colorMode = 1;
                                       s.flipMode = 3;
                                   }},
                      SettingsCase{"Grey24Mirrored",
                                   [](pp::FrameSettings& s, pipelinetest::PipelineDevice&) {
                                       s.colorMode = 2;
                                       s.flipMode = 1;
                                   }},
                      SettingsCase{"Grey8BothFlips",
                                   [](pp::FrameSettings& s, pipelinetest::PipelineDevice&) {
                                       s.colorMode = 3;
                                       // Set together with colour mode 3, for which
                                       // BitCountOfColorMode gives 8 bits.
                                       s.bitCount = 8;
                                       s.flipMode = 3;
                                   }},
                      SettingsCase{"Grey8SseOnly",
                                   [](pp::FrameSettings& s, pipelinetest::PipelineDevice&) {
                                       // Limits the pixel paths to the SSE2 level, so this case
                                       // covers a path between the scalar one and the fastest.
                                       pp::SetPixelPathLimit(pp::PixelPathLevel::Sse2);
                                       s.colorMode = 3;
                                       s.bitCount = 8;
                                   }}),
    [](const ::testing::TestParamInfo<SettingsCase>& param) {
        // Googletest adds this to the test's name, so each case can be picked by a filter.
        return std::string(param.param.name);
    });

} // namespace
