// Classification of cameras by their instance ids, the factory's classes and the reported
// device types through the exports, enumeration and names, and the small-buffer sizing.
#include "LibraryFixture.h"

#include "CameraDiscovery.h"
#include "CameraTable.h"

#include <cstring>
#include <string>

namespace pixlynx::library::test {
namespace {

// The expected values are listed as device type, mono flag and variant; three zeros stand for an
// id that matches no row.
struct InstanceIdCase {
    const wchar_t* instanceId;
    Classification expected;
};

class InstanceIdTest : public ::testing::TestWithParam<InstanceIdCase> {};

// The three fields are compared one by one so that a failure names the field that differs.
TEST_P(InstanceIdTest, MatchesTheFirstRowWhoseTextOccursInTheId)
{
    Classification got = ClassifyInstanceId(GetParam().instanceId);
    EXPECT_EQ(got.deviceType, GetParam().expected.deviceType);
    EXPECT_EQ(got.mono, GetParam().expected.mono);
    EXPECT_EQ(got.variant, GetParam().expected.variant);
}

// The last digit of the product id selects mono and variant within a type: PID_0030, PID_0031 and
// PID_0033 are all type 3, but the second is mono and the third is variant 2.
INSTANTIATE_TEST_SUITE_P(
    Rows, InstanceIdTest,
    ::testing::Values(InstanceIdCase{L"USB\\VID_5343&PID_0030\\SIM0001", {3, 0, 0}},
                      InstanceIdCase{L"USB\\VID_5343&PID_0031\\X", {3, 1, 0}},
                      InstanceIdCase{L"USB\\VID_5343&PID_0033\\X", {3, 0, 2}},
                      InstanceIdCase{L"USB\\VID_5343&PID_0292\\X", {41, 1, 2}},
                      InstanceIdCase{L"USB\\VID_5343&PID_00A1\\X", {10, 1, 0}},
                      InstanceIdCase{L"USB\\VID_7343&PID_0130\\X", {19, 0, 0}},
                      // Anywhere in the id, not only at its start.
                      InstanceIdCase{L"USB\\VID_1111&PID_2222\\VID_5343&PID_0250", {37, 0, 0}},
                      // Case-sensitive, and no row for other ids.
                      InstanceIdCase{L"USB\\vid_5343&pid_0030\\X", {0, 0, 0}},
                      InstanceIdCase{L"USB\\VID_5343&PID_0150\\X", {0, 0, 0}},
                      InstanceIdCase{L"", {0, 0, 0}}));

// One simulated camera per device-type row: opened through the exports, it reports the type
// hosts know and its colour type, and runs on the object of its model class.
struct ModelCase {
    uint16_t productId;
    int storedType;
    // Differs from storedType where a newer type is presented to hosts as an older one: product
    // 0x0190 is stored as 25 and reported as 18.
    int reportedType;
    int mono;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe the
// parameter; without it a failure would print the raw bytes of the struct.
void PrintTo(const ModelCase& c, std::ostream* os)
{
    *os << "pid " << c.productId << " type " << c.storedType;
}

class ModelTypeTest : public LibraryFixture, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(ModelTypeTest, OpensAndReportsItsType)
{
    const ModelCase& c = GetParam();
    Plug(Config(pixlynx::protocol::kMakerVendorId, c.productId));
    // The camera stays open whatever its model makes of the capture record.
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    // Neither value is ever -1 in the table, so a getter that returns 0 without writing its result
    // still fails the test.
    int type = -1;
    int mono = -1;
    EXPECT_EQ(QM_GetDeviceType(camera, &type), 0);
    EXPECT_EQ(QM_GetDeviceColorType(camera, &mono), 0);
    EXPECT_EQ(type, c.reportedType);
    EXPECT_EQ(mono, c.mono);
    // The export reports only the mapped type, so the stored type has to be read from the device
    // object in the camera table.
    auto device = Cameras().Find(camera).device;
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetDeviceType(), c.storedType);
    Close(camera);
}

// In these rows the product id divided by 16 gives the stored type: 0x0190 is 400, and 400 / 16 is
// 25; 0x0031 is 49, which gives 3 with 1 left over for mono. Types 21 and 44 have no row. From
// type 33 up, the reported type differs from the stored one in each row, so a new row there needs
// both numbers checked.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, ModelTypeTest,
    ::testing::Values(
        ModelCase{0x0010, 1, 1, 0}, ModelCase{0x0020, 2, 2, 0}, ModelCase{0x0030, 3, 3, 0},
        ModelCase{0x0031, 3, 3, 1}, ModelCase{0x0040, 4, 4, 0}, ModelCase{0x0050, 5, 5, 0},
        ModelCase{0x0060, 6, 6, 0}, ModelCase{0x0070, 7, 7, 0}, ModelCase{0x0080, 8, 8, 0},
        ModelCase{0x0090, 9, 9, 0}, ModelCase{0x00A0, 10, 10, 0}, ModelCase{0x00A1, 10, 10, 1},
        ModelCase{0x00B0, 11, 11, 0}, ModelCase{0x00C0, 12, 12, 0}, ModelCase{0x00D0, 13, 13, 1},
        ModelCase{0x00E0, 14, 14, 0}, ModelCase{0x00F0, 15, 15, 0}, ModelCase{0x0100, 16, 16, 0},
        ModelCase{0x0110, 17, 17, 0}, ModelCase{0x0120, 18, 18, 0}, ModelCase{0x0130, 19, 19, 0},
        ModelCase{0x0140, 20, 20, 0}, ModelCase{0x0160, 22, 22, 0}, ModelCase{0x0170, 23, 23, 0},
        ModelCase{0x0180, 24, 24, 0}, ModelCase{0x0190, 25, 18, 0}, ModelCase{0x01A0, 26, 26, 0},
        ModelCase{0x01B0, 27, 27, 0}, ModelCase{0x01C0, 28, 28, 0}, ModelCase{0x01D0, 29, 29, 0},
        ModelCase{0x01E0, 30, 30, 0}, ModelCase{0x01F0, 31, 31, 0}, ModelCase{0x0200, 32, 32, 0},
        ModelCase{0x0210, 33, 16, 0}, ModelCase{0x0220, 34, 19, 0}, ModelCase{0x0230, 35, 19, 0},
        ModelCase{0x0240, 36, 16, 0}, ModelCase{0x0250, 37, 8, 0}, ModelCase{0x0260, 38, 20, 0},
        ModelCase{0x0270, 39, 19, 0}, ModelCase{0x0280, 40, 11, 0}, ModelCase{0x0290, 41, 13, 1},
        ModelCase{0x02A0, 42, 8, 0}, ModelCase{0x02B0, 43, 6, 0}, ModelCase{0x02D0, 45, 8, 0},
        ModelCase{0x02E0, 46, 8, 0}, ModelCase{0x02F0, 47, 26, 0}));

TEST_F(LibraryFixture, TheDefaultSimulatedCameraIsTheSupportedBaseColourCamera)
{
    Plug(Config());
    // No check expects -100, so the 0 below proves that opening wrote a result code.
    int code = -100;
    HANDLE camera = Open(1, &code);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(code, 0);
    int type = 0;
    int mono = -1;
    QM_GetDeviceType(camera, &type);
    QM_GetDeviceColorType(camera, &mono);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(mono, 0);
    // typeid of the dereferenced object gives its dynamic type, so an object of a class derived
    // from CBaseDevice would fail here.
    EXPECT_EQ(typeid(*Cameras().Find(camera).device), typeid(CBaseDevice));
}

TEST_F(LibraryFixture, AnUnlistedCameraIsNotOpened)
{
    auto camera = Plug(Config(0x1111, 0x2222));
    int code = -100;
    EXPECT_EQ(Open(1, &code), nullptr);
    EXPECT_EQ(code, 3);
    // The refusal comes before the camera is sent any command block.
    EXPECT_EQ(camera->Counters().commandBlocks, 0u);
}

TEST_F(LibraryFixture, AnIdTextInTheSerialClassifiesTheCamera)
{
    auto config = Config(0x1111, 0x2222);
    // The serial ends up in the instance id, which is searched as a whole, so this text matches
    // although the real vendor and product ids have no row. PID_0250 is stored type 37, which is
    // reported as 8.
    config.device.serial = L"VID_5343&PID_0250";
    Plug(config);
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    int type = 0;
    QM_GetDeviceType(camera, &type);
    EXPECT_EQ(type, 8);
}

TEST_F(LibraryFixture, CountingFillsTheNamesOfTheFirstEightCameras)
{
    for (int i = 1; i <= 10; ++i) {
        // A fresh configuration for each camera keeps the empty name of camera 2 from carrying
        // over to camera 3 and later.
        auto config = Config();
        config.device.friendlyName = L"Camera " + std::to_wstring(i);
        if (i == 2) {
            config.device.friendlyName = L""; // falls back to the device description
            config.device.description = L"Described camera";
        }
        Plug(config);
    }
    // Ten cameras are plugged in but the count stops at 8; QM_GetTotalDeviceNum further down still
    // reports all ten.
    EXPECT_EQ(QM_GetInitCameraCount(), 8);
    EXPECT_EQ(QM_InitCameraCount(), 8);
    WCHAR name[PIXLYNX_NAME_CHARS];
    for (int i = 1; i <= 8; ++i) {
        ASSERT_EQ(QM_GetCameraName(i, name), 0);
        EXPECT_EQ(std::wstring(name),
                  i == 2 ? std::wstring(L"Described camera") : L"Camera " + std::to_wstring(i));
    }

    // The name must be the same whether it is asked for by camera index, as in the loop, or by an
    // open handle.
    HANDLE camera = Open(3);
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(QM_GetFriendlyName(camera, name), 0);
    EXPECT_EQ(std::wstring(name), L"Camera 3");
    int total = 0;
    EXPECT_EQ(QM_GetTotalDeviceNum(0, &total), 0);
    EXPECT_EQ(total, 10);
}

// The buffers of a camera follow its capture size when more than two cameras are plugged in.
class SmallBufferTest : public LibraryFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SmallBufferTest, BuffersFollowTheCaptureSizeWithMoreThanTwoCameras)
{
    // The values 1, 2 and 3 lie on both sides of the limit: two cameras still get full-size
    // buffers, the third switches to small ones.
    const int plugged = GetParam();
    PlugMany(plugged);
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    auto device = Cameras().Find(camera).device;
    if (plugged > 2) {
        EXPECT_TRUE(device->IsSmallBuffer());
        // The 640 x 480 capture size plus two extra rows, at 3 bytes a pixel: 640 x 482 x 3 =
        // 925,440 bytes.
        EXPECT_EQ(device->OutputRgbSize(), size_t(640) * 482 * 3);
    } else {
        EXPECT_FALSE(device->IsSmallBuffer());
        // The same formula with the sensor's maximum size, so the buffer does not depend on the
        // current capture size.
        EXPECT_EQ(device->OutputRgbSize(),
                  size_t(device->GetMaxWidth()) * (device->GetMaxHeight() + 2) * 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Plugged, SmallBufferTest, ::testing::Values(1, 2, 3));

} // namespace
} // namespace pixlynx::library::test
