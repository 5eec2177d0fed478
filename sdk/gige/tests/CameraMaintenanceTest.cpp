// Servicing the camera through the exports, judged by the simulated camera: the EEPROM and
// serial-number blocks, the FPGA configuration from a file, the bad-pixel list sent into the
// camera, snapshots of the next frame and the movie compressor.
#include "FrameCollector.h"
#include "NetlynxFixture.h"

#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"
#include "vfw/CompressorChoice.h"

#include "core/StringConv.h"

#include <filesystem>
#include <fstream>

namespace netlynx::testing {
namespace {

using namespace std::chrono_literals;
using Write = std::pair<uint32_t, uint32_t>;

// Calls the maintenance exports on one opened 64 x 48 simulated camera and then looks at the
// camera's side: its log of register writes, its flash memory and the number of commands it
// handled. SetUp starts and opens the camera, so a test begins with control already taken and
// clears the log just before the step it wants to judge. Updates of the configuration run on a
// thread of their own and report through the frame callback, so those tests poll a locked record.
// Snapshots and movie parts are checked by reading the files or the library's setting back.
class CameraMaintenanceTest : public NetlynxFixture {
protected:
    void SetUp() override
    {
        // The fixture has to be ready before a camera can be started, and the profile is filled in
        // before StartCameras uses it.
        NetlynxFixture::SetUp();
        camsim::CamSimProfile profile;
        profile.version = "V4.5.2.0"; // echoes the checksum of configuration chunks
        profile.sensorWidth = 64;
        profile.sensorHeight = 48;
        profile.frameIntervalMs = 10;
        StartCameras(1, profile);
        OpenCamera(0);
    }
    void TearDown() override
    {
        // The stream stops before the camera closes, and both happen before the fixture's own
        // TearDown; tests that have closed the camera already are not disturbed by the repeated
        // calls.
        QMGE_LiveStop(0);
        QMGE_UnInitCamera(0);
        NetlynxFixture::TearDown();
    }

