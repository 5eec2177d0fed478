// The GigE model table.
#include "GigEModelTable.h"

namespace gige {
namespace {

using Sizes = std::vector<std::pair<int, int>>;

// Looks up what is known about a camera model from its type code. DisplayNameOf and GroupSectionOf
// go through FindModel and fall back on fixed strings, so they never return null, while FindModel
// itself does for an unknown code. KeepsGainsInGroup builds on GroupSectionOf, whereas
// LacksRedGain compares type codes directly and does not consult the table. The data is constant
// once built at start-up, so the lookups share no changing state.
const Sizes kVga36 = {{752, 480}, {640, 480}, {640, 300}};
const Sizes kCmos120 = {{1280, 960}, {1024, 768}, {800, 600}};
const Sizes kCmos130 = {{1280, 1024}, {1024, 768}, {800, 600}};
const Sizes kCmos200 = {{1600, 1200}, {1280, 1024}, {1024, 768}, {800, 600}};
const Sizes kCmos300 = {{2048, 1536}, {1600, 1200}, {1024, 768}, {800, 600}};
const Sizes kCmos500 = {{2592, 1944}, {2048, 1536}, {1600, 1200}, {1024, 768}, {800, 600}};
const Sizes kCmos1400 = {{4608, 3288}, {3488, 2560}, {2592, 1944}, {2048, 1536},
                         {1600, 1200}, {1280, 1024}, {1024, 768}};

// Group sections, one per model group.
constexpr wchar_t kGroupCcdMono[] = L"NVC_CCD_MONO";
// The section arrays serve as identities as well as text: rows must name these constants, not
// repeat the literal, because KeepsGainsInGroup compares addresses.
constexpr wchar_t kGroupCcdColor[] = L"NVC_CCD_COLOR";
constexpr wchar_t kGroupCcd200[] = L"NVC_CCD200";
constexpr wchar_t kGroupCcd400[] = L"NVC_CCD400";
constexpr wchar_t kGroupCcd500[] = L"NVC_CCD500";
constexpr wchar_t kGroupCmosColor[] = L"NVC_CMOS_COLOR";
constexpr wchar_t kGroupCmosMono[] = L"NVC_CMOS_MONO";
constexpr wchar_t kGroupCmos120Cg[] = L"NVC_CMOS120CG";
constexpr wchar_t kGroupCmos120Mg[] = L"NVC_CMOS120MG";
constexpr wchar_t kGroupCmosGColor[] = L"NVC_CMOSG_COLOR";
constexpr wchar_t kGroupCmosGMono[] = L"NVC_CMOSG_MONO";
constexpr wchar_t kGroupCmos1400[] = L"NVC_CMOS1400";

// Each row copies its resolution list, so the lists must stay defined above the table. Fields
// follow the order of GigEModelEntry: the row 0x100130B2 has colour kind 0, a CMOS sensor (1),
// exposure step 9, exposure maximum 1000000 and default colour gain 128.
const GigEModelEntry kModels[] = {
    {0x000100B1, kGroupCcdMono, L"Netvista C10HM", {{1024, 1024}}, 1, 0, 30, 900000, 8},
    {0x020100B1, kGroupCcdMono, L"Netvista C10DM", {{1024, 1024}}, 1, 0, 16, 500000, 8},
    {0x00014000, kGroupCcdColor, L"Netvista C14C", {{1360, 1024}}, 0, 0, 75, 1000000, 8},
    {0x00014001, kGroupCcdMono, L"Netvista C14M", {{1360, 1024}}, 1, 0, 75, 1000000, 8},
    {0x000140B0, kGroupCcdColor, L"Netvista C14HC", {{1360, 1024}}, 3, 0, 75, 1000000, 8},
    {0x000140B1, kGroupCcdMono, L"Netvista C14HM", {{1360, 1024}}, 2, 0, 75, 1000000, 8},
    {0x00020000, kGroupCcd200, L"Netvista C20C", {{1600, 1200}}, 0, 0, 58, 1000000, 8},
    {0x00020002, kGroupCcd200, L"Netvista C20C2", {{1600, 1200}}, 0, 0, 58, 1000000, 8},
    {0x000400B0, kGroupCcd400, L"Netvista C40HC", {{2336, 1752}}, 0, 0, 64, 1000000, 8},
    {0x00050000, kGroupCcd500, L"Netvista C50C", {{2448, 2050}}, 0, 0, 32, 1000000, 8},
    {0x10003600, kGroupCmosColor, L"Netvista M3C", kVga36, 0, 1, 100, 1000000, 8},
    {0x10003601, kGroupCmosMono, L"Netvista M3M", kVga36, 1, 1, 100, 1000000, 8},
    {0x100120B2, kGroupCmos120Cg, L"Netvista M12CG", kCmos120, 0, 1, 65, 1000000, 60},
    {0x10013000, kGroupCmosColor, L"Netvista M12C", kCmos120, 0, 1, 65, 1000000, 8},
    {0x100120B3, kGroupCmos120Mg, L"Netvista M12MG", kCmos120, 1, 1, 65, 1000000, 8},
    {0x10013001, kGroupCmosMono, L"Netvista M13M", kCmos130, 1, 1, 32, 1000000, 8},
    {0x100130B2, kGroupCmosGColor, L"Netvista M13CG", kCmos130, 0, 1, 9, 1000000, 128},
    {0x100130B3, kGroupCmosGMono, L"Netvista M13MG", kCmos130, 1, 1, 9, 1000000, 8},
    {0x100130C3, kGroupCmosGMono, L"Netvista M13MGN", kCmos130, 1, 1, 9, 1000000, 8},
    {0x100200B2, kGroupCmosGColor, L"Netvista M20CG", kCmos200, 0, 1, 16, 1000000, 128},
    {0x100200B3, kGroupCmosGMono, L"Netvista M20MG", kCmos200, 1, 1, 16, 1000000, 8},
    {0x10030000, kGroupCmosColor, L"Netvista M30C", kCmos300, 0, 1, 54, 1000000, 8},
    {0x10050000, kGroupCmosColor, L"Netvista M50C", kCmos500, 0, 1, 65, 1000000, 8},
    {0x10050001, kGroupCmosMono, L"Netvista M50M", kCmos500, 1, 1, 65, 1000000, 8},
    {0x100E0000, kGroupCmos1400, L"Netvista M140C", kCmos1400, 0, 1, 57, 1000000, 13},
};

} // namespace

const GigEModelEntry* FindModel(DWORD typeCode)
{
    // A linear search in which the first match wins, so a repeated type code would hide the later
    // row. The returned pointer refers to the static table and must not be freed.
    for (const GigEModelEntry& entry : kModels) {
        if (entry.typeCode == typeCode)
            return &entry;
    }
    return nullptr;
}

const wchar_t* DisplayNameOf(DWORD typeCode)
{
    const GigEModelEntry* pEntry = FindModel(typeCode);
    return pEntry != nullptr ? pEntry->displayName : kUnknownName;
}

const wchar_t* GroupSectionOf(DWORD typeCode)
{
    const GigEModelEntry* pEntry = FindModel(typeCode);
    // An unknown code yields kUnknownSection, which is none of the group arrays above, so
    // KeepsGainsInGroup answers false for it.
    return pEntry != nullptr ? pEntry->groupSection : kUnknownSection;
}

// Groups 8, 10 and 12.
bool KeepsGainsInGroup(DWORD typeCode)
{
    // Compares pointers, not characters; this works because the table rows and this test use the
    // same arrays. For example, 0x100130B2 leads to kGroupCmosGColor and gives true, while
    // 0x100120B3 leads to kGroupCmos120Mg and gives false.
    const wchar_t* pszGroup = GroupSectionOf(typeCode);
    return pszGroup == kGroupCmos120Cg || pszGroup == kGroupCmosGColor ||
           pszGroup == kGroupCmos1400;
}

// These four codes are exactly the rows of kGroupCcdMono. A row added to that group is not covered
// until its code is added here too.
bool LacksRedGain(DWORD typeCode)
{
    return typeCode == 0x000100B1 || typeCode == 0x00014001 || typeCode == 0x000140B1 ||
           typeCode == 0x020100B1;
}

} // namespace gige
