// CDxfDocument: the pair reader of ASCII DXF files, the header variables and the entities.
#include "CDxfDocument.h"

#include "core/StringConv.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace analysis {
namespace {

constexpr size_t kCheckedBytes = 32;
constexpr int kHeaderNames = 4;
// A DXF file larger than this is refused before it is read into memory.
constexpr long long kMaxFileBytes = 1LL << 30;

std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A number as the runtime's conversion reads it: leading blanks, then as much as forms a
// number; 0 when nothing does or the number is not finite.
double ToDouble(std::string_view text)
{
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

int ToInt(std::string_view text)
{
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

struct Pair {
    int code = -1; // -1: end of the file
    std::string_view value;
};

// Group-code/value pairs over the file's bytes, with one pair of look-ahead.
class PairReader {
public:
    PairReader(const char* pBytes, size_t nBytes) : m_text(pBytes, nBytes) {}

    void Rewind()
    {
        m_position = 0;
        m_pushed = false;
    }

    // The next pair; code -1 at the end of the file or at a code line that is not a number.
    Pair Next()
    {
        if (m_pushed) {
            m_pushed = false;
            return m_last;
        }
        std::string_view codeLine;
        std::string_view valueLine;
        m_last = Pair{};
        if (!ReadLine(&codeLine) || !ReadLine(&valueLine))
            return m_last;
        const std::string_view code = Trimmed(codeLine);
        int value = -1;
        const auto result = std::from_chars(code.data(), code.data() + code.size(), value);
        if (code.empty() || result.ec != std::errc() || result.ptr != code.data() + code.size() ||
            value < 0) {
            m_position = m_text.size(); // nothing after a broken pair is read
            return m_last;
        }
        m_last = Pair{value, valueLine};
        return m_last;
    }

    // The last pair comes again from the next call of Next.
    void PushBack() { m_pushed = true; }

private:
    // One line without its LF and CR, cut at kMaxLineBytes; false at the end of the file.
    bool ReadLine(std::string_view* pLine)
    {
        if (m_position >= m_text.size())
            return false;
        const size_t end = m_text.find('\n', m_position);
        const size_t stop = end == std::string_view::npos ? m_text.size() : end;
        std::string_view line = m_text.substr(m_position, stop - m_position);
        m_position = end == std::string_view::npos ? m_text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > CDxfDocument::kMaxLineBytes)
            line = line.substr(0, CDxfDocument::kMaxLineBytes);
        *pLine = line;
        return true;
    }

    std::string_view m_text;
    size_t m_position = 0;
    Pair m_last;
    bool m_pushed = false;
};

bool IsDxfText(const char* pBytes, size_t nBytes, PairReader* pReader)
{
    if (nBytes <= kCheckedBytes)
        return false;
    int nLineEnds = 0;
    for (size_t i = 0; i < kCheckedBytes; ++i)
        nLineEnds += pBytes[i] == '\n';
    if (nLineEnds < 2)
        return false;
    pReader->Rewind();
    const Pair first = pReader->Next();
    return first.code == 0 && first.value == "SECTION";
}

// The value of the next pair when it has that code; otherwise that pair stays unread.
bool TakeValue(PairReader* pReader, int nCode, std::string_view* pValue)
{
    const Pair pair = pReader->Next();
    if (pair.code == nCode) {
        *pValue = pair.value;
        return true;
    }
    if (pair.code >= 0)
        pReader->PushBack();
    return false;
}

void ReadPoint(PairReader* pReader, double* pX, double* pY)
{
    std::string_view value;
    if (!TakeValue(pReader, 10, &value))
        return;
    *pX = ToDouble(value);
    if (TakeValue(pReader, 20, &value))
        *pY = ToDouble(value);
}

bool ReadHeader(PairReader* pReader, CDxfDocument* pDoc)
{
    pReader->Rewind();
    int nNamed = 0;
    for (Pair pair = pReader->Next(); pair.code >= 0; pair = pReader->Next()) {
        if (pair.code != 9)
            continue;
        std::string_view value;
        if (pair.value == "$INSUNITS") {
            if (TakeValue(pReader, 70, &value))
                pDoc->m_nUnitCode = ToInt(value);
        } else if (pair.value == "$DIMALTF") {
            if (TakeValue(pReader, 40, &value))
                pDoc->m_dDimAltF = ToDouble(value);
        } else if (pair.value == "$EXTMIN") {
            ReadPoint(pReader, &pDoc->m_dExtents[1], &pDoc->m_dExtents[0]);
        } else if (pair.value == "$EXTMAX") {
            ReadPoint(pReader, &pDoc->m_dExtents[3], &pDoc->m_dExtents[2]);
        } else {
            continue;
        }
        if (++nNamed >= kHeaderNames)
            return true;
    }
    return false;
}

// Bits of the groups an entity has read.
enum : unsigned {
    kX1 = 1u << 0,
    kY1 = 1u << 1,
    kX2 = 1u << 2,
    kY2 = 1u << 3,
    kRadius = 1u << 4,
    kStart = 1u << 5,
    kEnd = 1u << 6,
};

// Where group code nCode of an entity of that kind goes, and its bit (0 for z values).
double* Field(DxfEntity* p, int nCode, unsigned* pBit)
{
    *pBit = 0;
    auto centre = [&](double* x, double* y, double* z) -> double* {
        switch (nCode) {
        case 10:
            *pBit = kX1;
            return x;
        case 20:
            *pBit = kY1;
            return y;
        case 30:
            return z;
        default:
            return nullptr;
        }
    };
    if (p->kind == CDxfDocument::kLine) {
        switch (nCode) {
        case 11:
            *pBit = kX2;
            return &p->line.x2;
        case 21:
            *pBit = kY2;
            return &p->line.y2;
        case 31:
            return &p->line.z2;
        default:
            return centre(&p->line.x1, &p->line.y1, &p->line.z1);
        }
    }
    if (p->kind == CDxfDocument::kCircle) {
        if (nCode == 40) {
            *pBit = kRadius;
            return &p->circle.radius;
        }
        return centre(&p->circle.x, &p->circle.y, &p->circle.z);
    }
    switch (nCode) {
    case 40:
        *pBit = kRadius;
        return &p->arc.radius;
    case 50:
        *pBit = kStart;
        return &p->arc.startAngle;
    case 51:
        *pBit = kEnd;
        return &p->arc.endAngle;
    default:
        return centre(&p->arc.x, &p->arc.y, &p->arc.z);
    }
}

unsigned DefiningGroups(int nKind)
{
    if (nKind == CDxfDocument::kLine)
        return kX1 | kY1 | kX2 | kY2;
    if (nKind == CDxfDocument::kCircle)
        return kX1 | kY1 | kRadius;
    return kX1 | kY1 | kRadius | kStart | kEnd;
}

// Reads the entity's pairs up to the next group 0, which stays unread; false when the file
// ends first or a defining group is missing.
bool ReadEntity(PairReader* pReader, DxfEntity* pEntity)
{
    unsigned nRead = 0;
    for (Pair pair = pReader->Next();; pair = pReader->Next()) {
        if (pair.code < 0)
            return false;
        if (pair.code == 0) {
            pReader->PushBack();
            break;
        }
        if (pair.code == 62) {
            pEntity->colour = static_cast<short>(ToInt(pair.value));
            continue;
        }
        unsigned nBit = 0;
        if (double* pField = Field(pEntity, pair.code, &nBit)) {
            *pField = ToDouble(pair.value);
            nRead |= nBit;
        }
    }
    const unsigned nNeeded = DefiningGroups(pEntity->kind);
    return (nRead & nNeeded) == nNeeded;
}

int KindOf(std::string_view value)
{
    if (value == "LINE")
        return CDxfDocument::kLine;
    if (value == "CIRCLE")
        return CDxfDocument::kCircle;
    if (value == "ARC")
        return CDxfDocument::kArc;
    return 0;
}

// The entities from the 2/"ENTITIES" pair on; false when there is no such pair.
bool ReadEntities(PairReader* pReader, std::vector<DxfEntity>* pEntities)
{
    pReader->Rewind();
    Pair pair;
    do {
        pair = pReader->Next();
    } while (pair.code >= 0 && !(pair.code == 2 && pair.value == "ENTITIES"));
    if (pair.code < 0)
        return false;
    for (pair = pReader->Next(); pair.code >= 0; pair = pReader->Next()) {
        if (pair.code != 0)
            continue;
        if (pair.value == "ENDSEC" || pair.value == "ENDBLK")
            break;
        const int nKind = KindOf(pair.value);
        if (nKind == 0)
            continue;
        DxfEntity entity;
        entity.kind = static_cast<short>(nKind);
        if (ReadEntity(pReader, &entity))
            pEntities->push_back(entity);
    }
    return true;
}

} // namespace
} // namespace analysis

