// The camera models of the FPGA family root, the 200cf camera, the former cameras and the LED
// camera through the exports, each on a simulated camera of its type: opened as its model class,
// live frames at the frame callback in every colour and flip mode (a turn by 90 degrees swaps
// the picture's size), the colours of the chart where the sensor's phase puts them, and the
// LED camera's light command at the camera.
#include "FrameCounter.h"
#include "LibraryFixture.h"

#include "CameraTable.h"

#include "device/DeviceHooks.h"
#include "models/CFormerDevice.h"
#include "models/CQM200cfDevice.h"
#include "models/CQM300_LED.h"
#include "models/CQM500cfDevice.h"
#include "models/CQM500cfsmall.h"

#include "usbsim/TestChart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <typeindex>

namespace pixlynx::library::test {
namespace {

using namespace std::chrono_literals;
namespace protocol = pixlynx::protocol;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct ModelCase {
    uint16_t productId;
    std::type_index model;
};

const ModelCase kCases[] = {
    {0x0060, typeid(CQM500cfDevice)}, {0x02B0, typeid(CQM500cfsmall)},
    {0x0040, typeid(CQM200cfDevice)}, {0x0010, typeid(CFormerDevice)},
    {0x0020, typeid(CFormerDevice)},  {0x0110, typeid(CQM300_LED)},
};

class ModelExportsTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // The library's short poll waits run for real, so a frame about to come is not given
        // up on; its long fixed waits cost nothing.
        pixlynx::device::SetSleepForTesting([](DWORD milliseconds) {
            if (milliseconds <= 10) {
                std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            }
        });
    }

    void OpenModel(uint16_t productId)
    {
        sim = Plug(Config(protocol::kMakerVendorId, productId));
        camera = Open(1);
        ASSERT_NE(camera, nullptr);
        ASSERT_EQ(QM_SetFrameCallBack(camera, FrameCounter::OnFrame, &counter), 0);
    }

    CBaseDevice& Device() { return *Cameras().Find(camera).device; }

    // Lets the camera send one frame and waits for it at the frame callback.
    bool NextFrame()
    {
        const int before = counter.Frames();
        sim->AllowFrames(1);
        return counter.WaitUntil([&](int frames) { return frames > before; }) >= 0;
    }

    std::shared_ptr<platform::usb::SimCamera> sim;
    HANDLE camera = nullptr;
    FrameCounter counter;
};

TEST_F(ModelExportsTest, EveryTypeShowsLiveFramesInEveryColourAndFlipMode)
{
    for (const ModelCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.productId);
        OpenModel(c.productId);
        EXPECT_EQ(std::type_index(typeid(Device())), c.model);
        ASSERT_EQ(QM_StartView(camera, L"Models", 0, 0, 0, kWidth, kHeight, nullptr, 0), 0);
        for (int mode = 0; mode <= 5; ++mode) {
            for (int flip = 0; flip <= 5; ++flip) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " flip " << flip);
                ASSERT_EQ(QM_SetParamColor(camera, mode), 0);
                ASSERT_EQ(QM_SetParamFlip(camera, flip), 0);
                ASSERT_TRUE(NextFrame());
                int width = 0;
                int height = 0;
                Device().GetImageSize(&width, &height);
                const bool turned = flip == 4 || flip == 5;
                EXPECT_EQ(width, turned ? kHeight : kWidth);
                EXPECT_EQ(height, turned ? kWidth : kHeight);
            }
        }
        EXPECT_EQ(QM_StopView(camera), 0);
        Close(camera);
        platform::usb::SimBus::Instance().Unplug(sim);
        cameras.clear();
    }
}

