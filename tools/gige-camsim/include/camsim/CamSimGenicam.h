// The GenICam description of a simulated camera: the standard features a GigE Vision tool
// needs to open the camera and stream from it, mapped onto the camera's registers (the
// bootstrap strings, the region registers of its profile, the acquisition register and the
// stream channel's packet size).
#pragma once

#include "camsim/CamSimProfile.h"

#include <string>

namespace camsim {

std::string MakeGenicamXml(const CamSimProfile& profile);

// The first URL of the bootstrap registers: where the description lies and how long it is.
std::string GenicamUrl(uint32_t address, size_t size);

} // namespace camsim
