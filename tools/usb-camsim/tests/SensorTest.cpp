// The picture of the simulated sensor: levels proportional to exposure and gain up to
// saturation, channel gains against the sensor's colour response, the frame period of speed
// and blanking, windows, the sequence mark, sample sizes and the transport pattern.
#include "ModelTestSupport.h"

#include "usbsim/FramePattern.h"

#include <cmath>

namespace usbsim::test {
namespace {

class SensorTest : public ::testing::Test {
protected:
    // A frame of the window, and the mean level above black of a site over a grey step in it
    // (below 0 when the step is not in the window).
    double StepMean(const protocol::SettingsImage& image, int step, Channel site)
    {
        Apply(model, image);
        const std::vector<uint8_t> frame = model.RenderFrame(1);
        const TestChart chart(model.Sensor().width, model.Sensor().height);
        const double mean = SiteMean(frame, image, chart.GreyStep(step), site);
        return mean < 0 ? mean : mean - Black();
    }
    double Black() const { return 255.0 * model.Sensor().blackLevel; }

    CameraModel model{CameraConfig{}};
};

// All pixels of a step read the same rounded level, so a doubled level may differ from twice
// the level before by the rounding of both.
constexpr double kRounding = 1.5;

TEST_F(SensorTest, LevelFollowsExposureUntilSaturation)
{
    const int kStep = 4; // reflectance 0.40
    uint16_t exposure = 16;
    double previous = StepMean(Window(1280, 1024, exposure), kStep, kGreen);
    ASSERT_GT(previous, 2.0);
    int doublings = 0;
    while (previous * 2 < 250) {
        exposure *= 2;
        const double level = StepMean(Window(1280, 1024, exposure), kStep, kGreen);
        EXPECT_NEAR(level, 2 * previous, kRounding) << exposure << " lines";
        previous = level;
        ++doublings;
    }
    EXPECT_GE(doublings, 4);
    EXPECT_DOUBLE_EQ(StepMean(Window(1280, 1024, exposure * 4), kStep, kGreen), 255.0 - Black())
        << "the sensor saturates";
    // The level of the model at one exposure: 300 lines of 1531 clocks less 180, at 24 MHz.
    const double expected = 255.0 * kGreySteps[kStep] * (300.0 * 1531 - 180) / 24.0 /
                            model.Sensor().fullScaleMicroseconds;
    EXPECT_NEAR(StepMean(Window(1280, 1024, 300), kStep, kGreen), expected, 0.5);
}

TEST_F(SensorTest, LevelFollowsTheGlobalGainAndItsHighCodes)
{
    const int kStep = 2;
    const double base = StepMean(Window(640, 480, 200, 8), kStep, kGreen);
    ASSERT_GT(base, 2.0);
    for (const uint8_t gain : {16, 32}) {
        EXPECT_NEAR(StepMean(Window(640, 480, 200, gain), kStep, kGreen), base * gain / 8.0,
                    kRounding * gain / 8.0)
            << int(gain);
    }
    // Gains of 64 and more come in the code, with the gain bytes at 63.
    protocol::SettingsImage high = Window(640, 480, 200, 63);
    high.gainCode = 80 + protocol::kGainCodeHighOffset;
    EXPECT_NEAR(StepMean(high, kStep, kGreen), base * 10.0, kRounding * 10.0);
}

// With the per-channel code the three gain bytes are the red, green and blue gains; raised in
// the ratio of the sensor's response they make a grey step read equal on every site.
TEST_F(SensorTest, ChannelGainsShiftTheColourBalance)
{
    const int kStep = 3; // in the window's left half of the sensor
    protocol::SettingsImage image = Window(640, 480, 300, 8);
    image.gainCode = protocol::kGainCodePerChannel;
    const double red = StepMean(image, kStep, kRed);
    const double green = StepMean(image, kStep, kGreen);
    const double blue = StepMean(image, kStep, kBlue);
    const auto& response = model.Sensor().response;
    ASSERT_GT(green, 0.0);
    EXPECT_NEAR(red / green, response[kRed], 0.03) << "the sensor sees grey unevenly";
    EXPECT_NEAR(blue / green, response[kBlue], 0.03);
    image.gain = {20, 16, 23}; // 16 x green / red and green / blue response, rounded
    const double balanced = StepMean(image, kStep, kGreen);
    EXPECT_NEAR(StepMean(image, kStep, kRed) / balanced, 1.0, 0.04);
    EXPECT_NEAR(StepMean(image, kStep, kBlue) / balanced, 1.0, 0.04);
    EXPECT_NEAR(balanced / green, 2.0, 0.05);
}

TEST_F(SensorTest, FramePeriodFollowsSpeedAndBlanking)
{
    protocol::SettingsImage image = Window(640, 480, 100);
    Apply(model, image);
    using std::chrono::nanoseconds;
    // 505 lines of 891 pixel clocks at 24 MHz.
    const nanoseconds normal = model.Stream().period;
    EXPECT_NEAR(normal.count(), 505.0 * 891 / 24 * 1000, 1000);
    const struct {
        int speedMode;
        double ratio;
    } speeds[] = {{0, 2.0}, {2, 0.5}};
    for (const auto& s : speeds) {
        image.flags = protocol::FlagsWithSpeedMode(0, s.speedMode);
        Apply(model, image);
        EXPECT_NEAR(double(model.Stream().period.count()) / normal.count(), s.ratio, 1e-3);
    }
    image.flags = 0;
    image.vBlank = 25 + 505; // twice the lines
    Apply(model, image);
    EXPECT_NEAR(double(model.Stream().period.count()) / normal.count(), 2.0, 1e-3);
    image.vBlank = 25;
    image.hBlank = 25 + 891; // twice the line length
    Apply(model, image);
    EXPECT_NEAR(double(model.Stream().period.count()) / normal.count(), 2.0, 1e-3);
    image.hBlank = 25;
    image.exposureLines = 1010; // an exposure longer than the frame lengthens it
    Apply(model, image);
    EXPECT_NEAR(double(model.Stream().period.count()) / normal.count(), 2.0, 1e-3);
}

// The window shows the chart where its offsets put it; a double window sees twice the area.
TEST_F(SensorTest, WindowsShowThePartOfTheChartTheyRead)
{
    const TestChart chart(model.Sensor().width, model.Sensor().height);
    const ChartArea step6 = chart.GreyStep(6);
    protocol::SettingsImage image = Window(160, 120, 300);
    image.xOffset = static_cast<uint32_t>(step6.left + 4);
    image.yOffset = static_cast<uint32_t>(step6.top + 4);
    Apply(model, image);
    std::vector<uint8_t> frame = model.RenderFrame(1);
    const double expected = Black() + 255.0 * Level(model.Sensor(), model.CurrentSensorSettings(),
                                                    kGreen, kGreySteps[6]);
    EXPECT_NEAR(frame[80 * 160 + 81], std::round(expected), 1.0) << "a green site of step 6";

    image = Window(640, 512, 100);
    image.flags = protocol::FLAG_DOUBLE_WINDOW_MASK;
    const double half = StepMean(image, 7, kGreen);
    EXPECT_GT(half, 0.0) << "the last grey step is in the picture";
    image.flags = 0;
    EXPECT_LT(StepMean(image, 7, kGreen), 0.0) << "a plain window of half the sensor is not";
}

// Rows of one kind are rendered once and copied; every pixel still reads its own chart point
// through the sensor (the sequence mark's rows aside).
// Every pixel reads its own chart point through the site its sensor's phase puts there, in
// every phase, with and without the double window.
TEST(SensorPhaseTest, EveryPixelIsItsChartPointThroughTheSensor)
{
    for (const BayerPhase phase :
         {BayerPhase::Rggb, BayerPhase::Grbg, BayerPhase::Gbrg, BayerPhase::Bggr}) {
        CameraModel model{CameraConfig{}, MakePhaseBehaviour(phase)};
        const TestChart chart(model.Sensor().width, model.Sensor().height);
        for (const bool doubled : {false, true}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(phase) << " " << doubled);
            protocol::SettingsImage image = Window(600, 500, 250);
            image.xOffset = 36;
            image.yOffset = 94;
            image.flags = doubled ? protocol::FLAG_DOUBLE_WINDOW_MASK : 0;
            Apply(model, image);
            const std::vector<uint8_t> frame = model.RenderFrame(1);
            const SensorSettings settings = model.CurrentSensorSettings();
            const int scale = doubled ? 2 : 1;
            int wrong = 0;
            for (uint32_t y = kMarkTop + kMarkHeight; y < image.height; ++y) {
                for (uint32_t x = 0; x < image.width; ++x) {
                    const Channel c = BayerChannel(phase, x, y);
                    const double r = chart.Reflectance(36 + int(x) * scale, 94 + int(y) * scale, c);
                    const double level =
                        model.Sensor().blackLevel + Level(model.Sensor(), settings, c, r);
                    wrong += frame[y * image.width + x] != RawFrames::Sample(model.Sensor(), level);
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(SensorPhaseTest, CellsOfThePhases)
{
    EXPECT_EQ(BayerChannel(0, 0), kRed);
    EXPECT_EQ(BayerChannel(BayerPhase::Grbg, 1, 0), kRed);
    EXPECT_EQ(BayerChannel(BayerPhase::Grbg, 0, 1), kBlue);
    EXPECT_EQ(BayerChannel(BayerPhase::Gbrg, 1, 0), kBlue);
    EXPECT_EQ(BayerChannel(BayerPhase::Gbrg, 2, 3), kRed);
    EXPECT_EQ(BayerChannel(BayerPhase::Bggr, 3, 3), kRed);
    EXPECT_EQ(BayerChannel(BayerPhase::Bggr, 1, 1), kRed);
    EXPECT_EQ(BayerChannel(BayerPhase::Grbg, 5, 7), kGreen);
}

TEST_F(SensorTest, SequenceMarkMovesAndNamesItsFrame)
{
    const protocol::SettingsImage image = Window(320, 240, 200);
    Apply(model, image);
    const auto markColumn = [&](uint32_t sequence) {
        const std::vector<uint8_t> frame = model.RenderFrame(sequence);
        uint32_t number = 0;
        EXPECT_EQ(frame[0] | frame[1] << 8 | frame[2] << 16 | frame[3] << 24,
                  static_cast<int>(sequence));
        EXPECT_EQ(frame[4], static_cast<uint8_t>(~sequence));
        // The brightest green run of the mark's rows.
        const uint32_t row = kMarkTop + 1;
        for (uint32_t x = 0; x < image.width; x += 2) {
            if (frame[row * image.width + x] > frame[row * image.width + number]) {
                number = x;
            }
        }
        return number;
    };
    EXPECT_EQ(markColumn(3) + kMarkStep, markColumn(4));
    EXPECT_EQ(markColumn(4) + kMarkStep, markColumn(5));
    EXPECT_NE(model.RenderFrame(4), model.RenderFrame(5));
}

TEST(SensorSampleTest, MonochromeAndSixteenBitSensors)
{
    CameraConfig config;
    config.device.productId = 0x0031; // the monochrome base camera
    config.bytesPerSample = 2;
    CameraModel model{config};
    ASSERT_TRUE(model.Sensor().monochrome);
    protocol::SettingsImage image = Window(64, 32, 200);
    const TestChart chart(model.Sensor().width, model.Sensor().height);
    image.xOffset = static_cast<uint32_t>(chart.ColourPatch(0).left + 8);
    image.yOffset = static_cast<uint32_t>(chart.ColourPatch(0).top + 8);
    Apply(model, image);
    EXPECT_EQ(model.Stream().frameBytes, 64u * 32u * 2u);
    const std::vector<uint8_t> frame = model.RenderFrame(1);
    const auto sample = [&](size_t pixel) { return frame[2 * pixel] | frame[2 * pixel + 1] << 8; };
    // Every site of the red patch reads its luminance, in 16 bits.
    const double expected = 65535.0 * (model.Sensor().blackLevel +
                                       Level(model.Sensor(), model.CurrentSensorSettings(), kGreen,
                                             chart.Luminance(image.xOffset, image.yOffset)));
    for (size_t pixel : {20 * 64 + 20, 20 * 64 + 21, 21 * 64 + 21}) {
        EXPECT_NEAR(sample(pixel), expected, 1.0) << pixel;
    }
}

TEST(SensorSampleTest, PatternSceneIsTheTransportPatternWhateverTheExposure)
{
    CameraConfig config;
    config.scene = Scene::Pattern;
    CameraModel model{config};
    for (uint16_t exposure : {10, 1000}) {
        Apply(model, Window(200, 100, exposure));
        const std::vector<uint8_t> frame = model.RenderFrame(7);
        uint32_t sequence = 0;
        EXPECT_TRUE(FramePattern::Check(frame.data(), frame.size(), 200, &sequence));
        EXPECT_EQ(sequence, 7u);
    }
}

// Pattern frames from the whole stored variants carry the same bytes as those built line by
// line, across the four variants and reads that end inside a line.
TEST(SensorSampleTest, WholeStoredPatternFramesAreThoseOfTheLines)
{
    CameraConfig lines;
    lines.scene = Scene::Pattern;
    CameraConfig whole = lines;
    whole.wholeFrames = true;
    CameraModel models[2] = {CameraModel{lines}, CameraModel{whole}};
    for (CameraModel& model : models) {
        Apply(model, Window(300, 7, 100));
    }
    for (uint32_t sequence = 1; sequence <= 5; ++sequence) {
        std::vector<uint8_t> bytes[2];
        for (int i = 0; i < 2; ++i) {
            auto frame = models[i].StartFrame(sequence);
            ASSERT_NE(frame, nullptr);
            bytes[i].resize(frame->Bytes());
            for (size_t at = 0; at < bytes[i].size(); at += 777) {
                frame->Read(at, bytes[i].data() + at, std::min<size_t>(777, bytes[i].size() - at));
            }
        }
        uint32_t number = 0;
        ASSERT_TRUE(FramePattern::Check(bytes[1].data(), bytes[1].size(), 300, &number));
        EXPECT_EQ(number, sequence);
        EXPECT_EQ(bytes[0], bytes[1]) << "frame " << sequence;
    }
}

} // namespace
} // namespace usbsim::test
