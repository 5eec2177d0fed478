// Lays out the resources of a checked script as one resource table (see ResourceFormat.h).
#pragma once

#include "ResourceScript.h"

#include <cstdint>
#include <vector>

namespace rc {

std::vector<uint8_t> WriteTable(const ResourceScript& script);

} // namespace rc
