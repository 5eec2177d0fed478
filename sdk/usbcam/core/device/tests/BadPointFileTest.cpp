// The bad-point file read when a camera is prepared: its name, its records and its size limit.
#include "DeviceFixture.h"

#include "pipeline/CalibrationFiles.h"

#include "testsupport/TempDir.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace pixlynx::device::test {
namespace {

// Writes bad-point files of known content and checks the list the device holds after loading them.
// Records derives each point from its index, so the tests can compute the expected point again
// instead of storing it. Most cases call LoadBadPointFile directly on a TestDevice; the last test
// opens a camera and expects the file to be found by device type.
std::string Records(size_t count)
{
    std::string bytes;
    for (size_t i = 0; i < count; ++i) {
        // A row holds 2000 points and rows count from 1, so index 2001 becomes the point (1, 2).
        const uint16_t x = static_cast<uint16_t>(i % 2000);
        const uint16_t y = static_cast<uint16_t>(i / 2000 + 1);
        bytes.push_back(static_cast<char>(x & 0xFF));
        bytes.push_back(static_cast<char>(x >> 8));
        bytes.push_back(static_cast<char>(y & 0xFF));
        bytes.push_back(static_cast<char>(y >> 8));
    }
    return bytes;
}

struct FileCase {
    const char* name;
    std::string bytes;
    int expectedCount;
};

class BadPointFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(BadPointFileTest, ReadsWholeFilesWithinTheTableOnly)
{
    testsupport::TempDir folder;
    const std::wstring path = folder.WriteFile("0_QMCMOS.bpt", GetParam().bytes);
    TestDevice device;
    device.LoadBadPointFile(path);
    EXPECT_EQ(device.Defects().BadPointCount(), GetParam().expectedCount);
    auto points = device.Defects().Points();
    // Samples the list instead of checking each point: three points test index 0 alone, the full
    // table tests 101 indexes spread over its rows.
    for (int i = 0; i < GetParam().expectedCount; i += 997) {
        EXPECT_EQ(points[static_cast<size_t>(i)].x, i % 2000);
        EXPECT_EQ(points[static_cast<size_t>(i)].y, i / 2000 + 1);
    }
}

// A file that does not fit is dropped whole. Truncated has 18 of 20 bytes, which is four records
// and a half, yes still counts 0, as does a file one record over the limit.
INSTANTIATE_TEST_SUITE_P(Files, BadPointFileTest,
                         ::testing::Values(FileCase{"ThreePoints", Records(3), 3},
                                           FileCase{"Empty", "", 0},
                                           FileCase{"FullTable", Records(100000), 100000},
                                           FileCase{"OneRecordTooMany", Records(100001), 0},
                                           FileCase{"Truncated", Records(5).substr(0, 18), 0}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST(BadPointFile, MissingFileLeavesTheListEmpty)
{
    testsupport::TempDir folder;
    TestDevice device;
    device.LoadBadPointFile(folder.WidePath("absent.bpt"));
    EXPECT_EQ(device.Defects().BadPointCount(), 0);
}

using PreparedBadPointTest = DeviceFixture;

TEST_F(PreparedBadPointTest, OpeningLoadsTheFileOfItsDeviceTypeFromTheProgramFolder)
{
    // Device type 77 is not listed anywhere, so its file is this test's alone.
    const std::wstring path = pixlynx::pipeline::CalibrationFilePath(77, L"QMCMOS.bpt");
    const std::filesystem::path file(path);
    ASSERT_EQ(file.filename(), "77_QMCMOS.bpt");
    {
        std::ofstream out(file, std::ios::binary);
        out << Records(7);
    }
    Plug();
    // A start value that is not kOk, so an Open that fails to set the result is noticed.
    int result = -100;
    auto device = Open(77, 1, Record(640, 480), &result);
    // Removed before the assertions, so that a failing one does not leave the file behind for
    // later runs.
    std::filesystem::remove(file);
    ASSERT_EQ(result, kOk);
    EXPECT_EQ(device->Defects().BadPointCount(), 7);
}

} // namespace
} // namespace pixlynx::device::test
