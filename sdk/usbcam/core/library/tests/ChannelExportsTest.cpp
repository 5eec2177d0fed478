// The command-channel exports against a simulated camera: serial number, version texts and the
// camera index kept in the EEPROM.
#include "LibraryFixture.h"

#include "CameraTable.h"

#include "models/ModelFactory.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace pixlynx::library::test {
namespace {

constexpr size_t kIndexCopiesOffset = 230; // EEPROM block 4, data bytes 50 to 59

TEST_F(LibraryFixture, SerialNumberIsReadAndWrittenOnlyWithTheGuard)
{
    auto config = Config();
    // Seven characters are set and the other nine of the 16 bytes stay zero, so the comparison
    // below covers the padding too.
    config.serialNumber = {'Q', 'M', '-', '4', '2', '7', '1'};
    auto sim = Plug(config);
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);

    // The 0xEE fill makes a short read visible: bytes the export left untouched could not match
    // the zero padding.
    BYTE serial[16];
    std::memset(serial, 0xEE, sizeof(serial));
    ASSERT_EQ(QM_GetSerialNumber(camera, serial), 0);
    EXPECT_TRUE(std::equal(serial, serial + 16, config.serialNumber->begin()));

    const BYTE written[16] = {'N', 'E', 'W', '-', '0', '0', '9'};
    // A wrong guard also returns 0, so the return code does not show the refusal; only the
    // simulated camera's unchanged state does.
    EXPECT_EQ(QM_SetSerialNumber(camera, written, CBaseDevice::kSerialWriteGuard + 1), 0);
    EXPECT_EQ(usbsim::StateOf(*sim).serialNumber, config.serialNumber);
    EXPECT_EQ(QM_SetSerialNumber(camera, written, CBaseDevice::kSerialWriteGuard), 0);
    EXPECT_TRUE(std::equal(written, written + 16, usbsim::StateOf(*sim).serialNumber.begin()));
}

TEST_F(LibraryFixture, VersionTextsOfTheCameraAndTheDriver)
{
    auto config = Config();
    config.firmwareVersion = {0x01, 0x02, 0x03, 0x04};
    Plug(config);
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);

    char version[9] = {};
    ASSERT_EQ(QM_GetDeviceVertion(camera, version), 0);
    // The length of 8 is given explicitly, so the check does not depend on the export writing a
    // terminating zero.
    EXPECT_EQ(std::string(version, 8), "01020304");
    std::memset(version, 0, sizeof(version));
    ASSERT_EQ(QM_GetDriverVertion(camera, version), 0);
    EXPECT_EQ(std::string(version, 8), "6.0.0025");
}

TEST_F(LibraryFixture, TheCameraIndexIsStoredTenTimesAndReadBackByMajority)
{
    auto config = Config();
    // The 3s lie in two separate pairs while 5 and 9 each form a run of three, so taking the
    // longest run or the last copy would give the wrong index.
    const BYTE copies[10] = {3, 3, 5, 5, 5, 3, 3, 9, 9, 9};
    std::copy(std::begin(copies), std::end(copies), config.eeprom.begin() + kIndexCopiesOffset);
    auto sim = Plug(config);

    // Four copies of 3 against three of 5 and three of 9.
    auto probe = pixlynx::models::CreateDevice(3, 0);
    probe->SetDeviceType(3);
    EXPECT_EQ(probe->InitCameraCount(1), 3);

    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(QM_SetCameraIndex(camera, 7), 0);
    const auto eeprom = usbsim::StateOf(*sim).eeprom;
    // The range runs to the end of the EEPROM, so the copies must also be its last bytes.
    EXPECT_TRUE(std::all_of(eeprom.begin() + kIndexCopiesOffset, eeprom.end(),
                            [](BYTE b) { return b == 7; }));
    Close(camera);
    EXPECT_EQ(probe->InitCameraCount(1), 7);
}

} // namespace
} // namespace pixlynx::library::test
