// The rows of the VX-series 130 sensor's register upload.
#include "SuperVX130Upload.h"

#include <array>

namespace pixlynx::models {
namespace {

constexpr std::array<SensorUploadRow, 15> kFixed = {{
    {192, 0x200C}, // control word, sequencer stopped
    {10, 0x0999},
    {32, 0x7006},
    {40, 0},
    {42, 0x4110},
    {48, 0},
    {64, 0},
    {72, 16},
    {112, 0},
    {41, 0x085F},
    {128, 0x4714},
    {129, 0x8001},
    {194, 676},
    {204, 481},
    {204, 481}, // closes the fixed part
}};

constexpr std::array<SensorUploadRow, 2> kVariant1 = {{
    {219, 19},
    {220, 0x2F40},
}};

constexpr std::array<SensorUploadRow, 9> kClosing = {{
    {10, 0},
    {32, 0x7007},
    {40, 3},
    {42, 0x4113},
    {48, 1},
    {64, 1},
    {72, 23},
    {112, 7},
    {192, 0x200D}, // control word, sequencer running
}};

} // namespace

std::span<const SensorUploadRow> Vx130UploadFixed()
{
    return kFixed;
}

std::span<const SensorUploadRow> Vx130UploadVariant1()
{
    return kVariant1;
}

std::span<const SensorUploadRow> Vx130UploadClosing()
{
    return kClosing;
}

} // namespace pixlynx::models
