// Shared helpers of the store tests: archives over memory, little-endian byte images, lists
// that own their objects, and one object of every class that an object list can hold.
#pragma once

#include "store/CounterKind.h"
#include "store/SerialCounters.h"

#include "CCLObject.h"
#include "cximage/CxImage.h"
#include "mfc/CArchive.h"
#include "mfc/CList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace storetest {

// The bytes a storing archive receives from fn.
std::string Store(const std::function<void(CArchive&)>& fn);
// Runs fn on a loading archive over exactly these bytes (a heap copy of their size, so that a
// read past the end shows under the address sanitizer). The archive's exceptions pass.
void Load(const std::string& bytes, const std::function<void(CArchive&)>& fn);

// Builds byte images field by field, in the archive's little-endian forms.
class Bytes {
public:
    Bytes& Int(int32_t v) { return Raw(&v, 4); }
    Bytes& Float(float v) { return Raw(&v, 4); }
    Bytes& Double(double v) { return Raw(&v, 8); }
    Bytes& Byte(uint8_t v) { return Raw(&v, 1); }
    // A wide string: 0xFF, 0xFFFE, a one-byte length, then UTF-16LE code units (ASCII here).
    Bytes& WString(const std::string& ascii);
    Bytes& Append(const std::string& s)
    {
        m_bytes += s;
        return *this;
    }
    const std::string& Get() const { return m_bytes; }

private:
    Bytes& Raw(const void* p, size_t n)
    {
        m_bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string m_bytes;
};

// A canvas's two lists, owning what they hold.
struct OwnedLists {
    OwnedLists() = default;
    OwnedLists(const OwnedLists&) = delete;
    OwnedLists& operator=(const OwnedLists&) = delete;
    ~OwnedLists() { Clear(); }
    void Clear();
    void AddKind(int type, COLORREF color, int count, int nextIndex, int size);

    CObList objects;
    std::vector<CounterKind*> kinds;
};

// The type codes an object list can hold, in the order of the type-code table.
const std::vector<int>& ListTypeCodes();
// A record of type code nType with distinct values in every field: its base part from an
// object whose public fields are set from nSeed, then its class's own fields.
std::string CraftedRecord(int nType, int nSeed);
// A new object of the class that reads nType, loaded from CraftedRecord (nType, nSeed).
CCLObject* CraftedObject(int nType, int nSeed);
// Appends one object of every list type code to lists, and three counter kinds.
void FillEveryClass(OwnedLists& lists);

// The object-list block of lists.
std::string StoreList(OwnedLists& lists);
// A 24-bit (or 8-bit) picture with a pattern that differs in every byte that is not padding.
CxImage PatternPicture(int width, int height, int bpp);
// True when both pictures have the same geometry and the same pixel rows.
bool SamePixels(const CxImage& a, const CxImage& b);

} // namespace storetest
