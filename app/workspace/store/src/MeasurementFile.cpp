// The picture block and the object-list block of the measurement file, both directions.
#include "store/MeasurementFile.h"

#include "ArchiveLimits.h"

#include "CCLObject.h"
#include "CLObjectFactory.h"

#include <climits>
#include <memory>
#include <typeinfo>

namespace measurementfile {

unsigned int PixelByteCount(unsigned int width, unsigned int height, unsigned int bpp)
{
    return ((bpp * width + 31u) / 32u) * 4u * height;
}

} // namespace measurementfile

CObjectEntryException::CObjectEntryException(int cause, LPCWSTR lpszFileName, int nIndex,
                                             int nCount)
    : CArchiveException(cause, lpszFileName), m_nIndex(nIndex), m_nCount(nCount)
{}

BOOL CObjectEntryException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    WCHAR szBase[512] = {};
    CArchiveException::GetErrorMessage(szBase, 512);
    CString strText(szBase);
    // "… contained an unexpected object." becomes "… (object 3 of 5)."
    if (strText.GetLength() > 0 && strText[strText.GetLength() - 1] == L'.')
        strText = strText.Left(strText.GetLength() - 1);
    CString strEntry;
    strEntry.Format(L" (object %d of %d).", m_nIndex + 1, m_nCount);
    return CopyErrorMessage(strText + strEntry, lpszError, nMaxError, pnHelpContext);
}

namespace {

using namespace measurementfile;
using storeimpl::ArchiveFileName;
using storeimpl::RemainingBytes;
using storeimpl::ThrowArchive;

struct PictureHeader {
    int type = 0;
    int width = 0;
    int height = 0;
    int byteCount = 0;
    int bpp = 0;
};

PictureHeader ReadPictureHeader(CArchive& ar)
{
    PictureHeader h;
    ar >> h.type >> h.width >> h.height >> h.byteCount >> h.bpp;
    return h;
}

// An empty picture is stored as zeros; anything else must be a picture the kit can hold whose
// byte count is the one its geometry gives.
bool IsEmptyPicture(const PictureHeader& h)
{
    return h.width == 0 && h.height == 0 && h.byteCount == 0 && h.bpp == 0;
}

void CheckPictureHeader(CArchive& ar, const PictureHeader& h, unsigned long long remaining)
{
    if (IsEmptyPicture(h))
        return;
    if (h.width <= 0 || h.height <= 0 || h.width > platform::cximage::kMaxPictureSide ||
        h.height > platform::cximage::kMaxPictureSide || (h.bpp != 8 && h.bpp != 24))
        ThrowArchive(ar, CArchiveException::badSchema);
    const unsigned long long expected =
        ((static_cast<unsigned long long>(h.bpp) * static_cast<unsigned>(h.width) + 31u) / 32u) *
        4u * static_cast<unsigned>(h.height);
    if (h.byteCount < 0 || static_cast<unsigned long long>(h.byteCount) != expected ||
        expected > platform::cximage::kMaxPictureBytes)
        ThrowArchive(ar, CArchiveException::badSchema);
    if (expected > remaining)
        ThrowArchive(ar, CArchiveException::endOfFile);
}

void StorePicture(CArchive& ar, CxImage& picture, int imageType)
{
    const unsigned int width = picture.IsValid() ? picture.GetWidth() : 0;
    const unsigned int height = picture.IsValid() ? picture.GetHeight() : 0;
    const unsigned int bpp = picture.IsValid() ? picture.GetBpp() : 0;
    const unsigned int n = PixelByteCount(width, height, bpp);
    ar << imageType << static_cast<int>(width) << static_cast<int>(height) << static_cast<int>(n)
       << static_cast<int>(bpp);
    // The kit's rows are exactly the padded rows of the block, so its store holds n bytes.
    if (n != 0)
        ar.Write(picture.GetBits(0), n);
}

void LoadPicture(CArchive& ar, CxImage& picture, int& imageType)
{
    const PictureHeader h = ReadPictureHeader(ar);
    CheckPictureHeader(ar, h, RemainingBytes(ar));
    CxImage loaded(static_cast<DWORD>(h.type));
    if (!IsEmptyPicture(h)) {
        if (loaded.Create(static_cast<DWORD>(h.width), static_cast<DWORD>(h.height),
                          static_cast<DWORD>(h.bpp), static_cast<DWORD>(h.type)) == nullptr)
            AfxThrowMemoryException();
        const UINT n = static_cast<UINT>(h.byteCount);
        if (ar.Read(loaded.GetBits(0), n) != n)
            ThrowArchive(ar, CArchiveException::endOfFile);
    }
    picture = std::move(loaded);
    imageType = h.type;
}

// A count read from the block: within 0..nMax, and its entries of at least nEntryBytes each
// within the bytes that remain. A negative count reads no entries.
int CheckedCount(CArchive& ar, int nMax, unsigned long long nEntryBytes)
{
    int n = 0;
    ar >> n;
    if (n <= 0)
        return 0;
    if (n > nMax)
        ThrowArchive(ar, CArchiveException::badSchema);
    if (static_cast<unsigned long long>(n) * nEntryBytes > RemainingBytes(ar))
        ThrowArchive(ar, CArchiveException::endOfFile);
    return n;
}

void StoreObjectList(CArchive& ar, CObList& objects, std::vector<CounterKind*>& kinds)
{
    ar << objects.GetCount();
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        CCLObject* pObject = static_cast<CCLObject*>(objects.GetNext(pos));
        ar << pObject->m_nType;
        pObject->Serialize(ar);
    }
    ar << static_cast<int>(kinds.size());
    for (const CounterKind* pKind : kinds) {
        ar << static_cast<int>(pKind->color) << pKind->count << pKind->nextIndex << pKind->size
           << pKind->type;
    }
}

