// The microscope cameras' control half over simulated cameras of their types: the parameter
// block and its setters, the refusals, the camera's auto exposure and white balance, the
// command and stream channel, the capture settings, exposure conversions, trigger, version,
// restore and reopen.
#include "DeviceFixture.h"
#include "ModelTestSupport.h"

#include "models/CMicroVX1200C.h"
#include "models/CMicroVX300C.h"
#include "models/CMicroVX600C.h"
#include "protocol/DeviceTypes.h"
#include "protocol/FpgaWideBlocks.h"
#include "protocol/MicroVxBlocks.h"

#include "wdm/KernelHost.h"

#include <functional>
#include <optional>
#include <vector>

namespace pixlynx::device::test {
namespace {

using models::test::ConfigOf;
using Params = protocol::MicroVxParams;

template <class Model>
class Micro : public Model {
public:
    using Model::m_bFirstApply;
    using Model::m_CapInfo;
    using Model::m_nBitsPerSample;
    using Model::m_nColorMode;
    using Model::m_nExposureTime;
    using Model::m_nExposureUnit;
    using Model::m_nOutHeight;
    using Model::m_nOutWidth;
    using Model::m_nTriggerDelay;
};

// The defaults of the 1200 and 300 cameras.
constexpr Params kDefaults{128, 128, 32, 32, 2, 1, 0, 0, 0, 0, 2, 180 << 8, 0, 2140};

Params With(Params params, std::initializer_list<std::pair<int, int>> entries)
{
    for (const auto& [index, value] : entries) {
        params[static_cast<size_t>(index)] = static_cast<uint16_t>(value);
    }
    return params;
}

class MicroVxControlTest : public DeviceFixture {
protected:
    template <class Model = CMicroVX1200C>
    std::unique_ptr<Micro<Model>> OpenModel(int type = protocol::kTypeMicroVX1200C,
                                            CapInfo info = Record(640, 480, 100, 32), int mono = 0)
    {
        camera = Plug(ConfigOf(type));
        int result = -100;
        auto device = Open<Micro<Model>>(type, 1, info, &result, mono);
        EXPECT_EQ(result, kOk);
        NewBlocks(camera);
        return device;
    }
    // The parameter blocks the camera received since the last look.
    std::vector<Params> ParamBlocks()
    {
        std::vector<Params> blocks;
        for (const Block& block : NewBlocks(camera)) {
            if (auto params = protocol::DecodeMicroVxParams(block)) {
                blocks.push_back(*params);
            }
        }
        return blocks;
    }
    // The codes (byte 0) of every block since the last look.
    std::vector<int> Codes()
    {
        std::vector<int> codes;
        for (const Block& block : NewBlocks(camera)) {
            codes.push_back(block[0]);
        }
        return codes;
    }

