// The image sensor of a simulated USB camera: what it is (SensorTraits, fixed per camera family)
// and how it is set (SensorSettings, from the camera's registers), and the physics that follow:
// line and frame timing, exposure time, and the level a scene point reaches.
//
// Conventions, stated once for the simulator:
// - Sensor coordinates are pixels of the full sensor, x to the right, y down, (0, 0) the top
//   left; a window reads width x height pixels from (xOffset, yOffset), every second pixel of a
//   window twice as large in double-window mode.
// - Raw frames hold one sample per pixel (bytesPerSample bytes, little-endian), row after row,
//   top row first; colour sensors carry a Bayer mosaic of the sensor's phase (BayerPhase: the
//   2x2 cell at the frame's top left, by default R G / G B), whatever the window offsets (the
//   window starts on even pixels).
// - A scene point of reflectance r (0..1) in channel c reaches the signal
//     r x response[c] x gain[c] x exposure time / fullScaleMicroseconds
//   of the full-scale sample, on top of the sensor's black level; the sample saturates at full
//   scale: the mean level above black is proportional to exposure time x gain until the bright
//   parts saturate.
// - Timing: a line lasts (read width + horizontal blanking + lineOverhead) pixel clocks; an
//   exposure of n lines lasts (n x line - startClocks) pixel clocks; a frame lasts
//   max(read height + vertical blanking, exposure lines) lines. The pixel clock follows the
//   speed mode: 12, 24 or 48 MHz for modes 0, 1 and 2.
// Reentrant (pure functions over the records).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

namespace usbsim {

enum Channel { kRed = 0, kGreen = 1, kBlue = 2 };

// The Bayer phase of a sensor: its 2x2 cell read top-left, top-right, bottom-left,
// bottom-right.
enum class BayerPhase { Rggb, Grbg, Gbrg, Bggr };

struct SensorTraits {
    int width = 1280; // the full sensor
    int height = 1024;
    bool monochrome = false;
    BayerPhase phase = BayerPhase::Rggb;
    uint32_t bytesPerSample = 1;
    int lineOverhead = 226;
    int startClocks = 0;
    std::array<double, 3> pixelClockMHz = {12.0, 24.0, 48.0}; // by speed mode
    // Relative sensitivity of the red, green and blue sites: the grey of a scene reaches the
    // channels unevenly until a white balance evens them out.
    std::array<double, 3> response = {0.8, 1.0, 0.7};
    // The exposure time at which a white point (reflectance 1, response 1, gain 1) reaches
    // full scale.
    double fullScaleMicroseconds = 20000.0;
    // What a dark pixel reads, as a share of full scale: the base sensor's black offset, which
    // the camera library's colour settings take off by default (16 of 255).
    double blackLevel = 16.0 / 255.0;
    bool operator==(const SensorTraits&) const = default;
};

struct SensorSettings {
    uint32_t width = 0; // the output window
    uint32_t height = 0;
    uint32_t xOffset = 0;
    uint32_t yOffset = 0;
    bool doubleWindow = false;
    uint32_t exposureLines = 0;
    uint32_t hBlank = 0;
    uint32_t vBlank = 0;
    int speedMode = 1;
    std::array<double, 3> gain = {1.0, 1.0, 1.0}; // analogue gain per channel, 1 = minimum
    bool operator==(const SensorSettings&) const = default;
};

// The pixel clock of the settings, in MHz.
double PixelClockMHz(const SensorTraits& traits, const SensorSettings& settings);
double LineMicroseconds(const SensorTraits& traits, const SensorSettings& settings);
double ExposureMicroseconds(const SensorTraits& traits, const SensorSettings& settings);
std::chrono::nanoseconds FramePeriod(const SensorTraits& traits, const SensorSettings& settings);
// The signal (0 = black, 1 = full scale, not yet limited) of a reflectance in a channel; the
// sample reads the black level plus this signal.
double Level(const SensorTraits& traits, const SensorSettings& settings, Channel channel,
             double reflectance);
// The Bayer site of an output pixel in the sensor's phase (the default phase without one).
Channel BayerChannel(BayerPhase phase, uint32_t x, uint32_t y);
Channel BayerChannel(uint32_t x, uint32_t y);

} // namespace usbsim
