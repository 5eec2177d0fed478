// The global gain in the gain bytes of the capture record, as the camera uses it.
#pragma once

#include "PixlynxApi.h"

namespace lumivue::cmosdlg {

// Device type 19 keeps its global gain in two gain bytes: 7 bits, then the rest; the other
// types in the first gain byte.
int GainOfRecord(const CapInfo& info, int nDeviceType);
void PutGain(CapInfo* pInfo, int nGain, int nDeviceType);

} // namespace lumivue::cmosdlg
