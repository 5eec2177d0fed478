// The timing and response of the simulated image sensor.
#include "usbsim/SensorModel.h"

#include <algorithm>
#include <cmath>

namespace usbsim {
namespace {

// Width and height count output pixels; a doubled window spans twice as many sensor pixels each
// way, and the timing must count those.
uint32_t Scale(const SensorSettings& settings)
{
    return settings.doubleWindow ? 2 : 1;
}

double LineClocks(const SensorTraits& traits, const SensorSettings& settings)
{
    // A doubled width of 640 with blanking 100 and overhead 200 takes 1280 + 300 = 1580 clocks.
    return static_cast<double>(settings.width) * Scale(settings) + settings.hBlank +
           traits.lineOverhead;
}

} // namespace

double PixelClockMHz(const SensorTraits& traits, const SensorSettings& settings)
{
    // A speed mode outside the table takes the nearest entry.
    const int mode = std::clamp(settings.speedMode, 0, 2);
    return traits.pixelClockMHz[static_cast<size_t>(mode)];
}

double LineMicroseconds(const SensorTraits& traits, const SensorSettings& settings)
{
    // A clock in MHz is clocks per microsecond, so the division gives microseconds directly.
    return LineClocks(traits, settings) / PixelClockMHz(traits, settings);
}

double ExposureMicroseconds(const SensorTraits& traits, const SensorSettings& settings)
{
    const double clocks =
        settings.exposureLines * LineClocks(traits, settings) - traits.startClocks;
    // With few or no exposure lines the start clocks can outweigh the rest; the exposure is then
    // zero, not negative.
    return std::max(clocks, 0.0) / PixelClockMHz(traits, settings);
}

std::chrono::nanoseconds FramePeriod(const SensorTraits& traits, const SensorSettings& settings)
{
    // An exposure longer than the readout stretches the frame: 480 rows plus 20 blank lines last
    // 500 lines, but 1000 with an exposure of 1000.
    const double lines =
        std::max<double>(static_cast<double>(settings.height) * Scale(settings) + settings.vBlank,
                         settings.exposureLines);
    return std::chrono::nanoseconds(
        std::llround(lines * LineMicroseconds(traits, settings) * 1000.0));
}

// 1.0 is full scale and the result may exceed it, as RawFrames::Sample does the clamping. The
// black level is left to the caller.
double Level(const SensorTraits& traits, const SensorSettings& settings, Channel channel,
             double reflectance)
{
    const double response = traits.monochrome ? 1.0 : traits.response[channel];
    return reflectance * response * settings.gain[channel] *
           ExposureMicroseconds(traits, settings) / traits.fullScaleMicroseconds;
}

Channel BayerChannel(BayerPhase phase, uint32_t x, uint32_t y)
{
    static constexpr Channel kCells[4][4] = {{kRed, kGreen, kGreen, kBlue},
                                             {kGreen, kRed, kBlue, kGreen},
                                             {kGreen, kBlue, kRed, kGreen},
                                             {kBlue, kGreen, kGreen, kRed}};
    // The phase picks the table row, so the rows must stand in the order of BayerPhase's values.
    // Pixel (3, 2) reads entry 1.
    return kCells[static_cast<int>(phase)][(y & 1) * 2 + (x & 1)];
}

Channel BayerChannel(uint32_t x, uint32_t y)
{
    return BayerChannel(BayerPhase::Rggb, x, y);
}

} // namespace usbsim
