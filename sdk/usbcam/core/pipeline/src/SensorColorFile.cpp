// The per-sensor colour file ".//DllCfgFile.ini".
#include "pipeline/SensorColorFile.h"

#include "win32/profile.h"

#include <cwchar>

namespace pixlynx::pipeline {

// Reads and writes one sensor's seven colour numbers as keys of an ini section, through the
// profile functions. Loading looks up each key on its own and falls back to the section's default
// for that key alone, so a partly filled section still yields a full set. Saving writes the same
// key names that loading looks up.
const SensorColorSection kSectionMT300C{L"MT300C", {367, -80, -34, 332, 21, -100, 16}};
const SensorColorSection kSectionMT500C{L"MT500C", {367, -80, -34, 332, 21, -100, 10}};
const SensorColorSection kSectionON500C{L"ON500C", {382, -139, -119, 378, -41, -170, 0}};

namespace {

// A key's number as the profile functions read it (leading blanks, a sign, the digits); the
// fallback when the key is missing or its value starts with no number, so a damaged value
// gives the section's default rather than 0.
UINT ReadNumber(const wchar_t* section, const wchar_t* key, int fallback, const wchar_t* file)
{
    wchar_t text[64] = {};
    GetPrivateProfileStringW(section, key, L"", text, 64, file);
    wchar_t* end = nullptr;
    const long value = std::wcstol(text, &end, 10);
    // The end pointer stays at the start only when no number was read: "12abc" gives 12, while
    // "abc" or an empty text gives the fallback. Negative numbers wrap in the unsigned result, so
    // -80 leaves as 0xFFFFFFB0.
    return end == text ? static_cast<UINT>(fallback) : static_cast<UINT>(value);
}

SHORT ReadCoefficient(const wchar_t* section, const wchar_t* key, SHORT fallback,
                      const wchar_t* file)
{
    const UINT v = ReadNumber(section, key, fallback, file);
    // Keeping the low 16 bits restores the sign: 0xFFFFFFB0 becomes 0xFFB0, which is -80 again. A
    // number beyond the SHORT range wraps, so 40000 is read as -25536.
    return static_cast<SHORT>(static_cast<WORD>(v & 0xFFFFu));
}

BOOL WriteNumber(const wchar_t* section, const wchar_t* key, int value, const wchar_t* file)
{
    wchar_t text[16];
    std::swprintf(text, 16, L"%d", value);
    return WritePrivateProfileStringW(section, key, text, file);
}

} // namespace

SensorColorParams LoadParamFromIni(const SensorColorSection& section, const wchar_t* file)
{
    const SensorColorParams& d = section.defaults;
    SensorColorParams p;
    p.m_nRr = ReadCoefficient(section.name, L"Rr", d.m_nRr, file);
    p.m_nRg = ReadCoefficient(section.name, L"Rg", d.m_nRg, file);
    p.m_nGr = ReadCoefficient(section.name, L"Gr", d.m_nGr, file);
    p.m_nGg = ReadCoefficient(section.name, L"Gg", d.m_nGg, file);
    p.m_nBr = ReadCoefficient(section.name, L"Br", d.m_nBr, file);
    p.m_nBg = ReadCoefficient(section.name, L"Bg", d.m_nBg, file);
    const UINT black = ReadNumber(section.name, L"BlkOffset", d.m_nBlkOffset, file);
    // Only the low byte counts, so a stored 300 loads as 44.
    p.m_nBlkOffset = static_cast<BYTE>(black & 0xFFu);
    return p;
}

BOOL SaveParamToIni(const wchar_t* section, const SensorColorParams& p, const wchar_t* file)
{
    const struct {
        const wchar_t* key;
        int value;
    } keys[] = {{L"Rr", p.m_nRr},
                {L"Rg", p.m_nRg},
                {L"Gr", p.m_nGr},
                {L"Gg", p.m_nGg},
                {L"Br", p.m_nBr},
                {L"Bg", p.m_nBg},
                {L"BlkOffset", p.m_nBlkOffset}};
    BOOL ok = TRUE;
    for (const auto& k : keys) {
        // The write stands left of && so that the remaining keys are still written after one
        // fails; a single failure keeps the result FALSE.
        ok = WriteNumber(section, k.key, k.value, file) && ok;
    }
    return ok;
}

} // namespace pixlynx::pipeline
