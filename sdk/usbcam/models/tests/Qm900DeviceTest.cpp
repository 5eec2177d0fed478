// The 900 camera's model over a simulated camera of its type: the edge fill after the
// interpolation, the conversion of every colour and flip mode, the command channel's refusals,
// frames larger than the buffers, the exposure arithmetic and the operations it does not have.
#include "DeviceFixture.h"
#include "ModelTestSupport.h"

#include "models/CQM900_Device.h"
#include "models/Qm900EdgeFill.h"
#include "protocol/DeviceTypes.h"
#include "protocol/Qm900Block.h"

#include <array>
#include <vector>

namespace pixlynx::device::test {
namespace {

namespace models = pixlynx::models;
using models::test::ConfigOf;
using models::test::RandomBytes;

// The using-declarations make these members public, so a test can set a mode or read a gain
// directly instead of going through the setters and the blocks they may send.
class Test900 : public CQM900_Device {
public:
    using CQM900_Device::m_nColorMode;
    using CQM900_Device::m_nFlipMode;
    using CQM900_Device::m_nGainB;
    using CQM900_Device::m_nGainG;
    using CQM900_Device::m_nGainR;
};

// Each test starts with one 900 camera open at 872 x 640 and no unread blocks. Tests that check
// for an unchanged state compare with that size.
class Qm900DeviceTest : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        camera = Plug(ConfigOf(protocol::kTypeQM900));
        // Starts at a value that is no expected result, so the assertion below also fails if Open
        // never writes it.
        int result = -100;
        device = Open<Test900>(protocol::kTypeQM900, 1, Record(872, 640, 20), &result);
        ASSERT_EQ(result, kOk);
        // Reads away the blocks that the open sent. Without this, the tests that expect no block,
        // or exactly one, would count the open's traffic as their own.
        NewBlocks(camera);
    }
    void TearDown() override
    {
        // The device goes first, while the simulated camera and the fixture's state that it works
        // on still exist.
        device.reset();
        DeviceFixture::TearDown();
    }

    std::shared_ptr<platform::usb::SimCamera> camera;
    std::unique_ptr<Test900> device;
};

// A picture whose pixel (row r, column c) reads r x 16 + c, then 200 + r and c: a copy from
// anywhere shows where it came from.
constexpr int kWidth = 10;
constexpr int kHeight = 12;

// Bytes is 1 or 3, the size of a pixel. The first mark alone tells all pixels apart, since a row
// has 10 columns and the row number moves in steps of 16. The largest is 11 x 16 + 9 = 185, so no
// mark wraps in a BYTE.
std::vector<BYTE> MarkedPicture(int bytes)
{
    std::vector<BYTE> picture(static_cast<size_t>(kWidth) * kHeight * bytes);
    for (int r = 0; r < kHeight; ++r) {
        for (int c = 0; c < kWidth; ++c) {
            BYTE* pixel = &picture[(static_cast<size_t>(r) * kWidth + c) * bytes];
            const BYTE marks[3] = {static_cast<BYTE>(r * 16 + c), static_cast<BYTE>(200 + r),
                                   static_cast<BYTE>(c)};
            // A one-byte picture takes only the first mark, which is why that one has to be
            // unique.
            std::copy(marks, marks + bytes, pixel);
        }
    }
    return picture;
}

using RowSources = std::array<int, kHeight>;
using ColumnSources = std::array<int, kWidth>;
constexpr RowSources kSameRows = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr ColumnSources kSameColumns = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

