// Saving and loading a measurement file as the program does it: a 2592 x 1944 (5 MP) 24-bit
// picture and 10 000 objects of every list class in turn, each with a two-line label (and
// points for the point-list classes, text for the text class), saved through a temporary file
// that is flushed to disk and renamed over the old one (SaveMeasurementFileAtomically), then
// read back into new lists. Against the same number of bytes written (flushed and renamed
// likewise) and read with plain buffered file I/O, in interleaved rounds, with the save and
// load time together and the ratios. The same file without its picture shows what the object
// list alone costs, on disk and in memory (an archive over a memory file).
#include "BenchSupport.h"

#include "store/MeasurementFile.h"

#include "CCLCurve.h"
#include "CCLObject.h"
#include "CCLPolygon.h"
#include "CCLText.h"
#include "CLObjectFactory.h"
#include "core/StringConv.h"
#include "mfc/CFile.h"
#include "mfc/CMemFile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 10000;
constexpr int kPictureWidth = 2592;
constexpr int kPictureHeight = 1944;
constexpr int kPoints = 12;
const int kTypes[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 23};

// Points, a label and text that an object of a measuring session carries.
void Dress(CCLObject* pObject, int i)
{
    pObject->m_fValue[0] = static_cast<float>(i);
    pObject->m_nIndex = i;
    pObject->m_label.m_strText.Format(L"#%d\nL = %d.%02d um", i, i % 977, i % 100);
    auto placePoints = [i](float* xs, float* ys, int& count) {
        count = kPoints;
        for (int p = 0; p < kPoints; ++p) {
            xs[p] = static_cast<float>((i * 7 + p * 31) % kPictureWidth);
            ys[p] = static_cast<float>((i * 3 + p * 17) % kPictureHeight);
        }
    };
    if (auto* pPolygon = dynamic_cast<CCLPolygon*>(pObject)) {
        placePoints(pPolygon->m_fX, pPolygon->m_fY, pPolygon->m_nCount);
    } else if (auto* pCurve = dynamic_cast<CCLCurve*>(pObject)) {
        placePoints(pCurve->m_fX, pCurve->m_fY, pCurve->m_nCount);
    } else if (auto* pText = dynamic_cast<CCLText*>(pObject)) {
        pText->m_strText.Format(L"Sample %d, field %d", i, i % 40);
    }
}

// The picture, the lists and the file names, in a folder of their own.
struct Fixture {
    Fixture()
    {
        char folder[] = "/tmp/lumivue-bench-XXXXXX";
        m_folder = ::mkdtemp(folder) != nullptr ? folder : "/tmp";
        m_path = m_folder + "/bench.qmmk";
        m_plainPath = m_folder + "/bench.raw";
        m_plainTemp = m_folder + "/.bench.raw.tmp";
        m_picture.Create(kPictureWidth, kPictureHeight, 24, CXIMAGE_FORMAT_BMP);
        BYTE* bits = m_picture.GetBits();
        const size_t bytes = static_cast<size_t>(m_picture.GetEffWidth()) * kPictureHeight;
        for (size_t i = 0; i < bytes; ++i) {
            bits[i] = static_cast<BYTE>((i * 2654435761u) >> 24);
        }
        for (int i = 0; i < kObjects; ++i) {
            CCLObject* pObject = CreateCLObjectForList(kTypes[i % std::size(kTypes)]);
            Dress(pObject, i);
            m_objects.AddTail(pObject);
        }
        for (int t : {15, 16, 17})
            m_kinds.push_back(new CounterKind{0, 1, t, 255, 15});
    }
    ~Fixture()
    {
        FreeLists(m_objects, m_kinds);
        for (const std::string* path : {&m_path, &m_plainPath, &m_plainTemp})
            std::remove(path->c_str());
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
    std::string m_plainTemp;
    CxImage m_picture;
    CObList m_objects;
    std::vector<CounterKind*> m_kinds;
};

// The program's save: both blocks through a temporary file, flushed and renamed; with
// withPicture false an empty picture block.
void SaveFile(Fixture& f, bool withPicture = true)
{
    SaveMeasurementFileAtomically(CString(f.WidePath().c_str()), [&f, withPicture](CArchive& ar) {
        int imageType = CXIMAGE_FORMAT_BMP;
        SerialCounters counters;
        CxImage empty;
        SerializePictureBlock(ar, withPicture ? f.m_picture : empty, imageType);
        SerializeObjectList(ar, f.m_objects, f.m_kinds, counters);
    });
}

// The program's load into new lists; the number of objects read.
int LoadFile(Fixture& f)
{
    CFile file(f.WidePath().c_str(), CFile::modeRead | CFile::shareExclusive);
    CArchive ar(&file, CArchive::load, kMeasurementArchiveBuffer);
    CxImage picture;
    int imageType = 0;
    CObList objects;
    std::vector<CounterKind*> kinds;
    SerialCounters counters;
    SerializePictureBlock(ar, picture, imageType);
    SerializeObjectList(ar, objects, kinds, counters);
    ar.Close();
    const int count = static_cast<int>(objects.GetCount());
    Fixture::FreeLists(objects, kinds);
    return count;
}

// The same bytes with plain buffered file I/O: written to a temporary, flushed, renamed.
void PlainWrite(const Fixture& f, const std::vector<char>& data)
{
    FILE* fp = std::fopen(f.m_plainTemp.c_str(), "wb");
    if (fp == nullptr)
        return;
    std::fwrite(data.data(), 1, data.size(), fp);
    std::fflush(fp);
    ::fsync(::fileno(fp));
    std::fclose(fp);
    std::rename(f.m_plainTemp.c_str(), f.m_plainPath.c_str());
}

void PlainRead(const Fixture& f, std::vector<char>& data)
{
    FILE* fp = std::fopen(f.m_plainPath.c_str(), "rb");
    if (fp == nullptr)
        return;
    benchmark::DoNotOptimize(std::fread(data.data(), 1, data.size(), fp));
    std::fclose(fp);
}

// The object list stored into a memory file; its bytes.
std::vector<BYTE> StoreListInMemory(Fixture& f)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        SerialCounters counters;
        SerializeObjectList(ar, f.m_objects, f.m_kinds, counters);
        ar.Close();
    }
    const size_t bytes = static_cast<size_t>(file.GetLength());
    BYTE* p = file.Detach();
    std::vector<BYTE> copy(p, p + bytes);
    std::free(p);
    return copy;
}

