// The FPGA 500 camera classes over simulated cameras of their types: the opening sequence, the
// row timing and blanking limits, the colour section, and the 500P's refused trigger mode,
// user-block data exports and IO pass-through command.
#include "DeviceFixture.h"
#include "FpgaTestSupport.h"
#include "ModelTestSupport.h"

#include "models/CQM500C_FPGA.h"
#include "models/CQM500P_FPGA.h"
#include "pipeline/SensorColorFile.h"
#include "protocol/DeviceTypes.h"
#include "protocol/FpgaBlocks.h"

#include "usbsim/CameraModel.h"

#include <climits>
#include <vector>

namespace pixlynx::device::test {
namespace {

using models::test::ConfigOf;
using models::test::Counted;
using models::test::Entries;
using protocol::FpgaRegisterEntry;

template <class Model>
class Exposed500 : public Model {
public:
    using Model::m_nHBlank;
    using Model::m_nOutWidth;
};

class Fpga500Test : public DeviceFixture {
protected:
    template <class Model>
    std::unique_ptr<Model> OpenAs(int deviceType)
    {
        camera = Plug(ConfigOf(deviceType));
        int result = -100;
        auto device = Open<Model>(deviceType, 1, Record(640, 480, 100, 16), &result);
        EXPECT_EQ(result, kOk);
        return device;
    }
    std::vector<protocol::FpgaRegisterList> Lists(std::vector<uint8_t>* codes = nullptr)
    {
        return models::test::ListsOf(NewBlocks(camera), codes);
    }
    protocol::FpgaRegisterList OneList()
    {
        auto lists = Lists();
        EXPECT_EQ(lists.size(), 1u);
        return lists.empty() ? protocol::FpgaRegisterList{} : lists.back();
    }