TEST(Qm900EdgeFill, EveryRowAndColumnComesFromItsTableSource)
{
    // Rows and columns are looked up independently: pixel (r, c) must hold what (rows[r],
    // columns[c]) held before the fill. In mode 1, flip 0, pixel (0, 9) comes from row 2, column
    // 7, so its first mark is 2 x 16 + 7 = 39. Corners therefore follow both tables.
    struct Case {
        int mode;
        int flip;
        RowSources rows;       // the source row of each memory row 0..11
        ColumnSources columns; // the source column of each column 0..9
    };
    // The numbers in these names count the replaced lines at each end. Here rows 0 and 1 repeat
    // row 2, and rows 9 to 11 repeat row 8.
    constexpr RowSources kTop2Bottom3 = {2, 2, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8};
    constexpr RowSources kTop3Bottom2 = {3, 3, 3, 3, 4, 5, 6, 7, 8, 9, 9, 9};
    constexpr RowSources kTop2Bottom2 = {2, 2, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9};
    constexpr RowSources kBottom3 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8};
    constexpr RowSources kTop3 = {3, 3, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Columns 8 and 9 repeat column 7; kFirst2 is the counterpart, with columns 0 and 1 repeating
    // column 2.
    constexpr ColumnSources kLast2 = {0, 1, 2, 3, 4, 5, 6, 7, 7, 7};
    constexpr ColumnSources kFirst2 = {2, 2, 2, 3, 4, 5, 6, 7, 8, 9};
    // Modes 0 and 5 are expected to share one fill, so mode 5 has only two spot checks. Flips 4
    // and 5 must equal flip 0 of their mode.
    const Case cases[] = {
        {1, 0, kTop2Bottom3, kLast2},
        {1, 1, kTop2Bottom3, kFirst2},
        {1, 2, kTop3Bottom2, kLast2},
        {1, 3, kTop3Bottom2, {3, 3, 3, 3, 4, 5, 6, 7, 8, 9}},
        // The turned frames take the flip-0 fill, so no row keeps an earlier frame's bytes.
        {1, 4, kTop2Bottom3, kLast2},
        {1, 5, kTop2Bottom3, kLast2},
        {2, 0, kBottom3, kLast2},
        {2, 4, kBottom3, kLast2},
        {2, 1, kTop2Bottom3, kFirst2},
        {2, 2, kTop3, kLast2},
        {2, 3, {4, 4, 4, 4, 4, 5, 6, 7, 8, 9, 9, 9}, kFirst2},
        {3, 0, kBottom3, kSameColumns},
        {3, 5, kBottom3, kSameColumns},
        {3, 1, {1, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8}, kSameColumns},
        {3, 2, kTop3, kSameColumns},
        {3, 3, kTop3, kSameColumns},
        {0, 0, {2, 2, 2, 3, 4, 5, 6, 7, 7, 7, 7, 7}, kFirst2},
        {5, 4, {2, 2, 2, 3, 4, 5, 6, 7, 7, 7, 7, 7}, kFirst2},
        {0, 1, kTop2Bottom2, kSameColumns},
        {0, 2, kTop2Bottom2, kFirst2},
        {5, 2, kTop2Bottom2, kFirst2},
        {0, 3, kTop2Bottom2, kSameColumns},
        {4, 0, kSameRows, kSameColumns}, // the raw copy fills nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " flip " << c.flip);
        // Mode 3 is the one with a single byte a pixel. The fill derives this from the mode
        // itself, so the picture must be built to match.
        const int bytes = c.mode == 3 ? 1 : 3;
        std::vector<BYTE> picture = MarkedPicture(bytes);
        // The fill works in place, so the sources must be read from an untouched copy. Comparing
        // the picture with itself would also pass if a source row had been overwritten first.
        const std::vector<BYTE> marked = picture;
        models::FillQm900Edges(c.mode, c.flip, picture.data(), kWidth, kHeight);
        for (int r = 0; r < kHeight; ++r) {
            for (int col = 0; col < kWidth; ++col) {
                const size_t at = (static_cast<size_t>(r) * kWidth + col) * bytes;
                const size_t from =
                    (static_cast<size_t>(c.rows[r]) * kWidth + c.columns[col]) * bytes;
                for (int b = 0; b < bytes; ++b) {
                    ASSERT_EQ(picture[at + b], marked[from + b])
                        << "row " << r << " column " << col;
                }
            }
        }
    }
    // Frames too small for the table are left alone.
    std::vector<BYTE> small = MarkedPicture(3);
    const std::vector<BYTE> before = small;
    // Three calls that must write nothing: a width of 3, a height of 4, and a null picture of a
    // valid size. The first two sizes lie within the 10 x 12 buffer.
    models::FillQm900Edges(0, 0, small.data(), 3, 12);
    models::FillQm900Edges(0, 0, small.data(), 10, 4);
    models::FillQm900Edges(1, 0, nullptr, 10, 12);
    EXPECT_EQ(small, before);
}

