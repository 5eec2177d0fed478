// The per-sensor colour file ".//DllCfgFile.ini": the colour matrix and black offset of each
// sensor family, one private-profile section per family, opened by that relative path (the host
// process's current folder).
#pragma once

#include "pipeline/ColorMatrixTables.h"

namespace pixlynx::pipeline {

constexpr const wchar_t* kSensorColorFile = L".//DllCfgFile.ini";

// A section and the values used for its missing keys.
struct SensorColorSection {
    const wchar_t* name;
    SensorColorParams defaults;
};

// The base class and every model not listed below.
extern const SensorColorSection kSectionMT300C;
// The 500-series family.
extern const SensorColorSection kSectionMT500C;
// The ON-sensor models.
extern const SensorColorSection kSectionON500C;

// Reads the keys Rr, Rg, Gr, Gg, Br, Bg (low 16 bits, signed) and BlkOffset (low 8 bits) of the
// section; a missing file, section or key, or a value that is not a number, gives the section's
// defaults.
SensorColorParams LoadParamFromIni(const SensorColorSection& section,
                                   const wchar_t* file = kSensorColorFile);

// Writes the seven keys as signed decimal numbers, BlkOffset as 0..255; FALSE when the file
// cannot be written (callers ignore it).
BOOL SaveParamToIni(const wchar_t* section, const SensorColorParams& params,
                    const wchar_t* file = kSensorColorFile);

} // namespace pixlynx::pipeline
