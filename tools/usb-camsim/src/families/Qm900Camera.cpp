// The simulated 900 camera (device type 7): every block it takes is the model's own command
// block (protocol/Qm900Block.h). Command 0 sets the output size, the exposure in lines, the gain
// bytes (8 is unity) and the control flags, whose bits 6 and 7 are the camera's IO lines; a
// block whose resolution code does not belong to its size is refused. Commands 14 and 254 start
// and stop the stream, and 5 is a software trigger, taken in trigger mode (flag bit 1) while the
// stream runs. The sensor reads its window from the top left; with the reduced read-out bit the
// window spans twice the output where that fits. A line lasts 7006 clocks of 9 MHz at the full
// width, and an exposure of n lines (n x line + 2842) clocks, as the model reckons it.
#include "ModelFamilies.h"

#include "protocol/DeviceTypes.h"
#include "protocol/Qm900Block.h"

#include <algorithm>

namespace usbsim {
namespace {

constexpr double kClockMHz = 9.0;
constexpr int kFullWidthLine = 7006;
constexpr int kExposureStart = 2842;
// A line lasts some 780 us, so the program's usual 100 lines are 78 ms: the white point reaches
// full scale at 100 ms, so that the chart and its moving sequence mark stay below it.
constexpr double kFullScaleMicroseconds = 100000.0;

class Qm900Camera : public CameraBehaviour {
public:
    SensorTraits Sensor(const CameraIdentity& identity) const override
    {
        SensorTraits traits = CameraBehaviour::Sensor(identity);
        traits.pixelClockMHz = {kClockMHz, kClockMHz, kClockMHz};
        traits.lineOverhead = kFullWidthLine - traits.width;
        traits.startClocks = -kExposureStart;
        traits.fullScaleMicroseconds = kFullScaleMicroseconds;
        return traits;
    }

    bool OnAnyBlock(CameraState& state, std::span<const uint8_t> data,
                    std::optional<protocol::Block>* /*reply*/) override
    {
        const auto block = protocol::DecodeQm900Block(data);
        if (!block) {
            return false;
        }
        switch (block->command) {
        case protocol::kQm900Settings:
            if (!Apply(state, *block)) {
                ++state.refusedBlocks;
                return true;
            }
            break;
        case protocol::kQm900StreamStart:
        case protocol::kQm900StreamStop:
            state.runState = block->command;
            if (block->command == protocol::kQm900StreamStop) {
                state.triggersPending = 0;
            }
            break;
        default: // the software trigger
            if ((state.settings.flags & protocol::kQm900FlagTrigger) != 0 &&
                state.runState == protocol::kQm900StreamStart) {
                ++state.triggersReceived;
                ++state.triggersPending;
            }
            break;
        }
        state.familyBlocks.push_back(protocol::EncodeQm900Block(*block));
        return true;
    }

    SensorSettings SensorSettingsOf(const CameraState& state) const override
    {
        const protocol::SettingsImage& image = state.settings;
        const protocol::SensorSize sensor = protocol::SensorSizeOf(protocol::kTypeQM900);
        SensorSettings settings;
        settings.width = image.width;
        settings.height = image.height;
        settings.doubleWindow = (image.flags & protocol::kQm900FlagReducedReadout) != 0 &&
                                2 * image.width <= static_cast<uint32_t>(sensor.width) &&
                                2 * image.height <= static_cast<uint32_t>(sensor.height);
        settings.exposureLines = image.exposureLines;
        settings.speedMode = 0;
        settings.gain = GainsOf(image);
        return settings;
    }

private:
    static bool Apply(CameraState& state, const protocol::Qm900Block& block)
    {
        if (block.resolution != protocol::Qm900ResolutionCode(block.width, block.height)) {
            return false;
        }
        protocol::SettingsImage& image = state.settings;
        image.width = block.width;
        image.height = block.height;
        image.exposureLines = block.exposure;
        image.gain = block.gain;
        image.gainCode = 0;
        image.flags = block.flags;
        state.width = block.width;
        state.height = block.height;
        state.io = static_cast<uint8_t>(block.flags >> protocol::kQm900IoShift);
        if ((block.flags & protocol::kQm900FlagTrigger) == 0) {
            state.triggersPending = 0;
        }
        return true;
    }
};

} // namespace

std::unique_ptr<CameraBehaviour> MakeQm900Camera()
{
    return std::make_unique<Qm900Camera>();
}

} // namespace usbsim