// Interpolation and edge fill together write every byte of the picture: what the output buffer
// held before never shows.
TEST_F(Qm900DeviceTest, EveryColourAndFlipModeWritesTheWholePicture)
{
    constexpr int kRawWidth = 16;
    const std::vector<BYTE> raw = RandomBytes(static_cast<size_t>(kRawWidth) * kHeight, 9);
    // Mode 4 is left out because it is the raw copy, for which the edge fill does nothing.
    for (int mode : {0, 1, 2, 3, 5}) {
        for (int flip = 0; flip <= 5; ++flip) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " flip " << flip);
            device->m_nColorMode = mode;
            device->m_nFlipMode = flip;
            const size_t bytes = static_cast<size_t>(kRawWidth) * kHeight * (mode == 3 ? 1 : 3);
            std::vector<BYTE> outputs[2];
            // The same frame is converted over a buffer of 0x00 and over one of 0xFF. A byte that
            // the conversion skips keeps its old value and makes the two outputs differ, without
            // the test having to know the right colours.
            for (int fill = 0; fill < 2; ++fill) {
                // RawToRgb takes its input through a non-const pointer, so each pass gets a fresh
                // copy and both start from equal raw bytes.
                std::vector<BYTE> input = raw;
                outputs[fill].assign(bytes, fill == 0 ? 0x00 : 0xFF);
                ASSERT_EQ(
                    device->RawToRgb(kRawWidth, kHeight, outputs[fill].data(), input.data(), 16, 0),
                    kOk);
            }
            EXPECT_EQ(outputs[0], outputs[1]);
        }
    }
    std::vector<BYTE> rgb(64);
    EXPECT_EQ(device->RawToRgb(4, 4, rgb.data(), nullptr, 16, 0), kBadArgument);
}

TEST_F(Qm900DeviceTest, TheChannelRefusesAReadWithoutABufferAndUnknownTypes)
{
    BYTE reply[64];
    // A read with no buffer or with a length of 0 returns 0, while an unknown transfer type
    // returns 3. Callers can tell the two refusals apart, and neither reaches the camera.
    EXPECT_EQ(device->SendCommand(kSendAndRead, 14, 0, nullptr, 64), 0);
    EXPECT_EQ(device->SendCommand(kSendAndRead, 14, 0, reply, 0), 0);
    EXPECT_EQ(device->SendCommand(7, 14, 0, nullptr, 0), 3);
    EXPECT_TRUE(NewBlocks(camera).empty());
    // A read sends the model's block; the camera answers none of its commands, so the reply
    // is zero and the read fails.
    std::fill(std::begin(reply), std::end(reply), BYTE{0x5A});
    // The buffer was filled with 0x5A just before, so 64 zeros prove that the failed read cleared
    // the whole reply.
    EXPECT_EQ(device->SendCommand(kSendAndRead, 254, 0, reply, 64), 0);
    EXPECT_EQ(std::count(std::begin(reply), std::end(reply), BYTE{0}), 64);
    const auto blocks = NewBlocks(camera);
    ASSERT_EQ(blocks.size(), 1u);
    auto sent = protocol::DecodeQm900Block(blocks[0]);
    ASSERT_TRUE(sent);
    // Command 254 arrives as the stream stop, and the block also carries the window set at open,
    // not just the command.
    EXPECT_EQ(sent->command, protocol::kQm900StreamStop);
    EXPECT_EQ(sent->width, 872);
    EXPECT_EQ(sent->height, 640);
}

// The context is the address of the test's int counter, so the count needs no global state.
int CALLBACK CountFrame(BYTE* /*frame*/, int /*zero*/, void* context)
{
    ++*static_cast<int*>(context);
    return 0;
}

TEST_F(Qm900DeviceTest, AFrameLargerThanTheBuffersIsDropped)
{
    int frames = 0;
    ASSERT_EQ(device->SetFrameCallBack(CountFrame, &frames), kOk);
    // One byte a pixel, with the full 3488 x 2600 bytes present, so the frame is dropped for its
    // size and not for missing data.
    std::vector<BYTE> frame(static_cast<size_t>(3488) * 2600, 0x40);
    {
        std::lock_guard lock(device->FrameLock());
        device->DisplayFrame(frame.data(), 3488, 2600, 0);
        EXPECT_EQ(frames, 0);
        // A frame of the opened size must still get through. It shows that the callback was
        // registered, so the zero above comes from the drop.
        device->DisplayFrame(frame.data(), 872, 640, 0);
    }
    EXPECT_EQ(frames, 1);
}

