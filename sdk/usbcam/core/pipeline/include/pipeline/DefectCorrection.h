// Pixel defects: the bad-point list found in a calibration frame, kept in a ".bpt" file and
// repaired in every frame, and the "hard" calibration that sends five defect positions to the
// camera itself.
//
// Bad-point file layout (no header, no count): records of 4 bytes, little-endian unsigned 16-bit
// x then y in sensor coordinates, in the order found (row by row, left to right). A file larger
// than the list (100000 records) or not a whole number of records is refused.
#pragma once

#include "win32/types.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace pixlynx::pipeline {

constexpr int kMaxBadPoints = 100000;
constexpr size_t kBadPointRecordSize = 4;
constexpr int kIdleCountdown = 9;
constexpr int kSoftThreshold = 20;

struct BadPoint {
    WORD x;
    WORD y;
};
static_assert(sizeof(BadPoint) == kBadPointRecordSize);

// What the correction needs of the capture settings of the frame.
struct DefectFrameInfo {
    int windowX = 0;     // x offset of the capture settings
    int windowY = 0;     // y offset
    bool binned = false; // flags bit 0 set and the frame at most half the sensor both ways
    int sensorWidth = 0; // maximum size
    int sensorHeight = 0;
    bool awbMeasuring = false; // white balance is measuring
};

// What the device object must do after a frame of a calibration.
struct DefectFrameActions {
    bool saveCaptureSettings = false;    // save exposure, size and offsets; set the calibration
                                         // exposure, the sensor maximum and offsets 0
    bool clearAwbRunning = false;        // the detection frame clears the white-balance flag
    bool restoreCaptureSettings = false; // the calibration ended
    bool sendHardPoints = false;         // LoadBadPointsToCamera with hardPoints
    SHORT hardPoints[10] = {};
};

// Builds the 64-byte command block that sends five defect positions to the camera: zero-filled,
// byte 0 is 13 and bytes 1 to 20 hold the pairs x + offsetX + 1 and y + offsetY - 1 as
// little-endian 16-bit values.
void BuildBadPointCommand(const SHORT points[10], int offsetX, int offsetY, BYTE block[64]);

// The defect state of one device object. The exports run on the host's thread and the frame
// steps on the thread that runs the pipeline; the bad-point lock guards the list. Thread-safe.
class DefectCorrection {
public:
    // The device type's bad-point file, loaded when the camera is prepared and written by a
    // soft calibration.
    void SetFilePath(std::wstring path);

    // Loads the list from the file: the count is bytes read / 4; a missing or refused file leaves
    // an empty list. 0.
    LONG LoadBadPointFile();

    // QM_PixelCalibration (hard false) and QM_PixelCalibrationHard (hard true): 10 while a
    // calibration runs or unless the frame has the full sensor size (device type 46 also accepts
    // width 2560 at full height); else starts the countdown and empties the list, 0.
    LONG PixelCalibration(bool hard, int frameWidth, int frameHeight, int maxWidth, int maxHeight,
                          int deviceType);

    // The frame step: repairs the listed points when no calibration runs, the list is not empty
    // and no white balance is measuring; during a calibration counts the frame down, detects on
    // the sixth frame and ends on the eighth, and reports what the device object must do.
    DefectFrameActions CorrectBadPixels(BYTE* raw, int width, int height,
                                        const DefectFrameInfo& info);

    // Appends every sample at columns 2..w-4 and rows 2..h-4 whose horizontal and vertical
    // same-colour gradients both reach the threshold; returns the number found.
    int DetectBadPoints(const BYTE* raw, int width, int height, const DefectFrameInfo& info);

    // Replaces each of the first count listed points inside the frame by the mean of its four
    // same-colour neighbours, skipping points whose neighbours would lie outside the frame.
    void CorrectBadPoints(BYTE* raw, int count, int width, int height, const DefectFrameInfo& info);

    // The five points last sent to the camera (x, y pairs), as QM_GetBadPnt copies them.
    void SetHardPoints(const SHORT points[10]);
    void GetHardPoints(SHORT points[10]) const;

    int BadPointCount() const { return m_nBadPointCount.load(); }
    std::vector<BadPoint> Points() const;
    bool CalibrationRunning() const { return m_bPixelCalibration.load() != 0; }
    int Countdown() const { return m_nCalibrationCountdown.load(); }
    void SetHardThreshold(int threshold) { m_nHardThreshold = threshold; }
    int HardThreshold() const { return m_nHardThreshold; }

private:
    // These three expect the bad-point lock to be held.
    void DetectLocked(const BYTE* raw, int width, int height, const DefectFrameInfo& info,
                      DefectFrameActions& actions);
    int DetectUnlocked(const BYTE* raw, int width, int height, const DefectFrameInfo& info);
    void RepairUnlocked(BYTE* raw, int count, int width, int height, const DefectFrameInfo& info);

    mutable std::mutex m_badPointLock;
    std::wstring m_filePath;
    std::vector<BadPoint> m_BadPoints = std::vector<BadPoint>(kMaxBadPoints);
    std::atomic<int> m_nBadPointCount{0};
    std::atomic<int> m_bPixelCalibration{0};
    std::atomic<int> m_nCalibrationCountdown{kIdleCountdown};
    std::atomic<int> m_bHardCalibration{0};
    std::atomic<int> m_nHardThreshold{50};
    SHORT m_HardPoints[10] = {};
};

} // namespace pixlynx::pipeline
