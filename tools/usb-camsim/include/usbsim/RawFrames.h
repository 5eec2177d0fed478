// The raw frames of a simulated sensor (conventions in usbsim/SensorModel.h).
//
// Scene::Chart: the test chart (usbsim/TestChart.h) seen through the sensor, with the sequence
// mark of each frame: the frame's sequence number s in its first eight bytes (s, then ~s,
// little-endian) and a white bar of kMarkWidth x kMarkHeight pixels at rows kMarkTop on, which
// moves kMarkStep pixels to the right with each frame (x = kMarkStep x s modulo the room the
// row leaves, at most kMarkTravel), drawn through the sensor like the chart. The mark is drawn
// in frame coordinates, so every window shows it, and it keeps to the frame's first columns, so
// that a view showing only the top left corner of a frame (a program window is some 600 pixels
// wide) sees it move with every frame.
// Scene::Pattern: the transport test pattern (usbsim/FramePattern.h), not shaped by the sensor;
// its frames are copied line by line from one line of bytes, or with whole frames from the four
// variants of the frame stored one after another.
//
// The picture of the last settings is kept, so the frames of unchanged settings share it and
// each frame costs only its mark. Not thread-safe (the model's lock); the frames it makes are
// immutable and may be read from any thread.
#pragma once

#include "usbsim/SensorModel.h"

#include "usb/SimFunction.h"

#include <memory>
#include <vector>

namespace usbsim {

enum class Scene { Chart, Pattern };

inline constexpr uint32_t kMarkTop = 2;
inline constexpr uint32_t kMarkWidth = 32;
inline constexpr uint32_t kMarkHeight = 16;
inline constexpr uint32_t kMarkStep = 8;
inline constexpr uint32_t kMarkTravel = 512;

// A frame's bytes, written once.
using FrameBytes = std::vector<uint8_t>;

class RawFrames {
public:
    // wholeFrames: pattern frames come from their four variants stored whole.
    explicit RawFrames(bool wholeFrames = false) : m_wholeFrames(wholeFrames) {}

    static size_t FrameSize(const SensorTraits& traits, const SensorSettings& settings);
    // The sample of a level (0..1, limited; the black level included) in traits's sample size.
    static uint32_t Sample(const SensorTraits& traits, double level);

    std::shared_ptr<const platform::usb::SimFrame> Frame(const SensorTraits& traits,
                                                         const SensorSettings& settings,
                                                         Scene scene, uint32_t sequence);

    struct Picture;

private:
    std::shared_ptr<const Picture> PictureFor(const SensorTraits& traits,
                                              const SensorSettings& settings, Scene scene);

    const bool m_wholeFrames;
    std::shared_ptr<const Picture> m_picture;
};

} // namespace usbsim
