// The simulated cameras of the FPGA family root, the 200cf camera, the former cameras and the
// LED camera.
#include "FirstGenerationFamilies.h"

#include <algorithm>

namespace usbsim {
namespace {

// Builds four camera behaviours: two only pass a Bayer phase to MakePhaseBehaviour, one reads the
// settings block differently when sensor settings are requested, and one picks a single kind of
// block out of the incoming ones. The two classes hold no data of their own, so whatever they read
// or keep lives in the CameraState passed in.
constexpr uint8_t kLightCommand = 6;

class FormerFamily : public CameraBehaviour {
public:
    SensorSettings SensorSettingsOf(const CameraState& state) const override
    {
        SensorSettings settings = CameraBehaviour::SensorSettingsOf(state);
        const protocol::SettingsImage& image = state.settings;
        // Bytes 32-35 are one 32-bit exposure; the sensor counts up to 65535 lines.
        const uint32_t exposure = image.exposureLines | uint32_t{image.exposureDelay} << 16;
        // Clamped rather than truncated: a delay word of 1 with 16 lines joins to 65552 and gives
        // 65535, not 16.
        settings.exposureLines = std::min<uint32_t>(exposure, 0xFFFF);
        settings.doubleWindow = false;
        settings.speedMode = 1;
        for (int channel = 0; channel < 3; ++channel) {
            settings.gain[channel] = image.gain[channel] / 8.0;
        }
        return settings;
    }
};

class LedFamily : public CameraBehaviour {
public:
    bool OnBlock(CameraState& state, std::span<const uint8_t> block,
                 std::optional<protocol::Block>* /*reply*/) override
    {
        // The size is tested first, which keeps the indexed reads in bounds and lets the copy
        // below fill the block exactly.
        if (block.size() != protocol::BLOCK_SIZE || block[0] != protocol::kKindEeprom ||
            block[protocol::EEPROM_OPERATION_OFFSET] != kLightCommand) {
            return false;
        }
        protocol::Block kept{};
        std::copy(block.begin(), block.end(), kept.begin());
        state.familyBlocks.push_back(kept);
        return true;
    }
};

} // namespace

std::unique_ptr<CameraBehaviour> MakeFpgaRootFamily()
{
    return MakePhaseBehaviour(BayerPhase::Grbg);
}

std::unique_ptr<CameraBehaviour> MakeGreenBlueFamily()
{
    return MakePhaseBehaviour(BayerPhase::Gbrg);
}

std::unique_ptr<CameraBehaviour> MakeFormerFamily()
{
    return std::make_unique<FormerFamily>();
}

std::unique_ptr<CameraBehaviour> MakeLedFamily()
{
    return std::make_unique<LedFamily>();
}

} // namespace usbsim