    std::shared_ptr<platform::usb::SimCamera> camera;
};

TEST_F(MicroVxControlTest, ConstructorsSetTheBlockAndTargetLight)
{
    const CMicroVX1200C first;
    const CMicroVX300C second;
    const CMicroVX600C third;
    EXPECT_EQ(first.ParamBlock(), kDefaults);
    EXPECT_EQ(second.ParamBlock(), kDefaults);
    EXPECT_EQ(third.ParamBlock(), With(kDefaults, {{11, 140 << 8}}));
    EXPECT_EQ(first.TargetLight(), 180);
    EXPECT_EQ(third.TargetLight(), 140);
    const Micro<CMicroVX1200C> exposed;
    EXPECT_EQ(exposed.m_nBitsPerSample, 16) << "the YUV stream";
    EXPECT_EQ(exposed.HalvingFlag(), 0);
    EXPECT_EQ(exposed.StatusWord(), 0u);
}

// Every single-value setter sets its entry and sends the whole block; setters that share an
// entry overwrite each other.
TEST_F(MicroVxControlTest, SettersSendTheirEntryInTheWholeBlock)
{
    using Device = Micro<CMicroVX1200C>;
    struct Case {
        const char* name;
        std::function<void(Device&)> set;
        Params after; // the last block sent
    };
    const Params opened = With(kDefaults, {{6, 100}});
    const std::vector<Case> cases = {
        {"SetGainR", [](Device& d) { d.SetGainR(77); }, With(opened, {{0, 77}})},
        {"SetGainB", [](Device& d) { d.SetGainB(99); }, With(opened, {{1, 99}})},
        {"SetContrastValue", [](Device& d) { d.SetContrastValue(40); }, With(opened, {{2, 40}})},
        {"SetSaturation", [](Device& d) { d.SetSaturation(50); }, With(opened, {{3, 50}})},
        {"SetGamma", [](Device& d) { d.SetGamma(7); }, With(opened, {{4, 7}})},
        {"SetHDR(5)", [](Device& d) { d.SetHDR(5); }, With(opened, {{4, 1}})},
        {"SetHDR(0)", [](Device& d) { d.SetHDR(0); }, With(opened, {{4, 0}})},
        {"SetHDR then SetGamma",
         [](Device& d) {
             d.SetHDR(1);
             d.SetGamma(3);
         },
         With(opened, {{4, 3}})},
        {"SetHDRValue", [](Device& d) { d.SetHDRValue(6); }, With(opened, {{4, 6}})},
        {"SetSharpness", [](Device& d) { d.SetSharpness(4); }, With(opened, {{5, 4}})},
        {"SetGainAll", [](Device& d) { d.SetGainAll(300); }, With(opened, {{8, 300}})},
        {"SetTriggerMode(1)", [](Device& d) { d.SetTriggerMode(1); }, With(opened, {{10, 1}})},
        {"SetTriggerMode then SetParamColor(0)",
         [](Device& d) {
             d.SetTriggerMode(1);
             d.SetParamColor(0);
         },
         With(opened, {{10, 4}})},
        {"SetTriggerMode then SetParamColor(1)",
         [](Device& d) {
             d.SetTriggerMode(1);
             d.SetParamColor(1);
         },
         With(opened, {{10, 2}})},
        {"SetAELight", [](Device& d) { d.SetAELight(200); }, With(opened, {{11, 200 << 8}})},
        {"SetDoAE(1)", [](Device& d) { d.SetDoAE(1, nullptr, nullptr); },
         With(opened, {{11, (180 << 8) | 1}})},
        {"SetDoAE then SetAELight",
         [](Device& d) {
             d.SetDoAE(1, nullptr, nullptr);
             d.SetAELight(90);
         },
         With(opened, {{11, (90 << 8) | 1}})},
        {"SetMaxAE_Exposure", [](Device& d) { d.SetMaxAE_Exposure(5000); },
         With(opened, {{13, 5000}})},
        {"SetSensorRegister(9)", [](Device& d) { d.SetSensorRegister(9, 0xBEEF); },
         With(opened, {{9, 0xBEEF}})},
    };
    auto device = OpenModel();
    ASSERT_EQ(device->ParamBlock(), opened);
    WORD indices[protocol::MICROVX_PARAM_ENTRIES] = {};
    WORD values[protocol::MICROVX_PARAM_ENTRIES] = {};
    for (size_t i = 0; i < protocol::MICROVX_PARAM_ENTRIES; ++i) {
        indices[i] = static_cast<WORD>(i);
        values[i] = opened[i];
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the opened state: no auto exposure, free run, the YUV format, the opened block.
        device->SetDoAE(0, nullptr, nullptr);
        device->SetAELight(180);
        device->SetTriggerMode(0);
        device->SetParamColor(1);
        ASSERT_EQ(device->Write_Register(indices, values, 14, 0), kOk);
        NewBlocks(camera);
        c.set(*device);
        const auto blocks = ParamBlocks();
        ASSERT_FALSE(blocks.empty());
        EXPECT_EQ(blocks.back(), c.after);
        EXPECT_EQ(device->ParamBlock(), c.after);
    }
}

TEST_F(MicroVxControlTest, EntriesOutsideTheBlockAreRefusedAndNothingIsSent)
{
    auto device = OpenModel();
    const Params before = device->ParamBlock();
    EXPECT_EQ(device->SetSensorRegister(14, 1), kNotSupported);
    EXPECT_EQ(device->SetSensorRegister(-1, 1), kNotSupported);
    const WORD registers[2] = {2, 14};
    const WORD values[2] = {50, 60};
    EXPECT_EQ(device->Write_Register(registers, values, 2, 1), kNotSupported);
    EXPECT_TRUE(NewBlocks(camera).empty());
    EXPECT_EQ(device->ParamBlock(), before) << "not even the valid entry";

    // Several entries, sent only when asked.
    const WORD good[2] = {2, 13};
    EXPECT_EQ(device->Write_Register(good, values, 2, 0), kOk);
    EXPECT_TRUE(NewBlocks(camera).empty());
    EXPECT_EQ(device->Write_Register(good, values, 1, 1), kOk);
    EXPECT_EQ(ParamBlocks(), (std::vector<Params>{With(before, {{2, 50}, {13, 60}})}));
    EXPECT_EQ(device->Write_Register(nullptr, values, 1, 1), kBadArgument);
}

TEST_F(MicroVxControlTest, GainsReadTheBlockAndGreenIsNotSupported)
{
    auto device = OpenModel();
    int gain = -1;
    EXPECT_EQ(device->GetGainG(&gain), kNotSupported);
    EXPECT_EQ(device->SetGainG(5), kNotSupported);
    EXPECT_EQ(gain, -1);
    EXPECT_TRUE(NewBlocks(camera).empty());
    ASSERT_EQ(device->SetGainR(140), kOk);
    ASSERT_EQ(device->SetGainB(90), kOk);
    EXPECT_EQ(device->GetGainR(&gain), kOk);
    EXPECT_EQ(gain, 140);
    EXPECT_EQ(device->GetGainB(&gain), kOk);
    EXPECT_EQ(gain, 90);
    EXPECT_EQ(device->GetGainR(nullptr), kBadArgument);
    ASSERT_EQ(device->SetGainAll(12), kOk);
    EXPECT_EQ(device->GetGainAll(&gain), kOk);
    EXPECT_EQ(gain, 12);
    EXPECT_EQ(device->SetHBlank(1), kNotSupported);
    EXPECT_EQ(device->SetVBlank(1), kNotSupported);
    EXPECT_EQ(device->SetEliminationBuffetingTime(1), kNotSupported);
    int sharpness = 0;
    ASSERT_EQ(device->SetHDRValue(3), kOk);
    EXPECT_EQ(device->GetSharpness(&sharpness), kOk);
    EXPECT_EQ(sharpness, 3) << "the HDR value is reported as the sharpness";
}

} // namespace
} // namespace pixlynx::device::test
