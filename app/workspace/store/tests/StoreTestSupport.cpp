// Shared helpers of the store tests.
#include "StoreTestSupport.h"

#include "store/MeasurementFile.h"

#include "CLObjectFactory.h"
#include "CLObjectType.h"
#include "mfc/CMemFile.h"

#include <cstdlib>
#include <cstring>

namespace storetest {

std::string Store(const std::function<void(CArchive&)>& fn)
{
    CMemFile file;
    {
        // The inner scope ends the archive before the file gives up its buffer. Close flushes what
        // the archive still holds, so the length read afterwards covers every byte fn wrote.
        CArchive ar(&file, CArchive::store);
        fn(ar);
        ar.Close();
    }
    const size_t n = static_cast<size_t>(file.GetLength());
    // Detach passes ownership of the heap block to this function, so the bytes are copied into the
    // string first and the block is then released with free.
    BYTE* p = file.Detach();
    std::string bytes(reinterpret_cast<const char*>(p), n);
    std::free(p);
    return bytes;
}

void Load(const std::string& bytes, const std::function<void(CArchive&)>& fn)
{
    std::unique_ptr<BYTE[]> copy(new BYTE[bytes.size() + 1]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    // The file only borrows the buffer. Since copy is declared first, it is destroyed last and
    // outlives both file and archive, even when fn throws.
    CMemFile file(copy.get(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    fn(ar);
    ar.Close();
    file.Detach();
}

Bytes& Bytes::WString(const std::string& ascii)
{
    // The length counts characters, not bytes, and must stay below 255, which announces a longer
    // length field. "note" becomes FF FE FF 04 and then eight bytes, 12 in all.
    Byte(0xFF).Byte(0xFE).Byte(0xFF).Byte(static_cast<uint8_t>(ascii.size()));
    for (char c : ascii)
        Byte(static_cast<uint8_t>(c)).Byte(0);
    return *this;
}

void OwnedLists::Clear()
{
    // GetNext moves pos on before the object is deleted. The nodes then hold dangling pointers
    // until RemoveAll drops them.
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;)
        delete objects.GetNext(pos);
    objects.RemoveAll();
    for (CounterKind* pKind : kinds)
        delete pKind;
    kinds.clear();
}

void OwnedLists::AddKind(int type, COLORREF color, int count, int nextIndex, int size)
{
    // The initialiser follows the field order of CounterKind, which differs from the parameter
    // order: AddKind(type, 5, 1, 2, 15) stores count 1, nextIndex 2, color 5 and size 15.
    kinds.push_back(new CounterKind{count, nextIndex, type, color, size});
}

const std::vector<int>& ListTypeCodes()
{
    static const std::vector<int> codes = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                           13, 14, 15, 16, 17, 18, 20, 21, 22, 23};
    return codes;
}

namespace {

float Value(int nSeed, int i)
{
    // All three constants are multiples of 1/8, so the sums are exact floats and survive a round
    // trip bit for bit. Value(1, 2) is 10.25 + 7.5 + 6.25 = 24.
    return 10.25f + static_cast<float>(nSeed) * 7.5f + static_cast<float>(i) * 3.125f;
}

// The base part of a record: an object of the class with every public base field set.
std::string BaseRecord(int nType, int nSeed)
{
    std::unique_ptr<CCLObject> pObject(CreateCLObject(nType));
    pObject->m_nType = nType;
    pObject->m_nID = 1000 + nSeed; // fixed, so that every call gives the same record
    pObject->m_nHitMode = 0;
    pObject->m_crColor = RGB(10 + nSeed, 20, 30);
    pObject->m_crSelect = RGB(200, 10 + nSeed, 0);
    pObject->m_nPenStyle = 2;
    pObject->m_nPenWidth = 3;
    pObject->m_nIndex = nSeed + 1;
    pObject->m_nLabelMode = 1;
    pObject->m_nDecimals = 3;
    pObject->m_strUnit = L"mm";
    pObject->m_fScale = 0.5f;
    for (int i = 0; i < 8; ++i)
        pObject->m_fValue[i] = Value(nSeed, i);
    std::wcscpy(pObject->m_font.lfFaceName, L"Sans");
    pObject->m_font.lfHeight = -13;
    pObject->m_font.lfWeight = 700;
    pObject->m_label.m_strText = L"label";
    pObject->m_label.m_fX = Value(nSeed, 20);
    pObject->m_label.m_fY = Value(nSeed, 21);
    pObject->m_label.m_crBack = RGB(1, 2, 3);
    pObject->m_label.m_bShowBackground = 1;
    // The qualified call bypasses virtual dispatch, so only the base part is written; ClassBody
    // supplies the rest.
    return Store([&](CArchive& ar) { pObject->CCLObject::Serialize(ar); });
}

std::string FloatBody(int nSeed, int nFloats)
{
    Bytes body;
    // Indices start at 100 to keep these values apart from the base fields, which use 0 to 7, 20
    // and 21. For seed 0 the first float is 322.75.
    for (int i = 0; i < nFloats; ++i)
        body.Float(Value(nSeed, 100 + i));
    return body.Get();
}

std::string PointList(int nSeed, int nPoints, int nFloatsPerPoint)
{
    Bytes body;
    body.Int(nPoints);
    body.Append(FloatBody(nSeed, nPoints * nFloatsPerPoint));
    return body.Get();
}

// The layouts are spelled out by hand rather than taken from Serialize, so a changed field order
// or width in a class shows up as a mismatch. Each case must match what its class reads.
std::string ClassBody(int nType, int nSeed)
{
    switch (nType) {
    case CL_DISTANCE:
    case CL_LINE:
    case CL_RECTANGLE:
    case CL_CIRCLE:
        return FloatBody(nSeed, 4);
    case CL_ANGLE:
    case CL_PARALLEL:
    case CL_CIRCLE_D:
        return FloatBody(nSeed, 6);
    case CL_ANGLE4POINT:
    case CL_CIRCLE_T:
    case CL_DCCIRCLE:
        return FloatBody(nSeed, 8);
    case CL_CENCIRCLE:
        return FloatBody(nSeed, 7);
    case CL_ELLIPSE:
        return Bytes().Append(FloatBody(nSeed, 12)).Double(0.75).Int(2).Get();
    case CL_CURVE:
    case CL_POLYGON:
        return PointList(nSeed, 4, 2);
    // The string must stay last and four characters long: the code page test cuts exactly its 12
    // bytes off the record and puts 8-bit text there.
    case CL_TEXT:
        return Bytes().Float(Value(nSeed, 1)).Float(Value(nSeed, 2)).WString("note").Get();
    case CL_COUNT_CIRCLE:
    case CL_COUNT_DIAMOND:
    case CL_COUNT_RECT:
        return Bytes()
            .Float(Value(nSeed, 1))
            .Float(Value(nSeed, 2))
            .Int(static_cast<int>(RGB(0, 128, 255)))
            .WString("mark")
            .Int(17)
            .Get();
    case CL_BIAOCHI:
        return Bytes()
            .Float(Value(nSeed, 1))
            .Float(Value(nSeed, 2))
            .Int(6)
            .Float(50.0f)
            .Int(2)
            .Int(1)
            .WString("um")
            .Get();
    // The nested element is a complete record, base part included. The recursion ends there,
    // because a distance has a body of four floats.
    case CL_PSTOLINE:
        // Three points and the one distance element that three points give.
        return PointList(nSeed, 3, 4) + CraftedRecord(CL_DISTANCE, nSeed + 1);
    case CL_ARROW:
        return Bytes()
            .Int(25)
            .Int(20)
            .Float(Value(nSeed, 1))
            .Float(Value(nSeed, 2))
            .Float(1.5f)
            .Int(3)
            .Float(Value(nSeed, 3))
            .Float(Value(nSeed, 4))
            .Int(static_cast<int>(RGB(9, 8, 7)))
            .Get();
    // Such a record is its base part alone; a class with fields of its own needs a case.
    default:
        return std::string();
    }
}

} // namespace

std::string CraftedRecord(int nType, int nSeed)
{
    // The base part comes first, with the id in bytes 0 to 3 and the type code in bytes 4 to 7,
    // where the refusal test overwrites it.
    return BaseRecord(nType, nSeed) + ClassBody(nType, nSeed);
}

CCLObject* CraftedObject(int nType, int nSeed)
{
    // The caller owns the returned object.
    CCLObject* pObject = CreateCLObjectForList(nType);
    Load(CraftedRecord(nType, nSeed), [&](CArchive& ar) { pObject->Serialize(ar); });
    return pObject;
}

void FillEveryClass(OwnedLists& lists)
{
    int nSeed = 0;
    // The seed is the position in the code table, so the objects get different ids, counting up
    // from 1000.
    for (int nType : ListTypeCodes())
        lists.objects.AddTail(CraftedObject(nType, nSeed++));
    lists.AddKind(CL_COUNT_CIRCLE, RGB(255, 0, 0), 2, 3, 15);
    lists.AddKind(CL_COUNT_RECT, RGB(0, 255, 0), 0, 1, 21);
    lists.AddKind(CL_COUNT_DIAMOND, RGB(0, 0, 255), 5, 9, 11);
}

std::string StoreList(OwnedLists& lists)
{
    SerialCounters unused;
    return Store(
        [&](CArchive& ar) { SerializeObjectList(ar, lists.objects, lists.kinds, unused); });
}

CxImage PatternPicture(int width, int height, int bpp)
{
    CxImage picture;
    picture.Create(static_cast<DWORD>(width), static_cast<DWORD>(height), static_cast<DWORD>(bpp),
                   CXIMAGE_FORMAT_BMP);
    const int channels = bpp / 8;
    for (int row = 0; row < height; ++row) {
        BYTE* p = picture.GetBits(static_cast<DWORD>(row));
        // Row 1, byte 2 gives 131 + 58 + 7 = 196. Both factors are odd, so a value recurs along a
        // row or a column only after 256 steps.
        for (int i = 0; i < width * channels; ++i)
            p[i] = static_cast<BYTE>((row * 131 + i * 29 + 7) & 0xFF);
    }
    return picture;
}

bool SamePixels(const CxImage& a, const CxImage& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBpp() != b.GetBpp())
        return false;
    // Only pixel bytes are compared, as row padding may differ: a 24-bit row of 3 pixels has 9
    // such bytes in a 12-byte stride.
    const size_t rowBytes = static_cast<size_t>(a.GetWidth()) * (a.GetBpp() / 8u);
    for (DWORD row = 0; row < a.GetHeight(); ++row) {
        if (std::memcmp(a.GetBits(row), b.GetBits(row), rowBytes) != 0)
            return false;
    }
    return true;
}

} // namespace storetest