    camsim::CamSimModel& Model() { return cameras[0]->Model(); }
};

TEST_F(CameraMaintenanceTest, TheEepromBlockTravelsAsWordsInTheOrderOfItsBytes)
{
    BYTE block[64];
    for (int i = 0; i < 64; ++i) {
        block[i] = static_cast<BYTE>(i * 3 + 1);
    }
    Model().ClearAccessLog();
    ASSERT_EQ(QMGE_EEProm_Set(0, block), kOk);
    const std::vector<Write> writes = Writes(Model());
    ASSERT_EQ(writes.size(), 16u);
    // The 64 bytes leave as 16 words to one address, with the first byte highest. Bytes 0 to 3 are
    // 1, 4, 7 and 10, so the first word is 0x0104070A; bytes 60 to 63 are 181, 184, 187 and 190,
    // giving 0xB5B8BBBE.
    EXPECT_EQ(writes[0], (Write{0xF0007400, 0x0104070A}));
    EXPECT_EQ(writes[15], (Write{0xF0007400, 0xB5B8BBBE}));
    BYTE read[64] = {};
    ASSERT_EQ(QMGE_EEProm_Get(0, read), kOk);
    EXPECT_EQ(std::memcmp(read, block, 64), 0);

    const BYTE part[4] = {0xAA, 0xBB, 0xCC, 0xDD};
    // Offset 10 isn't on a word boundary: the four bytes cover the second half of word 2 and the
    // first half of word 3, so both words have to keep their other bytes.
    ASSERT_EQ(QMGE_EEProm_SetByte(0, 10, 4, part), kOk);
    BYTE got[4] = {};
    ASSERT_EQ(QMGE_EEProm_GetByte(0, 10, 4, got), kOk);
    EXPECT_EQ(std::memcmp(got, part, 4), 0);
    ASSERT_EQ(QMGE_EEProm_GetByte(0, 14, 1, got), kOk);
    // Byte 14 shares word 3 with the bytes just written and must still hold 14 * 3 + 1 = 43.
    EXPECT_EQ(got[0], block[14]) << "the rest of the block stays";

    struct Range {
        int offset;
        int count;
    };
    // The ranges end one byte past the block, start before it, exceed it in length and start right
    // behind it. The check has to come before the data is touched, as part and got hold four bytes
    // while a count of 65 is passed.
    for (const Range& range : {Range{60, 5}, Range{-1, 1}, Range{0, 65}, Range{64, 1}}) {
        EXPECT_EQ(QMGE_EEProm_SetByte(0, range.offset, range.count, part), kOutOfRange)
            << range.offset << " " << range.count;
        EXPECT_EQ(QMGE_EEProm_GetByte(0, range.offset, range.count, got), kOutOfRange);
    }
    // An empty range is accepted and changes nothing that has to be checked.
    EXPECT_EQ(QMGE_EEProm_SetByte(0, 0, 0, part), kOk);
    // For these blocks a null pointer is reported as out of range and not with the null-pointer
    // code used by the frame calls.
    EXPECT_EQ(QMGE_EEProm_Set(0, nullptr), kOutOfRange);
    EXPECT_EQ(QMGE_EEProm_GetByte(0, 0, 4, nullptr), kOutOfRange);
}

// Bytes inside the block can be changed just by reading it, replacing them and writing it back. If
// the read fails there is nothing valid to write back, and going on would overwrite the other
// bytes with wrong values.
TEST_F(CameraMaintenanceTest, APartialEepromWriteWhoseReadFailsWritesNothing)
{
    camsim::CamSimFaults faults;
    // The number is high enough to outlast the repeats of a command, so the read fails for good.
    faults.dropAcks = 1000;
    cameras[0]->SetFaults(faults);
    Model().ClearAccessLog();
    const BYTE part[2] = {1, 2};
    EXPECT_EQ(QMGE_EEProm_SetByte(0, 0, 2, part), kFailed);
    EXPECT_TRUE(Writes(Model()).empty());
    BYTE read[64];
    // Filled with another value first, so that the zero found later must come from the failed
    // call.
    std::memset(read, 0xEE, sizeof(read));
    EXPECT_EQ(QMGE_EEProm_Get(0, read), kFailed);
    EXPECT_EQ(read[0], 0) << "a failed read gives zeros";
    // The faults are removed so that TearDown can talk to the camera again.
    cameras[0]->SetFaults({});
}

TEST_F(CameraMaintenanceTest, TheSerialNumberFillsFourWordsAndIsGuarded)
{
    BYTE serial[16];
    for (int i = 0; i < 16; ++i) {
        serial[i] = static_cast<BYTE>('A' + i);
    }
    Model().ClearAccessLog();
    // Without the guard value the call still reports success, so a caller can't tell from the
    // result that nothing was written.
    EXPECT_EQ(QMGE_SetSerialNumber(0, serial, 0), kOk);
    EXPECT_TRUE(Writes(Model()).empty());
    ASSERT_EQ(QMGE_SetSerialNumber(0, serial, QMGE_SERIAL_WRITE_GUARD), kOk);
    const std::vector<Write> writes = Writes(Model());
    ASSERT_EQ(writes.size(), 16u);
    // The 16 letters fill four words, first letter highest: ABCD is 0x41424344 and MNOP is
    // 0x4D4E4F50. The block is still sent as 16 words, and the one after the serial number is
    // zero.
    EXPECT_EQ(writes[0], (Write{0xF0007500, 0x41424344}));
    EXPECT_EQ(writes[3], (Write{0xF0007500, 0x4D4E4F50}));
    EXPECT_EQ(writes[4], (Write{0xF0007500, 0}));
    BYTE read[16] = {};
    ASSERT_EQ(QMGE_GetSerialNumber(0, read), kOk);
    EXPECT_EQ(std::memcmp(read, serial, 16), 0);
    EXPECT_EQ(QMGE_GetSerialNumber(0, nullptr), kOutOfRange);
}

// Progress reports of the configuration update: the frame callback receives the offset
// reached and the chunk's result in place of the image and its shape.
struct Progress {
    // Both pointers carry plain numbers and must not be dereferenced; they are converted back to
    // integers and stored in pairs. The lock is needed because the update's thread calls this
    // while the test reads the lists.
    static void CALLBACK Report(const unsigned char* offset, const GigEFrameInfo* result,
                                void* user)
    {
        auto* self = static_cast<Progress*>(user);
        std::lock_guard lock(self->lock);
        self->offsets.push_back(static_cast<long>(reinterpret_cast<uintptr_t>(offset)));
        self->results.push_back(static_cast<int>(reinterpret_cast<intptr_t>(result)));
    }
    std::mutex lock;
    std::vector<long> offsets;
    std::vector<int> results;
};

// Moves bit n to position 7 - n, so 0x0F becomes 0xF0 and 0x01 becomes 0x80.
BYTE Reversed(BYTE value)
{
    BYTE out = 0;
    for (int bit = 0; bit < 8; ++bit) {
        out = static_cast<BYTE>(out | ((value >> bit) & 1) << (7 - bit));
    }
    return out;
}

TEST_F(CameraMaintenanceTest, TheConfigurationGoesOutInBitReversedChunksWithProgress)
{
    testsupport::TempDir folder;
    std::string file(164, 'H');
    // The 600 extra bytes lie beyond what one update sends. The term i / 512 makes the chunks
    // differ: 13 * 512 is a multiple of 256, so without it all chunks would hold the same bytes,
    // and one sent twice or in the wrong place wouldn't be noticed.
    for (size_t i = 0; i < 0x180000 + 600; ++i) {
        file.push_back(static_cast<char>(i * 13 + i / 512));
    }
    const std::wstring name = folder.WriteFile("fpga.jic", file);
    Progress progress;
    ASSERT_EQ(QMGE_SetFrameCallBack(0, &Progress::Report, &progress), kOk);
    ASSERT_EQ(QMGE_UpdateDeviceProgram(0, 1, name.c_str(), 0), kOk);
    // A second start while the first is running reports success but doesn't restart it; a restart
    // would break the unbroken row of offsets checked below.
    EXPECT_EQ(QMGE_UpdateDeviceProgram(0, 1, name.c_str(), 0), kOk) << "running: nothing";
    ASSERT_TRUE(camsim::WaitUntil(
        [&] {
            std::lock_guard lock(progress.lock);
            // 0x180000 bytes in steps of 512 make 3072 reports.
            return progress.offsets.size() == 3072;
        },
        60000ms));
    // The whole 1.5 MB in 512-byte steps, every chunk acknowledged.
    std::lock_guard lock(progress.lock);
    for (size_t i = 0; i < progress.offsets.size(); ++i) {
        // An offset is reported after its chunk, so the first is 512 and the last 1572864, the
        // full size.
        ASSERT_EQ(progress.offsets[i], static_cast<long>(512 * (i + 1))) << i;
        ASSERT_EQ(progress.results[i], kOk) << i;
    }
    const std::vector<uint8_t> flash = Model().Flash(0, 0x180000);
    // The positions are the first byte, both sides of the first chunk boundary and the last byte.
    // File data starts behind the header, so flash byte 0 comes from file byte 164.
    for (size_t at : {size_t{0}, size_t{511}, size_t{512}, size_t{0x17FFFF}}) {
        EXPECT_EQ(flash[at], Reversed(static_cast<BYTE>(file[164 + at]))) << at;
    }
}

TEST_F(CameraMaintenanceTest, AShortFileEndsTheUpdateAndAMissingOneSendsNothing)
{
    testsupport::TempDir folder;
    // The short header of device 0x2000D3, then 1000 bytes.
    const std::wstring name =
        folder.WriteFile("short.jic", std::string(149, 'H') + std::string(1000, '\x0F'));
    Progress progress;
    ASSERT_EQ(QMGE_SetFrameCallBack(0, &Progress::Report, &progress), kOk);
    ASSERT_EQ(QMGE_UpdateDeviceProgram(0, 1, name.c_str(), 0x2000D3), kOk);
    ASSERT_TRUE(camsim::WaitUntil(
        [&] {
            std::lock_guard lock(progress.lock);
            return progress.offsets.size() == 2;
        },
        10000ms));
    {
        std::lock_guard lock(progress.lock);
        // The 1000 bytes go out as one chunk of 512 and one of 488, and the second report gives
        // the true end instead of 1024.
        EXPECT_EQ(progress.offsets, (std::vector<long>{512, 1000}));
    }
    EXPECT_EQ(Model().Flash(999, 1)[0], 0xF0);
    EXPECT_EQ(Model().Flash(1000, 1)[0], 0xFF) << "nothing past the file";

    // The running flag clears when an update ends, so the next one starts without a stop;
    // without a name it reads "output_file.jic" in the current folder.
    folder.WriteFile("output_file.jic", std::string(164, 'H') + std::string(512, '\x01'));
    const std::filesystem::path previous = std::filesystem::current_path();
    // The current folder belongs to the whole process. It is put back before the result is
    // checked, so that a failure can't leave it changed for later tests.
    std::filesystem::current_path(folder.Path());
    const bool again = camsim::WaitUntil(
        [&] {
            // The last report arrives before the running flag clears, so a start made too early
            // does nothing. The call is repeated until the 512-byte file has produced the third
            // report.
            QMGE_UpdateDeviceProgram(0, 1, nullptr, 0);
            std::lock_guard lock(progress.lock);
            return progress.offsets.size() == 3;
        },
        10000ms);
    std::filesystem::current_path(previous);
    EXPECT_TRUE(again);
    EXPECT_EQ(Model().Flash(0, 1)[0], 0x80);

    // A file that is not there sends nothing and reports nothing.
    ASSERT_EQ(QMGE_UpdateDeviceProgram(0, 0, nullptr, 0), kOk);
    Model().ClearAccessLog();
    const uint32_t commands = Model().CommandsHandled();
    // The call succeeds although the file is missing; the caller learns nothing of it from the
    // result.
    ASSERT_EQ(QMGE_UpdateDeviceProgram(0, 1, folder.WidePath("missing.jic").c_str(), 0), kOk);
    // Closing the camera waits for the update's thread; its one command releases control.
    ASSERT_EQ(QMGE_UnInitCamera(0), kOk);
    EXPECT_EQ(Model().CommandsHandled(), commands + 1);
    std::lock_guard lock(progress.lock);
    EXPECT_EQ(progress.offsets.size(), 3u);
}

TEST_F(CameraMaintenanceTest, TheUpdateIsRefusedWhileTheCameraStreams)
{
    ASSERT_EQ(QMGE_LiveStart(0), kOk);
    // No such file has been made, yet the answer is about the stream, so the streaming check
    // doesn't depend on the file.
    EXPECT_EQ(QMGE_UpdateDeviceProgram(0, 1, L"any.jic", 0), kStreaming);
}

TEST_F(CameraMaintenanceTest, DetectionIntoTheCameraSendsTheFirstSixteenEntries)
{
    ASSERT_EQ(QMGE_PixelCalibrationHard(0), kOk);
    // Frames the test hands over as the read thread would: three bright pixels.
    IGigECamera* camera = Camera(0);
    ASSERT_EQ(QMGE_LiveStart(0), kOk);
    cameras[0]->SetFaults({});
    std::vector<BYTE> raw(64 * 48, 100);
    raw[10 * 64 + 10] = 200;
    raw[20 * 64 + 30] = 200;
    raw[30 * 64 + 50] = 200;
    // A frame buffer starts with one packet's payload in front of the image. Zeros are enough
    // there, as the image is taken from behind it.
    std::vector<BYTE> frame(camera->PayloadPerPacket(), 0);
    frame.insert(frame.end(), raw.begin(), raw.end());
    Model().ClearAccessLog();
    for (int n = 0; n < 8; ++n) {
        // PushLiveFrame gets a pointer it may write through, so each push works on a fresh copy
        // and the next one starts with the same bytes.
        std::vector<BYTE> copy = frame;
        camera->PushLiveFrame(copy.data(), static_cast<DWORD>(copy.size()));
    }
    std::vector<Write> uploads;
    for (const Write& write : Writes(Model())) {
        if (write.first == 0xF0007000) {
            uploads.push_back(write);
        }
    }
    // Entry 15 is sent once ahead of the list, followed by entries 0 to 15, which makes 1 + 16 =
    // 17 writes.
    ASSERT_EQ(uploads.size(), 17u);
    EXPECT_EQ(uploads[0].second, 0u) << "entry 15 alone first";
    EXPECT_EQ(uploads[1].second, (10u << 16) | 10);
    // An entry packs x into the upper half and y into the lower half, so the pixel in row 20,
    // column 30 is sent as (30 << 16) | 20. The entries follow the rows from the top of the raw
    // frame.
    EXPECT_EQ(uploads[2].second, (30u << 16) | 20);
    EXPECT_EQ(uploads[3].second, (50u << 16) | 30);
    for (size_t i = 4; i < uploads.size(); ++i) {
        EXPECT_EQ(uploads[i].second, 0u) << "unused entries are zeros";
    }
    EXPECT_EQ(camera->BadPixelCount(), 3);
}

TEST_F(CameraMaintenanceTest, SnapshotsTakeTheNextFrameUnderTheirTypesName)
{
    SKIP_WITHOUT_PIL();
    testsupport::TempDir folder;
    ASSERT_EQ(QMGE_LiveStart(0), kOk);
    EXPECT_EQ(QMGE_GetFrameToImage(0, nullptr, 0, 0, 0), kNullPointer);
    EXPECT_EQ(QMGE_GetFrameToImage(0, folder.WidePath("x").c_str(), 7, 0, 0), kOutOfRange);
    // The type number chooses both the format and the ending. The ending is added when the name
    // has none, and one already there is kept, in capitals too.
    ASSERT_EQ(QMGE_GetFrameToImage(0, folder.WidePath("plain").c_str(), 0, 0, 0), kOk);
    ASSERT_EQ(QMGE_GetFrameToImage(0, folder.WidePath("upper.BMP").c_str(), 0, 0, 0), kOk);
    ASSERT_EQ(QMGE_GetFrameToImage(0, folder.WidePath("grey").c_str(), 1, 0, 0), kOk);
    for (const char* name : {"plain.bmp", "upper.BMP", "grey.jpg"}) {
        const testsupport::PilPicture picture =
            testsupport::ReadWithPil((folder.Path() / name).string());
        ASSERT_TRUE(picture.ok) << name;
        EXPECT_EQ(picture.width, 64) << name;
        // Mode L is a single grey channel, so 8-bit frames are saved without being widened to
        // colour.
        EXPECT_EQ(picture.mode, "L") << name;
    }
    // A colour frame as TIFF: red first in the file, the camera's frame untouched (frozen,
    // so that every frame is that one).
    ASSERT_EQ(QMGE_SetColorMode(0, 0), kOk);
    ASSERT_EQ(QMGE_SetFreezeMode(0, 1), kOk);
    std::vector<BYTE> before(64 * 48 * 3);
    ASSERT_EQ(QMGE_GetFrame(0, before.data()), kOk);
    ASSERT_EQ(QMGE_GetFrameToImage(0, folder.WidePath("colour").c_str(), 2, 0, 0), kOk);
    std::vector<BYTE> after(64 * 48 * 3);
    ASSERT_EQ(QMGE_GetFrame(0, after.data()), kOk);
    // Putting red first has to happen on a copy; done in place, it would show here as swapped
    // channels in the host's next frame.
    EXPECT_EQ(after, before);
    const testsupport::PilPicture tiff =
        testsupport::ReadWithPil((folder.Path() / "colour.tif").string());
    ASSERT_TRUE(tiff.ok);
    ASSERT_EQ(tiff.mode, "RGB");
    // The picture's top-left pixel is the last memory row's first, stored blue, green, red.
    const BYTE* topLeft = before.data() + 47 * 64 * 3;
    EXPECT_EQ(std::vector<int>(tiff.samples.begin(), tiff.samples.begin() + 3),
              std::vector<int>({topLeft[2], topLeft[1], topLeft[0]}));
    // A file that cannot be written is a failure.
    EXPECT_EQ(QMGE_GetFrameToImage(0, L"/proc/no/such/folder/x", 3, 0, 0), kFailed);
}

TEST_F(CameraMaintenanceTest, TheCompressorChoiceIsTheLibrarysAndACancelMeansNone)
{
    DWORD offered = 0;
    platform::vfw::SetCompressorChooseHook(
        [&](const platform::vfw::CompressorChoiceRequest& request,
            platform::vfw::CompressorChoiceResult& result) {
            offered = request.currentHandler;
            EXPECT_EQ(request.title, "Video Compressor");
            EXPECT_EQ(request.keyFrameEvery, 15);
            // A choice is filled in although the dialog reports a cancel, so the library must go
            // by the return value and not by the result's content.
            result.fccHandler = mmioFOURCC('M', 'J', 'P', 'G');
            return false;
        });
    ASSERT_EQ(QMGE_SetAviCompressor(0, mmioFOURCC('D', 'I', 'B', ' ')), kOk);
    ASSERT_EQ(QMGE_SelectAviCompressor(0, 0), kOk);
    // The hook refers to a local variable and is kept outside the test, so it is removed before
    // the body ends.
    platform::vfw::SetCompressorChooseHook({});
    // The dialog is offered the compressor set before, so the user would start from the current
    // choice.
    EXPECT_EQ(offered, mmioFOURCC('D', 'I', 'B', ' '));
    EXPECT_EQ(LibraryAviCompressor(), 0u) << "cancelled: no compression, for every camera";
}

} // namespace
} // namespace netlynx::testing