TEST_F(Qm900DeviceTest, ExposureArithmeticFollowsTheOutputWidth)
{
    struct Case {
        DWORD width, height;
        int time, lines, linesTime;
    };
    // The lines are (9 x time - 2842) / divisor, rounded down and kept within 1 to 65535, with a
    // divisor of 7006 at width 3488 and 4890 at 1744. The way back is (lines x divisor + 2842) /
    // 9: 12 lines give 86914 / 9 = 9657, so a time does not survive the round trip exactly.
    const Case cases[] = {
        {3488, 2560, 100, 1, 1094},        // 900 is below 2842
        {3488, 2560, 10000, 12, 9657},     // (90000 - 2842) / 7006
        {3488, 2560, 100000000, 65535, 0}, // limited to 16 bits
        {1744, 1280, 10000, 17, 9552},     // (90000 - 2842) / 4890
        {1744, 1280, 316, 1, 859},         // 9 x 316 = 2844: (2844 - 2842) / 4890 is 0, so 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        CapInfo info = Record(c.width, c.height, 20);
        // The divisor depends on the output width, so the size must be applied before either
        // conversion is called.
        ASSERT_EQ(device->SetCapInfo(device->GetDriverHandle(), &info), kOk);
        EXPECT_EQ(device->ExposureFromTime(c.time), c.lines);
        // A linesTime of 0 marks a case whose way back is not checked.
        if (c.linesTime != 0) {
            EXPECT_EQ(device->ExposureToTime(c.lines), c.linesTime);
        }
    }
}

// In colour mode 1 a changed gain byte sets the hardware-balance gains as well: 40 gives 16, a
// byte of 32 or less 8; the same byte again leaves them.
TEST_F(Qm900DeviceTest, ColourModeOneGainsSetTheBalanceGains)
{
    ASSERT_EQ(device->SetParamColor(1), kOk);
    // Above 32 the balance is the byte less 24, so 60 gives 36. The loop must end with 60, because
    // the check after it applies that same byte again.
    for (auto [gain, balance] : {std::pair{40, 16}, {30, 8}, {60, 36}}) {
        CapInfo info = Record(872, 640, 20, static_cast<BYTE>(gain));
        ASSERT_EQ(device->SetCapInfo(device->GetDriverHandle(), &info), kOk);
        EXPECT_EQ(device->m_nGainR, balance) << gain;
        EXPECT_EQ(device->m_nGainG, balance) << gain;
        EXPECT_EQ(device->m_nGainB, balance) << gain;
    }
    // 50 is none of the balances above, so it survives only if the repeated byte writes no gains.
    device->m_nGainR = 50;
    CapInfo same = Record(872, 640, 20, 60);
    ASSERT_EQ(device->SetCapInfo(device->GetDriverHandle(), &same), kOk);
    EXPECT_EQ(device->m_nGainR, 50);
}

TEST_F(Qm900DeviceTest, BadInputChangesNothingAndSendsNothing)
{
    // 3490 is just over the full width of 3488, and the other record has a height of zero.
    CapInfo tooWide = Record(3490, 640);
    CapInfo empty = Record(872, 0);
    EXPECT_EQ(device->SetCapInfo(device->GetDriverHandle(), &tooWide), kBadArgument);
    EXPECT_EQ(device->SetCapInfo(device->GetDriverHandle(), &empty), kBadArgument);
    EXPECT_EQ(device->SetCapInfo(device->GetDriverHandle(), nullptr), kBadArgument);
    EXPECT_EQ(device->SetZoomMode(2), kNotSupported);
    EXPECT_EQ(device->SetZoomMode(-1), kNotSupported);
    // A marker that must still be there after the refused call, which shows that GetIO leaves the
    // caller's byte alone.
    BYTE state = 0x5A;
    EXPECT_EQ(device->GetIO(&state), kBadArgument);
    EXPECT_EQ(state, 0x5A);
    models::test::ExpectNoSensorAccess(*device);
    // Checked after all the refused calls, so a block sent by any one of them fails here.
    EXPECT_TRUE(NewBlocks(camera).empty());
    EXPECT_EQ(device->GetOutputWidth(), 872);
    EXPECT_EQ(device->GetOutputHeight(), 640);
}

} // namespace
} // namespace pixlynx::device::test
