// The simulated cameras of the FPGA family root, the 200cf camera, the former cameras and the
// LED camera: chosen by product id, with their Bayer phase, settings block and light command.
#include "ModelTestSupport.h"

#include "protocol/CameraTypes.h"

namespace usbsim::test {
namespace {

CameraModel ModelOfProduct(uint16_t productId)
{
    CameraConfig config;
    config.device.vendorId = protocol::kMakerVendorId;
    config.device.productId = productId;
    return CameraModel{config};
}

TEST(FirstGenerationFamiliesTest, ProductIdsChooseTheSensorsPhase)
{
    const std::pair<uint16_t, BayerPhase> rows[] = {
        {0x0060, BayerPhase::Grbg}, {0x02B0, BayerPhase::Grbg}, {0x0040, BayerPhase::Gbrg},
        {0x0030, BayerPhase::Rggb}, {0x0010, BayerPhase::Rggb}, {0x0110, BayerPhase::Rggb},
    };
    for (auto [product, phase] : rows) {
        EXPECT_EQ(ModelOfProduct(product).Sensor().phase, phase) << std::hex << product;
    }
}

TEST(FirstGenerationFamiliesTest, FormerSettingsBlockCarriesA32BitExposureAndTheGainBytes)
{
    CameraModel former = ModelOfProduct(0x0010);
    CameraModel generic = ModelOfProduct(0x0030);
    protocol::SettingsImage image = Window(64, 32, 0x2345, 16);
    image.exposureDelay = 1; // bytes 34-35: the exposure's high half
    image.gainCode = 0xB1;   // byte 41: a byte of the record, not a gain code
    for (CameraModel* model : {&former, &generic}) {
        Apply(*model, image);
    }
    EXPECT_EQ(former.CurrentSensorSettings().exposureLines, 0xFFFFu) << "0x12345 lines, limited";
    EXPECT_EQ(former.CurrentSensorSettings().gain, (std::array<double, 3>{2.0, 2.0, 2.0}));
    EXPECT_EQ(generic.CurrentSensorSettings().exposureLines, 0x2345u);
    EXPECT_NE(generic.CurrentSensorSettings().gain, former.CurrentSensorSettings().gain);
}

TEST(FirstGenerationFamiliesTest, LedCameraKeepsTheLightCommand)
{
    protocol::Block light{};
    light[0] = protocol::kKindEeprom;
    light[2] = 6;
    light[4] = 0x10;
    light[6] = 127;
    CameraModel led = ModelOfProduct(0x0110);
    Send(led, light);
    ASSERT_EQ(led.State().familyBlocks.size(), 1u);
    EXPECT_EQ(led.State().familyBlocks[0], light);
    EXPECT_EQ(led.State().refusedBlocks, 0u);
    CameraModel generic = ModelOfProduct(0x0030);
    Send(generic, light);
    EXPECT_TRUE(generic.State().familyBlocks.empty());
    EXPECT_EQ(generic.State().refusedBlocks, 1u);
}

} // namespace
} // namespace usbsim::test
