// Fuzz target: the DXF reader of the overlay on the file's bytes. A file either fails, leaving
// the defaults and no entity, or yields entities of the three known kinds only.
#include "CDxfDocument.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDxfDocument doc;
    const bool bLoaded = doc.LoadBytes(reinterpret_cast<const char*>(data), size);
    if (!bLoaded) {
        if (doc.m_nEntityCount != 0 || doc.Entities() != nullptr || doc.m_nUnitCode != 4)
            std::abort();
        return 0;
    }
    if (doc.m_nEntityCount <= 0 || doc.Entities() == nullptr)
        std::abort();
    for (int i = 0; i < doc.m_nEntityCount; ++i) {
        const int kind = doc.Entities()[i].kind;
        if (kind != CDxfDocument::kLine && kind != CDxfDocument::kCircle &&
            kind != CDxfDocument::kArc)
            std::abort();
    }
    return 0;
}
