// Fuzz target: the measurement file as the canvas reads it, both blocks from one archive.
// A file that loads is written again; that file must load and be written back to the same
// bytes (what the program writes always loads back to the same objects).
#include "store/MeasurementFile.h"

#include "CCLObject.h"
#include "mfc/CMemFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A loaded picture with its lists, owning the objects and kinds.
struct Loaded {
    Loaded() = default;
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    ~Loaded()
    {
        for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;)
            delete objects.GetNext(pos);
        for (CounterKind* pKind : kinds)
            delete pKind;
    }

    CxImage picture;
    int imageType = 0;
    CObList objects;
    std::vector<CounterKind*> kinds;
    SerialCounters counters;
};

bool Load(const uint8_t* data, size_t size, Loaded& loaded)
{
    std::vector<BYTE> copy(data, data + size);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    try {
        CArchive ar(&file, CArchive::load);
        SerializePictureBlock(ar, loaded.picture, loaded.imageType);
        SerializeObjectList(ar, loaded.objects, loaded.kinds, loaded.counters);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        file.Detach();
        return false;
    }
    file.Detach();
    return true;
}

std::string Store(Loaded& loaded)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        SerializePictureBlock(ar, loaded.picture, loaded.imageType);
        SerializeObjectList(ar, loaded.objects, loaded.kinds, loaded.counters);
        ar.Close();
    }
    const size_t n = static_cast<size_t>(file.GetLength());
    BYTE* p = file.Detach();
    std::string bytes(reinterpret_cast<const char*>(p), n);
    std::free(p);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Loaded first;
    if (!Load(data, size, first))
        return 0;
    const std::string written = Store(first);
    Loaded second;
    if (!Load(reinterpret_cast<const uint8_t*>(written.data()), written.size(), second))
        __builtin_trap(); // a file the program wrote does not load
    if (Store(second) != written)
        __builtin_trap(); // nor does it load to the same objects
    return 0;
}
