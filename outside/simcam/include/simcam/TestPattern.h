// The picture of a simulated camera: a moving test pattern, shaped by the camera's settings.
//
// Frames are device-independent bitmaps, bottom-up (the first row in memory is the bottom row
// of the picture), rows without padding: 3 bytes per pixel in the order blue, green, red, or one
// grey byte. The scene at picture column x, row y (from the top) of frame n is
//   red = 256 * ((x + 4n) mod width) / width,  green = 256 * y / height,  blue = 255 - red,
// so every channel averages about 127 and the pattern moves 4 columns a frame. The sensor
// sees blue 1.2 and red 0.8 times as strongly as green; a white balance evens that out.
#pragma once

#include "simcam/WireFormat.h"

#include <cstddef>
#include <cstdint>

namespace outside::simcam {

enum class PixelFormat { Colour24, Grey24, Grey8 };

struct ImageSettings {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Colour24;
    int flip = 0; // bit 0 mirrors the columns, bit 1 the rows
    // Brightness from exposure and gains, 1.0 rendering the scene as it is.
    double brightness = 1.0;
    double channelGain[3] = {1.0, 1.0, 1.0}; // blue, green, red: white balance and colour gains
    int contrast = 16;                       // in sixteenths, around the middle grey
    double gamma = 1.0;                      // exponent of the tone curve
    int saturation = 8;                      // in eighths
    bool zoomed = false;                     // the middle half of the scene, enlarged
    // The sensor's samples are sampleBits wide (8 to 16); the frame takes their high 8 bits, or
    // with lowByte their low 8 bits.
    int sampleBits = 8;
    bool lowByte = false;
    // The light falls off towards the corners to (1 - falloff) of the centre's (0 to 0.9);
    // flatField multiplies each sample by its entry of the flat-field table, which a uniform
    // target gives as the inverse of the fall-off.
    double falloff = 0.0;
    bool flatField = false;
    // How colour frames travel from the camera to the library (grey 8-bit frames travel as
    // they are).
    WireFormat wire = WireFormat::Rgb;
};

struct ChannelMeans {
    double blue = 0.0;
    double green = 0.0;
    double red = 0.0;
};

inline constexpr double kSensorResponse[3] = {1.2, 1.0, 0.8}; // blue, green, red

int BytesPerPixel(PixelFormat format);
size_t FrameBytes(const ImageSettings& settings);
// Renders frame n into out, which holds FrameBytes(settings) bytes.
void RenderFrame(const ImageSettings& settings, uint32_t frameNumber, uint8_t* out);
// A rectangle of frame pixels, inclusive, rows counted from the bottom (memory order).
struct FrameRegion {
    int left;
    int firstRow;
    int right;
    int lastRow;
};

// The mean of each channel of a frame rendered with settings (grey frames: all three alike),
// over the region clipped to the frame (either corner may come first), or the whole frame
// when no region is given or nothing of it lies inside.
ChannelMeans MeasureFrame(const ImageSettings& settings, const uint8_t* frame,
                          const FrameRegion* region = nullptr);

} // namespace outside::simcam