    std::shared_ptr<platform::usb::SimCamera> camera;
};

TEST_F(Fpga500Test, OpeningSendsOnlyTheBlankingBeforeTheWindowAtTheSensorBases)
{
    auto device = OpenAs<CQM500C_FPGA>(protocol::kTypeQM500CFpga);
    std::vector<uint8_t> codes;
    auto lists = Lists(&codes);
    // Stop, blanking, trigger mode off (the flags alone), then the forced window and exposure.
    EXPECT_EQ(codes, (std::vector<uint8_t>{254, 16, 16, 0, 16, 16}));
    ASSERT_EQ(lists.size(), 4u);
    EXPECT_EQ(Counted(lists[0]), (Entries{{0, 5}, {25, 6}}));
    EXPECT_EQ(lists[1].flags & protocol::FLAG_TRIGGER_MASK, 0);
    EXPECT_EQ(Counted(lists[2]), (Entries{{639, 4}, {479, 3}, {0, 34}, {0, 35}, {16, 2}, {54, 1}}));
    EXPECT_EQ(Counted(lists[3]), (Entries{{100, 9}, {16, 45}, {16, 43}, {16, 46}, {16, 44}}));
    // The camera reads its window back from the 500 sensor's bases.
    const usbsim::CameraState state = usbsim::StateOf(*camera);
    EXPECT_EQ(state.width, 640u);
    EXPECT_EQ(state.registers.count(protocol::kFpgaRegSetup30), 0u);

    // The colour section is [MT500C] (black offset 10 by default, 16 in the core's [MT300C]);
    // the constructor's contrast value of 10 holds until the opening sets the base's 16.
    const pipeline::SensorColorParams params = device->ColorTone().Params();
    const pipeline::SensorColorParams expected =
        pipeline::LoadParamFromIni(pipeline::kSectionMT500C);
    EXPECT_EQ(params.m_nRr, expected.m_nRr);
    EXPECT_EQ(params.m_nBg, expected.m_nBg);
    EXPECT_EQ(params.m_nBlkOffset, expected.m_nBlkOffset);
    EXPECT_EQ(CQM500C_FPGA().ColorTone().Contrast(), 10);
}

TEST_F(Fpga500Test, RowTimingCountsTheBlankingTwiceAndAtLeast450)
{
    Exposed500<CQM500C_FPGA> fpga;
    fpga.m_nOutWidth = 2592;
    struct Case {
        int blanking;
        int rows;
        int time;
    };
    // (2592 + 2 x 450) x 100 / 48 = 7275; (2592 + 2 x 1000) x 100 / 48 = 9566.7.
    for (const Case& c : {Case{100, 100, 7275}, Case{0, 100, 7275}, Case{1000, 100, 9567}}) {
        SCOPED_TRACE(c.blanking);
        fpga.m_nHBlank = c.blanking;
        EXPECT_EQ(fpga.ExposureToTime(c.rows), c.time);
        EXPECT_EQ(fpga.ExposureFromTime(c.time), c.rows);
    }
    EXPECT_EQ(fpga.ExposureFromTime(0), 1);
    EXPECT_EQ(fpga.ExposureFromTime(INT_MAX), 65535);
}

TEST_F(Fpga500Test, BlankingLimitsAndRegisters)
{
    auto device = OpenAs<CQM500C_FPGA>(protocol::kTypeQM500CFpga);
    NewBlocks(camera);
    struct Case {
        bool horizontal;
        int value;
        uint16_t sent;
    };
    for (const Case& c : {Case{true, 2000, 1023}, Case{true, -3, 0}, Case{true, 300, 300},
                          Case{false, 10, 25}, Case{false, 5000, 1023}}) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(c.horizontal ? device->SetHBlank(c.value) : device->SetVBlank(c.value), kOk);
        const FpgaRegisterEntry entry{c.sent, static_cast<uint8_t>(c.horizontal ? 5 : 6)};
        EXPECT_EQ(Counted(OneList()), Entries{entry});
    }
}

TEST_F(Fpga500Test, Model500PPassesItsIoRecordAsCommand9)
{
    auto device = OpenAs<CQM500P_FPGA>(protocol::kTypeQM500PFpga);
    NewBlocks(camera);
    EXPECT_EQ(device->SetTriggerMode(1), kNotSupported);
    EXPECT_EQ(device->DeviceIoControl(nullptr), kBadArgument);
    EXPECT_TRUE(NewBlocks(camera).empty());

    const BYTE record[4] = {0x34, 0x12, 0x56, 0x78}; // u16 0x1234, then 0x56 and 0x78
    DWORD value = 0;
    std::memcpy(&value, record, sizeof(value));
    ASSERT_EQ(device->DeviceIoControl(&value), kOk);
    Block expected{};
    const uint8_t head[6] = {9, 0x34, 0x12, 0x56, 0, 0x78};
    std::copy(std::begin(head), std::end(head), expected.begin());
    const usbsim::CameraState state = usbsim::StateOf(*camera);
    ASSERT_FALSE(state.familyBlocks.empty());
    EXPECT_EQ(state.familyBlocks.back(), expected);
}

TEST_F(Fpga500Test, Model500PDataExportsWorkOnTheUserBlockAndReportItsResult)
{
    auto device = OpenAs<CQM500P_FPGA>(protocol::kTypeQM500PFpga);
    BYTE bytes[10];
    for (int i = 0; i < 10; ++i) {
        bytes[i] = static_cast<BYTE>(0x61 + i);
    }
    // Offset 30 is the first of the camera index copies at the end of the 40-byte block.
    ASSERT_EQ(device->WriteDataToDevice(bytes, 30, 10), kOk);
    const auto data = usbsim::StateOf(*camera).dataBlock; // block bytes 1-63
    EXPECT_EQ(std::vector<BYTE>(data.begin() + 31, data.begin() + 41),
              std::vector<BYTE>(bytes, bytes + 10));
    BYTE read[10] = {};
    ASSERT_EQ(device->ReadDataFromDevice(read, 30, 10), kOk);
    EXPECT_EQ(std::vector<BYTE>(read, read + 10), std::vector<BYTE>(bytes, bytes + 10));
    // A range past the user block is refused, and the export says so.
    NewBlocks(camera);
    EXPECT_EQ(device->WriteDataToDevice(bytes, 35, 10), kNotSupported);
    EXPECT_EQ(device->ReadDataFromDevice(read, 35, 10), kNotSupported);
    EXPECT_EQ(device->WriteDataToDevice(nullptr, 0, 4), kBadArgument);
    EXPECT_TRUE(NewBlocks(camera).empty());
}

} // namespace
} // namespace pixlynx::device::test
