// Names of the calibration files of a device type, in the folder of the host program.
#pragma once

#include <string>

namespace pixlynx::pipeline {

constexpr const wchar_t* kLightAvgFileTail = L"qm.lvf";
constexpr const wchar_t* kBadPointFileTail = L"QMCMOS.bpt";

// The host program's folder joined with "%d_%s" of the device type and the tail: device type 6
// and "qm.lvf" give "<program folder>6_qm.lvf".
std::wstring CalibrationFilePath(int deviceType, const wchar_t* tail);

} // namespace pixlynx::pipeline