// The object list read back from memory; the number of objects read.
int LoadListFromMemory(std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CObList objects;
    std::vector<CounterKind*> kinds;
    SerialCounters counters;
    SerializeObjectList(ar, objects, kinds, counters);
    ar.Close();
    file.Detach();
    const int count = static_cast<int>(objects.GetCount());
    Fixture::FreeLists(objects, kinds);
    return count;
}

long long FileBytes(const std::string& path)
{
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (fp == nullptr)
        return 0;
    std::fseek(fp, 0, SEEK_END);
    const long long bytes = std::ftell(fp);
    std::fclose(fp);
    return bytes;
}

// Each iteration is one round: save, load, plain write, plain read.
void BM_MeasurementFileRounds(benchmark::State& state)
{
    Fixture f;
    SaveFile(f);
    const long long bytes = FileBytes(f.m_path);
    if (bytes <= 0 || LoadFile(f) != kObjects) {
        state.SkipWithError("the measurement file did not save and load");
        return;
    }
    std::vector<char> data(static_cast<size_t>(bytes), 'x');
    std::vector<BYTE> list = StoreListInMemory(f);
    bench::RunRounds(
        state, {{"save", [&] { SaveFile(f); }},
                {"load", [&] { benchmark::DoNotOptimize(LoadFile(f)); }},
                {"plain_write", [&] { PlainWrite(f, data); }},
                {"plain_read", [&] { PlainRead(f, data); }},
                {"save_objects", [&] { SaveFile(f, false); }},
                {"load_objects", [&] { benchmark::DoNotOptimize(LoadFile(f)); }},
                {"store_in_memory", [&] { list = StoreListInMemory(f); }},
                {"load_from_memory", [&] { benchmark::DoNotOptimize(LoadListFromMemory(list)); }}});
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MeasurementFileRounds)->Unit(benchmark::kMillisecond)->MinTime(5.0);

void PrintSummary(const bench::Figures& s)
{
    for (const char* name : {"save", "load", "plain_write", "plain_read", "save_objects",
                             "load_objects", "store_in_memory", "load_from_memory"}) {
        if (s.count(name) == 0) {
            std::printf("measurement file: not measured\n");
            return;
        }
    }
    const double ours = s.at("save") + s.at("load");
    const double plain = s.at("plain_write") + s.at("plain_read");
    std::printf("measurement file, %d objects with labels on a %dx%d picture (median of "
                "interleaved rounds): save %.2f ms + load %.2f ms = %.2f ms (aim under 50)\n",
                kObjects, kPictureWidth, kPictureHeight, s.at("save") * 1e3, s.at("load") * 1e3,
                ours * 1e3);
    std::printf("plain file I/O of the same bytes: write %.2f ms + read %.2f ms = %.2f ms; "
                "save / plain write = %.2f, load / plain read = %.2f\n",
                s.at("plain_write") * 1e3, s.at("plain_read") * 1e3, plain * 1e3,
                s.at("save") / s.at("plain_write"), s.at("load") / s.at("plain_read"));
    std::printf("the object list alone (an empty picture): save %.2f ms + load %.2f ms; in "
                "memory: store %.2f ms + load %.2f ms\n",
                s.at("save_objects") * 1e3, s.at("load_objects") * 1e3,
                s.at("store_in_memory") * 1e3, s.at("load_from_memory") * 1e3);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRoundBenchmarks(argc, argv, PrintSummary);
}
