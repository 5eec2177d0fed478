// What the benchmark programs share: a main that prints Google Benchmark's console table, hands
// every reported run to the program and then lets it print its closing lines, and the figures
// the programs keep per benchmark with the ratio of two of them.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

using Run = benchmark::BenchmarkReporter::Run;

// The CPU time the process used so far, user and system, in seconds.
inline double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One figure per benchmark name, kept from the runs as they are reported.
using Figures = std::map<std::string, double>;

// A run that timed iterations: neither an aggregate of repetitions nor one that ran none.
inline bool IsTimedRun(const Run& run)
{
    return run.run_type == Run::RT_Iteration && run.iterations > 0;
}

// The real time per iteration of a run, in seconds.
inline double RealSecondsPerIteration(const Run& run)
{
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
}

// The value of the run's counter of that name; false when it has none.
inline bool FindCounter(const Run& run, const char* name, double* pValue)
{
    const auto it = run.counters.find(name);
    if (it == run.counters.end()) {
        return false;
    }
    *pValue = it->second.value;
    return true;
}

// Keeps the run's byte rate (its bytes_per_second counter) in rates under key, when it has one.
inline void KeepByteRate(const Run& run, const std::string& key, Figures& rates)
{
    double rate = 0;
    if (FindCounter(run, "bytes_per_second", &rate)) {
        rates[key] = rate;
    }
}

// figures[numerator] / figures[denominator]; false when either is missing or the denominator
// is not above 0.
inline bool Ratio(const Figures& figures, const std::string& numerator,
                  const std::string& denominator, double* pRatio)
{
    const auto top = figures.find(numerator);
    const auto bottom = figures.find(denominator);
    if (top == figures.end() || bottom == figures.end() || bottom->second <= 0) {
        return false;
    }
    *pRatio = top->second / bottom->second;
    return true;
}

// The floor of a frame step: each iteration copies bytes from source into a buffer of its own.
inline void CopyEveryIteration(benchmark::State& state, const void* source, size_t bytes)
{
    std::vector<unsigned char> copy(bytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), source, bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// One contender of an interleaved comparison: a name and one run of its work.
struct Contender {
    std::string name;
    std::function<void()> run;
};

// The seconds of every run of each contender, in the order of the contenders.
using RoundTimes = std::vector<std::vector<double>>;

// Runs one round: every contender once, in turn, each timed on its own. Rounds interleave the
// contenders, so that a change of load on the machine touches all of them alike.
inline void RunRound(const std::vector<Contender>& contenders, RoundTimes& times)
{
    times.resize(contenders.size());
    for (size_t i = 0; i < contenders.size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        contenders[i].run();
        benchmark::ClobberMemory();
        times[i].push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The median of the values (0 for none).
inline double Median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<ptrdiff_t>(middle), values.end());
    return values[middle];
}

// A benchmark whose every iteration is one round of the contenders; it reports, per contender,
// the median seconds of one run as the counter "<name>_s".
inline void RunRounds(benchmark::State& state, const std::vector<Contender>& contenders)
{
    RoundTimes times;
    for (auto _ : state) {
        RunRound(contenders, times);
    }
    for (size_t i = 0; i < contenders.size() && i < times.size(); ++i) {
        state.counters[contenders[i].name + "_s"] = Median(times[i]);
    }
}

// Keeps every "<name>_s" counter of the run in seconds under name.
inline void KeepRoundMedians(const Run& run, Figures& seconds)
{
    for (const auto& [counter, value] : run.counters) {
        if (counter.size() > 2 && counter.compare(counter.size() - 2, 2, "_s") == 0) {
            seconds[counter.substr(0, counter.size() - 2)] = value.value;
        }
    }
}

// The console table, with every reported run also handed to record.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    explicit RecordingReporter(std::function<void(const Run&)> record) : m_record(std::move(record))
    {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            m_record(run);
        }
    }

private:
    std::function<void(const Run&)> m_record;
};

// A run to keep one figure of: the median of repeated rounds, or a single round.
inline bool IsMedianOrOnlyRun(const Run& run)
{
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    return median || (IsTimedRun(run) && run.repetitions <= 1);
}

// The command line with repetitions rounds of every benchmark in random interleaved order (and
// only their aggregates shown) when it names nothing else. The strings live as long as the
// program.
inline std::vector<char*> WithInterleavedRounds(int argc, char** argv, int repetitions)
{
    static std::string rounds;
    static std::string interleave = "--benchmark_enable_random_interleaving=true";
    static std::string aggregates = "--benchmark_display_aggregates_only=true";
    std::vector<char*> args(argv, argv + argc);
    if (argc == 1) {
        rounds = "--benchmark_repetitions=" + std::to_string(repetitions);
        args.insert(args.end(), {rounds.data(), interleave.data(), aggregates.data()});
    }
    return args;
}

// The body of a benchmark program's main: runs the benchmarks the command line selects with the
// console table, handing each reported run to record, then calls summarise for the closing
// lines. Returns main's exit code: 1 for an argument Google Benchmark does not know.
inline int RunBenchmarks(int argc, char** argv, std::function<void(const Run&)> record,
                         const std::function<void()>& summarise)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RecordingReporter reporter(std::move(record));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summarise();
    benchmark::Shutdown();
    return 0;
}

// One line of a comparison over interleaved rounds: "  <ours> a ms, <reference> b ms, OpenCV /
// ours = r", ours padded to nNameWidth; nothing when either figure is missing.
inline void PrintOpenCvRatio(const Figures& seconds, const char* reference, const char* ours,
                             int nNameWidth)
{
    double ratio = 0;
    if (!Ratio(seconds, reference, ours, &ratio)) {
        return;
    }
    std::printf("  %-*s %.2f ms, %s %.2f ms, OpenCV / ours = %.2f\n", nNameWidth, ours,
                seconds.at(ours) * 1e3, reference, seconds.at(reference) * 1e3, ratio);
}

// The body of main for a program of interleaved rounds: runs the benchmarks, keeps the round
// medians of every timed run and hands them to summarise for the closing lines.
inline int RunRoundBenchmarks(int argc, char** argv,
                              const std::function<void(const Figures&)>& summarise)
{
    Figures seconds;
    return RunBenchmarks(
        argc, argv,
        [&](const Run& run) {
            if (IsTimedRun(run) && !run.error_occurred) {
                KeepRoundMedians(run, seconds);
            }
        },
        [&] { summarise(seconds); });
}

// The body of main for a program of repeated runs of each benchmark in random interleaved order
// (repetitions of them when the command line names nothing else): keeps each benchmark's median,
// or only, run's real seconds per iteration under its function name and hands them to summarise
// for the closing lines.
inline int RunMedianBenchmarks(int argc, char** argv, int repetitions,
                               const std::function<void(const Figures&)>& summarise)
{
    std::vector<char*> args = WithInterleavedRounds(argc, argv, repetitions);
    Figures seconds;
    return RunBenchmarks(
        static_cast<int>(args.size()), args.data(),
        [&](const Run& run) {
            if (IsMedianOrOnlyRun(run)) {
                seconds[run.run_name.function_name] = RealSecondsPerIteration(run);
            }
        },
        [&] { summarise(seconds); });
}

} // namespace bench
