// Pixel defects: detection, repair, the bad-point file and the calibration countdown.
#include "pipeline/DefectCorrection.h"

#include "FileIo.h"

#include "protocol/BlockCodec.h"
#include "protocol/DeviceTypes.h"

#include <bit>
#include <cstdlib>
#include <cstring>

// Finds sensor pixels that stand out from their neighbours, keeps them as a list in sensor
// coordinates and repairs them in raw frames. CorrectBadPixels is the per-frame entry: normally it
// repairs from the list, but once PixelCalibration has armed a run it counts frames down, detects
// points on one of them and tells the caller through DefectFrameActions when to save or restore
// settings. A soft run can write the list to the file that LoadBadPointFile reads; a hard run
// hands the caller up to five points to send. m_badPointLock guards the list entries, and the
// Unlocked and Locked helpers expect it held.
static_assert(std::endian::native == std::endian::little,
              "the bad-point file holds the list's little-endian records");

namespace pixlynx::pipeline {
namespace {

namespace protocol = pixlynx::protocol;

constexpr int kHardPointCount = 5;

bool FrameHasFullSize(int width, int height, int maxWidth, int maxHeight, int deviceType)
{
    if (height != maxHeight) {
        return false;
    }
    // The 500P FPGA camera's full frames are 2560 wide on its 2592-pixel sensor.
    return width == maxWidth || (deviceType == protocol::kTypeQM500PFpga && width == 2560);
}

// The frame position of a listed point, or false when the point is outside the frame's window.
bool PointPosition(const BadPoint& p, int width, int height, const DefectFrameInfo& info, int* col,
                   int* row)
{
    const int x = p.x;
    const int y = p.y;
    const int x0 = info.windowX;
    const int y0 = info.windowY;
    if (info.binned) {
        // In a binned frame, only points in columns 2 and 3 of each group of four, and in rows 0
        // and 1, have a position. For x = 103, 103 % 4 is 3 and the column is 1 + 2 * 25 = 51; x =
        // 101 is rejected.
        if (!(x0 < x && x < x0 + 2 * width && x % 4 >= 2)) {
            return false;
        }
        if (!(y0 < y && y < y0 + 2 * height && y % 4 <= 1)) {
            return false;
        }
        *col = x % 2 + 2 * (x / 4);
        *row = y % 4 + 2 * (y / 4);
        return true;
    }
    // The margin leaves room for the neighbours used in the repair. Rounding the window start down
    // to even keeps the parity of x, and with it the place in the colour mosaic: with x0 = 101, x
    // = 200 becomes column 100.
    if (!(x0 + 2 < x && x < x0 + width - 2 && y0 + 2 < y && y < y0 + height - 2)) {
        return false;
    }
    *col = x - (x0 & ~1);
    *row = y - (y0 & ~1);
    return true;
}

} // namespace

// The points are x, y pairs. With both offsets 0, (300, 400) is encoded as (301, 399).
void BuildBadPointCommand(const SHORT points[10], int offsetX, int offsetY, BYTE block[64])
{
    protocol::HardPoints hard{};
    for (int i = 0; i < kHardPointCount; ++i) {
        hard[i].x = static_cast<uint16_t>(points[2 * i] + offsetX + 1);
        hard[i].y = static_cast<uint16_t>(points[2 * i + 1] + offsetY - 1);
    }
    const protocol::Block encoded = protocol::EncodeHardPoints(hard);
    std::memcpy(block, encoded.data(), encoded.size());
}

void DefectCorrection::SetFilePath(std::wstring path)
{
    std::lock_guard<std::mutex> lock(m_badPointLock);
    m_filePath = std::move(path);
}

LONG DefectCorrection::LoadBadPointFile()
{
    std::lock_guard<std::mutex> lock(m_badPointLock);
    size_t read = 0;
    const auto status = detail::ReadWholeFile(m_filePath.c_str(), m_BadPoints.data(),
                                              kMaxBadPoints * kBadPointRecordSize,
                                              kBadPointRecordSize, true, &read);
    // A missing or unusable file is not an error: the list is emptied, including records left by
    // an interrupted read, and the result is still 0.
    if (status != detail::ReadStatus::Ok) {
        std::memset(m_BadPoints.data(), 0, m_BadPoints.size() * sizeof(BadPoint));
        m_nBadPointCount = 0;
        return 0;
    }
    m_nBadPointCount = static_cast<int>(read / kBadPointRecordSize);
    return 0;
}

LONG DefectCorrection::PixelCalibration(bool hard, int frameWidth, int frameHeight, int maxWidth,
                                        int maxHeight, int deviceType)
{
    // A run that is still active must finish first; a second start would reset its countdown and
    // list.
    if (m_bPixelCalibration.load() != 0 || m_nCalibrationCountdown.load() != kIdleCountdown) {
        return 10;
    }
    if (!FrameHasFullSize(frameWidth, frameHeight, maxWidth, maxHeight, deviceType)) {
        return 10;
    }
    m_nCalibrationCountdown = kIdleCountdown;
    m_bHardCalibration = hard ? 1 : 0;
    m_nBadPointCount = 0;
    // Set last, so a frame thread that sees the flag finds the mode and countdown ready.
    m_bPixelCalibration = 1;
    return 0;
}

DefectFrameActions DefectCorrection::CorrectBadPixels(BYTE* raw, int width, int height,
                                                      const DefectFrameInfo& info)
{
    DefectFrameActions actions;
    if (raw == nullptr) {
        return actions;
    }
    if (m_bPixelCalibration.load() == 0) {
        std::lock_guard<std::mutex> lock(m_badPointLock);
        const int count = m_nBadPointCount.load();
        if (count > 0 && !info.awbMeasuring) {
            RepairUnlocked(raw, count, width, height, info);
        }
        return actions;
    }
    // Null frames have returned above and do not count. The save is requested at 8, detection
    // follows five frames later at 3, and at 1 the restore is requested and the run ends. This
    // path does no repair, so detection sees the pixels as they came.
    const int countdown = --m_nCalibrationCountdown;
    if (countdown == 8) {
        actions.saveCaptureSettings = true;
    }
    if (countdown == 3) {
        actions.clearAwbRunning = true;
        std::lock_guard<std::mutex> lock(m_badPointLock);
        DetectLocked(raw, width, height, info, actions);
    }
    if (countdown <= 1) {
        actions.restoreCaptureSettings = true;
        m_bPixelCalibration = 0;
        m_nCalibrationCountdown = kIdleCountdown;
    }
    return actions;
}

int DefectCorrection::DetectBadPoints(const BYTE* raw, int width, int height,
                                      const DefectFrameInfo& info)
{
    std::lock_guard<std::mutex> lock(m_badPointLock);
    return DetectUnlocked(raw, width, height, info);
}

int DefectCorrection::DetectUnlocked(const BYTE* raw, int width, int height,
                                     const DefectFrameInfo& info)
{
    if (raw == nullptr || width <= 0 || height <= 5) {
        return 0;
    }
    const bool hard = m_bHardCalibration.load() != 0;
    const int threshold = hard ? m_nHardThreshold.load() : kSoftThreshold;
    int found = 0;
    for (int y = 2; y <= height - 4; ++y) {
        const BYTE* row = raw + static_cast<ptrdiff_t>(y) * width;
        for (int x = 2; x <= width - 4; ++x) {
            const int c = row[x];
            const int gh = std::abs(((row[x - 2] + row[x + 2]) >> 1) - c);
            const int gv = std::abs(((row[x - 2 * width] + row[x + 2 * width]) >> 1) - c);
            // Both directions must differ, so a straight horizontal or vertical edge, which
            // differs in one, is not taken. Neighbours 20 and 24 average 22, so a pixel of 90
            // differs by 68. Points beyond kMaxBadPoints are dropped.
            if (gh >= threshold && gv >= threshold && found < kMaxBadPoints) {
                m_BadPoints[found++] = {static_cast<WORD>(x + info.windowX),
                                        static_cast<WORD>(y + info.windowY)};
            }
        }
        // A hard run leaves the count alone, so its finds do not become points to repair.
        if (!hard) {
            m_nBadPointCount = found;
        }
    }
    return found;
}

void DefectCorrection::DetectLocked(const BYTE* raw, int width, int height,
                                    const DefectFrameInfo& info, DefectFrameActions& actions)
{
    const int found = DetectUnlocked(raw, width, height, info);
    if (m_bHardCalibration.load() != 0) {
        int taken = 0;
        // Takes the first five points in scan order inside a central area, and none unless the
        // sensor is 2048 wide. The request to send is raised even when fewer or none were found.
        for (int i = 0; i < found && taken < kHardPointCount && info.sensorWidth == 2048; ++i) {
            const BadPoint& p = m_BadPoints[i];
            if (300 < p.x && p.x < 1700 && 300 < p.y && p.y < 1100) {
                actions.hardPoints[2 * taken] = static_cast<SHORT>(p.x);
                actions.hardPoints[2 * taken + 1] = static_cast<SHORT>(p.y);
                ++taken;
            }
        }
        actions.sendHardPoints = true;
        m_bHardCalibration = 0;
        return;
    }
    // A small window sees part of the sensor, and its list would replace a fuller file. On a 2048
    // x 1536 sensor the frame must be at least 1638 x 1228.
    const int minWidth = static_cast<int>(0.8 * info.sensorWidth);
    const int minHeight = static_cast<int>(0.8 * info.sensorHeight);
    if (width >= minWidth && height >= minHeight) {
        detail::WriteWholeFile(m_filePath.c_str(), m_BadPoints.data(),
                               static_cast<size_t>(found) * kBadPointRecordSize);
    }
}

void DefectCorrection::CorrectBadPoints(BYTE* raw, int count, int width, int height,
                                        const DefectFrameInfo& info)
{
    std::lock_guard<std::mutex> lock(m_badPointLock);
    RepairUnlocked(raw, count, width, height, info);
}

void DefectCorrection::RepairUnlocked(BYTE* raw, int count, int width, int height,
                                      const DefectFrameInfo& info)
{
    if (raw == nullptr || width <= 0 || height <= 0) {
        return;
    }
    count = std::min(count, kMaxBadPoints);
    for (int i = 0; i < count; ++i) {
        int col = 0;
        int row = 0;
        if (!PointPosition(m_BadPoints[i], width, height, info, &col, &row)) {
            continue;
        }
        // A point in row or column 0 is skipped, and so is one whose same-colour neighbours two
        // samples away would fall outside the frame.
        if (col < 2 || row < 2 || col + 2 >= width || row + 2 >= height) {
            continue;
        }
        BYTE* p = raw + static_cast<ptrdiff_t>(row) * width + col;
        // Mean of the four neighbours, rounded down: 40, 44, 42 and 46 give 172 >> 2 = 43. The
        // repair is in place, so a later point next to a repaired one uses the repaired value.
        p[0] = static_cast<BYTE>((p[-2 * width] + p[2 * width] + p[-2] + p[2]) >> 2);
    }
}

void DefectCorrection::SetHardPoints(const SHORT points[10])
{
    std::lock_guard<std::mutex> lock(m_badPointLock);
    std::memcpy(m_HardPoints, points, sizeof(m_HardPoints));
}

void DefectCorrection::GetHardPoints(SHORT points[10]) const
{
    std::lock_guard<std::mutex> lock(m_badPointLock);
    std::memcpy(points, m_HardPoints, sizeof(m_HardPoints));
}

std::vector<BadPoint> DefectCorrection::Points() const
{
    std::lock_guard<std::mutex> lock(m_badPointLock);
    // Returns a copy, which the caller can read after the lock is released.
    return {m_BadPoints.begin(), m_BadPoints.begin() + m_nBadPointCount.load()};
}

} // namespace pixlynx::pipeline
