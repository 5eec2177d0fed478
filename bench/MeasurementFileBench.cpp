// Saving and loading a measurement file of 10 000 objects (picture block and object-list
// block through the class library's archive), against writing and reading the same number of
// bytes with plain buffered file I/O, with the ratio of the rates.
#include "BenchSupport.h"

#include "store/MeasurementFile.h"

#include "CCLObject.h"
#include "CLObjectFactory.h"
#include "core/StringConv.h"
#include "mfc/CFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kObjects = 10000;
const int kTypes[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 23};

// A small picture and 10 000 objects of every list class in turn, in a file of their own.
struct Fixture {
    Fixture()
    {
        char folder[] = "/tmp/lumivue-bench-XXXXXX";
        m_folder = ::mkdtemp(folder) != nullptr ? folder : "/tmp";
        m_path = m_folder + "/bench.qmmk";
        m_plainPath = m_folder + "/bench.raw";
        m_picture.Create(64, 48, 24, CXIMAGE_FORMAT_BMP);
        for (int i = 0; i < kObjects; ++i) {
            CCLObject* pObject = CreateCLObjectForList(kTypes[i % std::size(kTypes)]);
            pObject->m_fValue[0] = static_cast<float>(i);
            pObject->m_nIndex = i;
            m_objects.AddTail(pObject);
        }
        for (int t : {15, 16, 17})
            m_kinds.push_back(new CounterKind{0, 1, t, 255, 15});
    }
    ~Fixture()
    {
        FreeLists(m_objects, m_kinds);
        std::remove(m_path.c_str());
        std::remove(m_plainPath.c_str());
        ::rmdir(m_folder.c_str());
    }
    static void FreeLists(CObList& objects, std::vector<CounterKind*>& kinds)
    {
        for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;)
            delete objects.GetNext(pos);
        objects.RemoveAll();
        for (CounterKind* pKind : kinds)
            delete pKind;
        kinds.clear();
    }
    std::wstring WidePath() const { return platform::core::Utf8ToWide(m_path); }

    std::string m_folder;
    std::string m_path;
    std::string m_plainPath;
    CxImage m_picture;
    CObList m_objects;
    std::vector<CounterKind*> m_kinds;
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

size_t SaveFile(Fixture& f)
{
    CFile file(f.WidePath().c_str(),
               CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive);
    CArchive ar(&file, CArchive::store, 4096);
    int imageType = CXIMAGE_FORMAT_BMP;
    SerialCounters counters;
    SerializePictureBlock(ar, f.m_picture, imageType);
    SerializeObjectList(ar, f.m_objects, f.m_kinds, counters);
    ar.Close();
    const size_t n = static_cast<size_t>(file.GetLength());
    file.Close();
    return n;
}

void SaveMeasurementFile(benchmark::State& state)
{
    Fixture& f = TheFixture();
    size_t bytes = 0;
    for (auto _ : state)
        bytes = SaveFile(f);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(SaveMeasurementFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoadMeasurementFile(benchmark::State& state)
{
    Fixture& f = TheFixture();
    const size_t bytes = SaveFile(f);
    for (auto _ : state) {
        CFile file(f.WidePath().c_str(), CFile::modeRead | CFile::shareExclusive);
        CArchive ar(&file, CArchive::load, 4096);
        CxImage picture;
        int imageType = 0;
        CObList objects;
        std::vector<CounterKind*> kinds;
        SerialCounters counters;
        SerializePictureBlock(ar, picture, imageType);
        SerializeObjectList(ar, objects, kinds, counters);
        ar.Close();
        benchmark::DoNotOptimize(objects.GetCount());
        Fixture::FreeLists(objects, kinds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(LoadMeasurementFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void PlainWrite(benchmark::State& state)
{
    Fixture& f = TheFixture();
    const std::vector<char> data(SaveFile(f), 'x');
    for (auto _ : state) {
        FILE* fp = std::fopen(f.m_plainPath.c_str(), "wb");
        std::fwrite(data.data(), 1, data.size(), fp);
        std::fclose(fp);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

void PlainRead(benchmark::State& state)
{
    Fixture& f = TheFixture();
    std::vector<char> data(SaveFile(f), 'x');
    {
        FILE* fp = std::fopen(f.m_plainPath.c_str(), "wb");
        std::fwrite(data.data(), 1, data.size(), fp);
        std::fclose(fp);
    }
    for (auto _ : state) {
        FILE* fp = std::fopen(f.m_plainPath.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(data.data(), 1, data.size(), fp));
        std::fclose(fp);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// An archive rate as a share of the plain rate.
void PrintRatio(const bench::Figures& rates, const char* ours, const char* plain)
{
    double ratio = 0;
    if (!bench::Ratio(rates, ours, plain, &ratio)) {
        std::printf("%s / %s: not measured\n", ours, plain);
        return;
    }
    std::printf("%s / %s: %.3f (%.1f MB/s against %.1f MB/s)\n", ours, plain, ratio,
                rates.at(ours) / 1e6, rates.at(plain) / 1e6);
}

} // namespace

int main(int argc, char** argv)
{
    // The byte rate of every run, by benchmark name without its arguments.
    bench::Figures rates;
    return bench::RunBenchmarks(
        argc, argv,
        [&rates](const bench::Run& run) {
            const std::string name = run.benchmark_name();
            bench::KeepByteRate(run, name.substr(0, name.find('/')), rates);
        },
        [&rates] {
            PrintRatio(rates, "SaveMeasurementFile", "PlainWrite");
            PrintRatio(rates, "LoadMeasurementFile", "PlainRead");
        });
}
