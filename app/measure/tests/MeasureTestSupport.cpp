// Archive round trips, golden byte writer and the test string table.
#include "MeasureTestSupport.h"

#include "MeasureStrings.h"

#include "mfc/CException.h"

#include <gtest/gtest.h>

#include <map>

namespace measuretest {

std::string Store(CObject& obj)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        obj.Serialize(ar);
        // Closing flushes what the archive still buffers; only then does the file hold the whole
        // image and report its full length.
        ar.Close();
    }
    const ULONGLONG nLength = file.GetLength();
    std::string bytes(static_cast<size_t>(nLength), '\0');
    // Storing left the position at the end, where a read would return nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(nLength));
    return bytes;
}

void Load(CObject& obj, const std::string& bytes)
{
    // One spare byte keeps the buffer valid for an empty image.
    std::vector<BYTE> buffer(bytes.begin(), bytes.end());
    buffer.push_back(0);
    // The file is given the image's size without the spare byte, so reading beyond the image still
    // meets end of file. It works on the buffer itself, which is declared first and therefore
    // outlives it.
    CMemFile file(buffer.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    obj.Serialize(ar);
    ar.Close();
}

// False covers both a load that succeeds and an archive exception with another cause. Exceptions
// of other types pass to the caller.
bool LoadReportsEndOfFile(CObject& obj, const std::string& bytes)
{
    try {
        Load(obj, bytes);
    } catch (CArchiveException* e) {
        // Read before Delete, which frees the exception object.
        const bool bEndOfFile = e->m_cause == CArchiveException::endOfFile;
        e->Delete();
        return bEndOfFile;
    }
    return false;
}

// For "mm" the bytes are FF, FE FF, 02, 6D 00, 6D 00. From 255 units on, the length byte is FF and
// a 16-bit count follows, so 300 units give FF 2C 01; the count must fit those 16 bits.
Bytes& Bytes::WString(const std::u16string& s)
{
    Byte(0xFF);
    const uint16_t marker = 0xFFFE;
    Raw(&marker, 2);
    if (s.size() < 0xFF) {
        Byte(static_cast<uint8_t>(s.size()));
    } else {
        Byte(0xFF);
        const uint16_t n = static_cast<uint16_t>(s.size());
        Raw(&n, 2);
    }
    for (char16_t ch : s) {
        const uint16_t unit = ch;
        Raw(&unit, 2);
    }
    return *this;
}

// The table is built at the first call and kept. An id outside it gives an empty string, just as
// the language libraries do for a missing id.
CString ChineseString(UINT nID)
{
    static const std::map<UINT, const wchar_t*> kTable = {
        {measure::kIdsUnitCm, L"cm"},
        {measure::kIdsUnitMm, L"mm"},
        {measure::kIdsUnitMicron, L"\u03BCm"},
        {measure::kIdsLine, L"直线"},
        {measure::kIdsLength, L"长度"},
        {measure::kIdsAngleValue, L"角度"},
        {measure::kIdsParallel, L"平行线"},
        {measure::kIdsDistance, L"距离"},
        {measure::kIdsRectangle, L"矩形"},
        {measure::kIdsWidth, L"宽度"},
        {measure::kIdsHeight, L"高度"},
        {measure::kIdsArea, L"面积"},
        {measure::kIdsPerimeter, L"周长"},
        {measure::kIdsRadius, L"半径"},
        {measure::kIdsConcentric, L"同心圆"},
        {measure::kIdsCentreDistance, L"圆心距"},
        {measure::kIdsCircle, L"圆心圆"},
        {measure::kIdsCircle2Point, L"两点圆"},
        {measure::kIdsCircle3Point, L"三点圆"},
        {measure::kIdsEllipse, L"椭圆"},
        {measure::kIdsCurve, L"曲线"},
        {measure::kIdsPolygon, L"多边形"},
        {measure::kIdsAngle, L"角"},
        {measure::kIdsLineAngle, L"直线夹角"},
    };
    const auto it = kTable.find(nID);
    return it != kTable.end() ? CString(it->second) : CString();
}

LOGFONTW MakeFont(const wchar_t* face, LONG height, LONG weight)
{
    LOGFONTW lf = {};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    // Copies at most LF_FACESIZE - 1 characters; the structure was zeroed, so the last one stays
    // null even for a longer name.
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

} // namespace measuretest