// A colour patch of the chart, read through the window around it: the converted picture's
// strongest channel is the patch's, which holds only when the model reads the sensor's phase.
TEST_F(ModelExportsTest, ChartColoursComeOutWhereTheSensorsPhasePutsThem)
{
    for (uint16_t productId : {uint16_t{0x0060}, uint16_t{0x0040}, uint16_t{0x0010}}) {
        SCOPED_TRACE(testing::Message() << std::hex << productId);
        OpenModel(productId);
        const usbsim::SensorTraits sensor = usbsim::ModelOf(*sim)->Sensor();
        const usbsim::TestChart chart(sensor.width, sensor.height);
        ASSERT_EQ(QM_StartView(camera, L"Models", 0, 0, 0, kWidth, kHeight, nullptr, 0), 0);
        for (int patch = 0; patch < 3; ++patch) {
            const usbsim::ChartArea area = chart.ColourPatch(patch);
            CapInfo info = Vga();
            info.Width = 64;
            info.Height = 64;
            info.HOff = static_cast<DWORD>((area.left + area.right) / 2 - 32) & ~1u;
            info.VOff = static_cast<DWORD>((area.top + area.bottom) / 2 - 32) & ~1u;
            info.Exposure = 300;
            ASSERT_EQ(QM_SetCapInfo(camera, &info), 0);
            // The first frame may still be of the settings before.
            ASSERT_TRUE(NextFrame());
            ASSERT_TRUE(NextFrame());
            std::vector<BYTE> rgb(64 * 64 * 3);
            BYTE* raw = nullptr;
            ASSERT_EQ(QM_GetRgbFrameNow(camera, &raw, rgb.data(), 0), 0);
            double sums[3] = {0, 0, 0}; // blue, green, red
            // Below the sequence mark, away from the edges.
            for (int y = 24; y < 56; ++y) {
                for (int x = 8; x < 56; ++x) {
                    for (int k = 0; k < 3; ++k) {
                        sums[k] += rgb[(size_t(y) * 64 + x) * 3 + k];
                    }
                }
            }
            const int cx = static_cast<int>(info.HOff) + 32;
            const int cy = static_cast<int>(info.VOff) + 32;
            const double reflect[3] = {chart.Reflectance(cx, cy, usbsim::kBlue),
                                       chart.Reflectance(cx, cy, usbsim::kGreen),
                                       chart.Reflectance(cx, cy, usbsim::kRed)};
            EXPECT_EQ(std::max_element(sums, sums + 3) - sums,
                      std::max_element(reflect, reflect + 3) - reflect)
                << "patch " << patch << ": " << sums[0] << " " << sums[1] << " " << sums[2];
        }
        EXPECT_EQ(QM_StopView(camera), 0);
        Close(camera);
        platform::usb::SimBus::Instance().Unplug(sim);
        cameras.clear();
    }
}

// The 200cf camera and the former cameras have no EEPROM, register, blanking, speed, delay or
// read-out access: the exports answer 10 and no block reaches the camera.
TEST_F(ModelExportsTest, ExportsTheCameraLacksAnswerTen)
{
    for (uint16_t productId : {uint16_t{0x0040}, uint16_t{0x0010}}) {
        SCOPED_TRACE(testing::Message() << std::hex << productId);
        OpenModel(productId);
        const size_t before = sim->CommandLog().size();
        BYTE data[240] = {};
        const WORD words[1] = {1};
        EXPECT_EQ(QM_SetHBlank(camera, 100), 10);
        EXPECT_EQ(QM_SetVBlank(camera, 100), 10);
        EXPECT_EQ(QM_SetSpeedMode(camera, 2), 10);
        EXPECT_EQ(QM_SetExpouseDelayTime(camera, 5), 10);
        EXPECT_EQ(QM_SetSensorRdMode(camera, 1), 10);
        EXPECT_EQ(QM_Write_Register(camera, words, words, 1), 10);
        EXPECT_EQ(QM_EEProm_Set(camera, data), 10);
        EXPECT_EQ(QM_EEProm_Get(camera, data), 10);
        EXPECT_EQ(QM_EEProm_SetByte(camera, 0, 4, data), 10);
        EXPECT_EQ(QM_EEProm_GetByte(camera, 0, 4, data), 10);
        EXPECT_EQ(sim->CommandLog().size(), before);
        Close(camera);
        platform::usb::SimBus::Instance().Unplug(sim);
        cameras.clear();
    }
}

TEST_F(ModelExportsTest, LightCommandReachesTheCamera)
{
    OpenModel(0x0110);
    EXPECT_EQ(QM_SetCameraLED(camera, 2, 200), 0);
    EXPECT_EQ(QM_SetCameraLED(camera, 4, 10), -1);
    const usbsim::CameraState state = usbsim::StateOf(*sim);
    ASSERT_EQ(state.familyBlocks.size(), 1u);
    const auto& block = state.familyBlocks.back();
    EXPECT_EQ((std::vector<BYTE>(block.begin() + 4, block.begin() + 8)),
              (std::vector<BYTE>{0x10, 0, 127, 0}));
    EXPECT_EQ(state.refusedBlocks, 0u);
}

} // namespace
} // namespace pixlynx::library::test
