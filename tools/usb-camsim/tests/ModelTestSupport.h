// Test support: blocks sent straight to a camera model, and measurements of its raw frames.
#pragma once

#include "usbsim/CameraModel.h"
#include "usbsim/TestChart.h"

#include "protocol/BlockCodec.h"
#include "protocol/CameraTypes.h"

#include <gtest/gtest.h>

namespace usbsim::test {

namespace protocol = pixlynx::protocol;

// A camera of the maker's vendor id and the product id.
inline CameraConfig ConfigOf(uint16_t productId)
{
    CameraConfig config;
    config.device.vendorId = pixlynx::protocol::kMakerVendorId;
    config.device.productId = productId;
    return config;
}

// A streaming window of the base camera at exposure lines and gain byte.
inline protocol::SettingsImage Window(uint32_t width, uint32_t height, uint16_t exposure,
                                      uint8_t gain = 8)
{
    protocol::SettingsImage image;
    image.width = width;
    image.height = height;
    image.exposureLines = exposure;
    image.gain = {gain, gain, gain};
    image.gainCode = gain;
    image.hBlank = 25;
    image.vBlank = 25;
    return image;
}

// Sends a block and returns the reply, if any.
inline std::optional<protocol::Block> Send(CameraModel& model, const protocol::Block& block)
{
    auto reply = model.Command(block);
    if (!reply) {
        return std::nullopt;
    }
    EXPECT_EQ(reply->second, protocol::BLOCK_SIZE);
    protocol::Block out;
    std::copy_n(reply->first.begin(), out.size(), out.begin());
    return out;
}

inline std::optional<protocol::Block> SendControl(CameraModel& model, uint8_t code,
                                                  uint8_t runState = protocol::kRunStream,
                                                  uint8_t argument = 0,
                                                  const protocol::SettingsImage& image = {})
{
    protocol::ControlBlock control;
    control.code = code;
    control.runState = runState;
    control.argument = argument;
    control.image = image;
    return Send(model, protocol::EncodeControl(control));
}

inline void Apply(CameraModel& model, const protocol::SettingsImage& image,
                  uint8_t runState = protocol::kRunStream)
{
    SendControl(model, protocol::kCodeApply, runState, 0, image);
}

// The mean raw level of one Bayer site kind over the chart area's pixels in a frame of the
// window (x0, y0 its offsets, scale 2 in double-window mode), 8-bit samples.
inline double SiteMean(const std::vector<uint8_t>& frame, const protocol::SettingsImage& image,
                       const ChartArea& area, Channel site)
{
    const int scale = (image.flags & protocol::FLAG_DOUBLE_WINDOW_MASK) != 0 ? 2 : 1;
    double sum = 0;
    int count = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const int sx = static_cast<int>(image.xOffset + x * scale);
            const int sy = static_cast<int>(image.yOffset + y * scale);
            if (sx < area.left || sx >= area.right || sy < area.top || sy >= area.bottom ||
                BayerChannel(x, y) != site) {
                continue;
            }
            sum += frame[size_t{y} * image.width + x];
            ++count;
        }
    }
    return count == 0 ? -1.0 : sum / count;
}

} // namespace usbsim::test