void CDxfDocument::Clear()
{
    m_entities.clear();
    m_entities.shrink_to_fit();
    m_dDimAltF = 1.0;
    m_nUnitCode = 4;
    m_nEntityCount = 0;
    std::memset(m_dExtents, 0, sizeof m_dExtents);
}

bool CDxfDocument::LoadBytes(const char* pBytes, size_t nBytes)
{
    using namespace analysis;
    Clear();
    PairReader reader(pBytes, nBytes);
    std::vector<DxfEntity> entities;
    if (!IsDxfText(pBytes, nBytes, &reader) || !ReadHeader(&reader, this) ||
        !ReadEntities(&reader, &entities) || entities.empty() ||
        entities.size() > static_cast<size_t>(INT_MAX)) {
        Clear();
        return false;
    }
    m_entities = std::move(entities);
    m_nEntityCount = static_cast<int>(m_entities.size());
    return true;
}

bool CDxfDocument::Load(const CString& strPath)
{
    Clear();
    const std::string path = platform::core::WideToUtf8(static_cast<LPCWSTR>(strPath));
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long long nSize = std::ftell(file.get());
    if (nSize < 0 || nSize > analysis::kMaxFileBytes || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    std::string bytes(static_cast<size_t>(nSize), '\0');
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return false;
    return LoadBytes(bytes.data(), bytes.size());
}
