// The RGB565 cameras' settings record.
#include "models/Rgb565Settings.h"

#include "protocol/ByteOrder.h"

#include <algorithm>

namespace pixlynx::models {
namespace {

// Builds a Sensor36Record from a capture request, gain bytes worked out beforehand, the sensor's
// window and two register entries. Rgb565Record finds how far the window can move on each axis,
// and LimitedOffset turns that range into the offset. Nothing is kept between calls.
constexpr DWORD kMinLines = 2;

// With offCenter set, the requested offset is ignored and half the range is used, so a limit of
// 640 gives 320. Otherwise the request is capped at the limit, and a negative limit counts as 0.
uint32_t LimitedOffset(DWORD offset, int limit, bool offCenter)
{
    const int bounded = std::max(0, limit);
    if (offCenter) {
        return static_cast<uint32_t>(bounded / 2);
    }
    return static_cast<uint32_t>(std::min<DWORD>(offset, static_cast<DWORD>(bounded)));
}

} // namespace

pixlynx::protocol::Sensor36Record
Rgb565Record(const CapInfo& info, const GainBytes& gain, const SensorWindow& sensor,
             const std::array<pixlynx::protocol::Sensor36Register, 2>& registers)
{
    const long long width = info.Width;
    const long long height = info.Height;
    const bool doubled = (info.Control & CAPINFO_FLAG_DOUBLE_WINDOW) != 0;
    const bool doubleFits = 2 * width <= sensor.maxWidth || 2 * height <= sensor.maxHeight;
    const long long factor = doubled && doubleFits ? 2 : 1;
    const int xLimit = static_cast<int>(std::max(-1LL, sensor.maxWidth - factor * width));
    const int yLimit = static_cast<int>(std::max(-1LL, sensor.maxHeight - factor * height));

    pixlynx::protocol::Sensor36Record record;
    record.height = info.Height;
    // Twice the pixel width: 640 is stored as 1280.
    record.width = static_cast<uint32_t>(std::min<long long>(2 * width, UINT32_MAX));
    record.xOffset = LimitedOffset(info.HOff, xLimit, sensor.offCenter);
    record.yOffset = LimitedOffset(info.VOff, yLimit, sensor.offCenter);
    // Limited before the cast so that a long exposure does not wrap: 70000 becomes 65535, and 0
    // becomes 2.
    record.exposureLines =
        static_cast<uint16_t>(std::min<DWORD>(std::max(info.Exposure, kMinLines), 0xFFFF));
    record.gain = gain.gain;
    record.flags = info.Control;
    record.captureByte28 = info.Reserved[0];
    record.gainCode = gain.code;
    record.captureBytes32 = pixlynx::protocol::GetU32(info.Reserved, 4);
    record.registers = registers;
    return record;
}

} // namespace pixlynx::models