// Objects and kinds read so far; freed unless handed to the caller's lists.
struct LoadedList {
    std::vector<std::unique_ptr<CCLObject>> objects;
    std::vector<std::unique_ptr<CounterKind>> kinds;
    SerialCounters counters;
};

// Whether a record that carries type code nRecordType may stand in an entry of type code
// nEntryType: the class that reads the entry must be the one that reads the record's code,
// since a save writes the record's code in front of it.
bool RecordFitsEntry(const CCLObject& object, int nRecordType)
{
    const std::type_info* pReader = ListClassOf(nRecordType);
    return pReader != nullptr && *pReader == typeid(object);
}

// Reads entry nIndex of nCount; every archive failure inside it names the entry.
std::unique_ptr<CCLObject> ReadObject(CArchive& ar, int nIndex, int nCount)
{
    std::unique_ptr<CCLObject> pObject;
    int nCause = CArchiveException::none;
    CString strFile;
    try {
        int nType = 0;
        ar >> nType;
        pObject.reset(CreateCLObjectForList(nType));
        if (!pObject)
            ThrowArchive(ar, CArchiveException::badClass);
        pObject->Serialize(ar);
    } catch (CArchiveException* e) {
        nCause = e->m_cause;
        strFile = e->m_strFileName;
        e->Delete();
    }
    if (nCause == CArchiveException::none && !RecordFitsEntry(*pObject, pObject->m_nType))
        nCause = CArchiveException::badClass;
    if (nCause != CArchiveException::none) {
        if (strFile.IsEmpty())
            strFile = ArchiveFileName(ar);
        throw new CObjectEntryException(nCause, strFile, nIndex, nCount);
    }
    return pObject;
}

void ReadObjects(CArchive& ar, LoadedList& list)
{
    const int n = CheckedCount(ar, kMaxObjectCount, kMinObjectEntryBytes);
    list.objects.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<CCLObject> pObject = ReadObject(ar, i, n);
        list.counters.Bump(pObject->m_nType);
        list.objects.push_back(std::move(pObject));
    }
}

void ReadKinds(CArchive& ar, LoadedList& list)
{
    const int n = CheckedCount(ar, kMaxCounterKinds, COUNTER_KIND_SIZE);
    list.kinds.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto pKind = std::make_unique<CounterKind>();
        int nColor = 0;
        ar >> nColor >> pKind->count >> pKind->nextIndex >> pKind->size >> pKind->type;
        pKind->color = static_cast<COLORREF>(nColor);
        list.kinds.push_back(std::move(pKind));
    }
}

void LoadObjectList(CArchive& ar, CObList& objects, std::vector<CounterKind*>& kinds,
                    SerialCounters& counters)
{
    LoadedList list;
    ReadObjects(ar, list);
    ReadKinds(ar, list);
    // Everything is read: hand it over. Reserve first so that no push can fail half-way.
    kinds.reserve(kinds.size() + list.kinds.size());
    for (auto& pObject : list.objects) {
        objects.AddTail(pObject.get());
        pObject.release();
    }
    for (auto& pKind : list.kinds)
        kinds.push_back(pKind.release());
    counters = list.counters;
}

} // namespace

void SerializePictureBlock(CArchive& ar, CxImage& picture, int& imageType)
{
    if (ar.IsLoading())
        LoadPicture(ar, picture, imageType);
    else
        StorePicture(ar, picture, imageType);
}

void SerializeObjectList(CArchive& ar, CObList& objects, std::vector<CounterKind*>& kinds,
                         SerialCounters& counters)
{
    if (ar.IsLoading())
        LoadObjectList(ar, objects, kinds, counters);
    else
        StoreObjectList(ar, objects, kinds);
}
