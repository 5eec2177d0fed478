// The GigE models Lumivue knows, by the type code Netlynx reports: the section of "Config.ini"
// that holds the model group's keys, the name listed in the camera tree, the resolutions
// (largest first), the colour kind, whether the sensor is CMOS, the exposure step and maximum
// (microseconds) and the default colour gain.
// Pure data; reentrant.
#pragma once

#include "win32/types.h"

#include <utility>
#include <vector>

namespace gige {

struct GigEModelEntry {
    DWORD typeCode;
    const wchar_t* groupSection;
    const wchar_t* displayName;
    std::vector<std::pair<int, int>> resolutions;
    int colorKind;
    int cmosSensor;
    int exposureStep;
    int exposureMax;
    int defaultColorGain;
};

// The section and name of a type code the table lacks.
inline constexpr wchar_t kUnknownSection[] = L"default";
inline constexpr wchar_t kUnknownName[] = L"QMGE_UNKNOW";
// The model values of a type code the table lacks: the exposure step and maximum.
inline constexpr int kUnknownExposureStep = 1;
inline constexpr int kUnknownExposureMax = 1000000;

// The row of a type code; null when the table has none.
const GigEModelEntry* FindModel(DWORD typeCode);
// The name the camera tree lists for a type code.
const wchar_t* DisplayNameOf(DWORD typeCode);
// The section of a type code's model group ("default" for an unknown one).
const wchar_t* GroupSectionOf(DWORD typeCode);
// The models whose colour gains live in the group section rather than "GIGE".
bool KeepsGainsInGroup(DWORD typeCode);
// The monochrome CCD models whose red gain is not written.
bool LacksRedGain(DWORD typeCode);

inline constexpr DWORD kTypeCcd100Dm = 0x020100B1;
inline constexpr DWORD kTypeCcd200C = 0x00020000;
inline constexpr DWORD kTypeCcd200Cii = 0x00020002;
inline constexpr DWORD kTypeCmos36C = 0x10003600;
inline constexpr DWORD kTypeCmos36M = 0x10003601;
inline constexpr DWORD kTypeCmos120Cg = 0x100120B2;
inline constexpr DWORD kTypeCmos130M = 0x10013001;
inline constexpr DWORD kTypeCmos130Cg = 0x100130B2;
inline constexpr DWORD kTypeCmos200Cg = 0x100200B2;
inline constexpr DWORD kTypeCmos1400 = 0x100E0000;

} // namespace gige
