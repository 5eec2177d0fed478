// The simulated FPGA 130 cameras: the FPGA core camera whose window starts at sensor column 20
// and row 12 and reads every second pixel when register 32 holds the skip value. The 130
// monochrome camera of the newer board also takes three picture commands (light, freeze,
// contrast: byte 0 0xC1, 0xCF, 0xCC), which it keeps as family blocks.
#include "ModelFamilies.h"

#include "protocol/DeviceTypes.h"

#include <algorithm>

namespace usbsim {
namespace {

namespace protocol = pixlynx::protocol;

constexpr uint32_t kColumnBase = 20;
constexpr uint32_t kRowBase = 12;
constexpr uint16_t kSkipValue = 0x111C;
constexpr uint8_t kLightCommand = 0xC1;
constexpr uint8_t kFreezeCommand = 0xCF;
constexpr uint8_t kContrastCommand = 0xCC;

class Fpga130Camera : public CameraBehaviour {
public:
    explicit Fpga130Camera(const CameraIdentity& identity)
        : m_core(MakeFpgaCoreCamera(identity)),
          m_pictureCommands(identity.deviceType == protocol::kTypeF130MFNew)
    {}

    SensorTraits Sensor(const CameraIdentity& identity) const override
    {
        return m_core->Sensor(identity);
    }

    bool OnAnyBlock(CameraState& state, std::span<const uint8_t> data,
                    std::optional<protocol::Block>* reply) override
    {
        if (m_pictureCommands && data.size() == protocol::BLOCK_SIZE &&
            (data[0] == kLightCommand || data[0] == kFreezeCommand ||
             data[0] == kContrastCommand)) {
            protocol::Block block{};
            std::copy(data.begin(), data.end(), block.begin());
            state.familyBlocks.push_back(block);
            return true;
        }
        return m_core->OnAnyBlock(state, data, reply);
    }

    SensorSettings SensorSettingsOf(const CameraState& state) const override
    {
        SensorSettings settings = m_core->SensorSettingsOf(state);
        const auto offset = [&](uint16_t reg, uint32_t base) {
            auto found = state.registers.find(reg);
            return found == state.registers.end() || found->second < base ? 0u
                                                                          : found->second - base;
        };
        settings.xOffset = offset(protocol::kFpgaRegColumnStart, kColumnBase);
        settings.yOffset = offset(protocol::kFpgaRegRowStart, kRowBase);
        auto skip = state.registers.find(protocol::kFpgaRegSetup32);
        settings.doubleWindow = skip != state.registers.end() && skip->second == kSkipValue;
        return settings;
    }

    std::shared_ptr<const platform::usb::SimFrame> MakeFrame(const FrameRequest& request) override
    {
        return m_core->MakeFrame(request);
    }

private:
    std::unique_ptr<CameraBehaviour> m_core;
    bool m_pictureCommands;
};

} // namespace

std::unique_ptr<CameraBehaviour> MakeFpga130Camera(const CameraIdentity& identity)
{
    return std::make_unique<Fpga130Camera>(identity);
}

} // namespace usbsim
