// The register upload that loads the VX-series 130 sensor after opening: a fixed part, the part
// of variant 1, and a closing part that starts the sensor. Each row is one register write, sent
// in the order of the table.
//
// The sensor's start-up procedure is known only in part: the table holds the rows known for it
// (the opening rows, the named timing rows in register order and the closing (204, 481) of the
// fixed part, the two rows of the variant part, the whole closing part) and no other value.
#pragma once

#include <cstdint>
#include <span>

namespace pixlynx::models {

struct SensorUploadRow {
    uint16_t reg; // 9-bit sensor register
    uint16_t value;
};

std::span<const SensorUploadRow> Vx130UploadFixed();
std::span<const SensorUploadRow> Vx130UploadVariant1();
std::span<const SensorUploadRow> Vx130UploadClosing();

} // namespace pixlynx::models
