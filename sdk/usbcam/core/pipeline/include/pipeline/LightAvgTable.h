// The flat-field ("LightAvg") table: a signed 16-bit gain with 6 fraction bits (64 is 1.0) for
// every raw pixel, computed from a frame of an even white target and kept in a ".lvf" file.
//
// File layout (no header): the first (maximum height + 2) x maximum width x 3 bytes of the table,
// that is little-endian signed 16-bit gains in raw pixel order (row length = the frame width at
// calibration) followed by the rest of the table. Entries never computed hold 64. A file of any
// other size is refused.
#pragma once

#include "win32/types.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace pixlynx::pipeline {

constexpr SHORT kNeutralGain = 64;

// Computes the gains of a width x height frame into table (at least width x height entries):
// over the central half of the frame, the means of the samples at (x, y), below it and below and
// to the right of it in every 2x2 cell give the target T = ((6 below + 3 at + below-right) / 10)
// x 64, and every pixel's gain becomes T / v, or T when v is 0. false (table unchanged) when the
// central half holds no cell.
bool CalibrateLightAvg(int width, int height, const BYTE* raw, SHORT* table);

// min(255, (v x gain) >> 6) for every sample, no lower than 0; vectorised when enabled.
void ApplyLightAvg(int width, int height, BYTE* raw, const SHORT* table);
// One row of count samples with its gains.
void ApplyLightAvgRow(BYTE* row, const SHORT* gains, int count);
// The whole frame row by row through ApplyLightAvgRow; the same result as ApplyLightAvg.
void ApplyLightAvgFrame(int width, int height, BYTE* raw, const SHORT* table);

// Reads a flat-field file of exactly bytes bytes over the start of table (entries gains): false,
// with the table unchanged, when the file is missing, has another size, cannot be read or would
// not fit the table.
bool ReadLightAvgFile(const wchar_t* path, SHORT* table, size_t entries, size_t bytes);

// The flat-field state of one device object. The exports run on the host's thread and the
// corrections on the thread that runs the pipeline; the table lock keeps loads, saves,
// calibrations and corrections apart. Thread-safe.
class LightAvgTable {
public:
    // The table holds (maximum height + 2) x maximum width x 3 entries; it is allocated later.
    void SetMaximumSize(int maxWidth, int maxHeight);
    // The device type's flat-field file, loaded once and written by a calibration.
    void SetDefaultFile(std::wstring path);
    // The files hold bytesPerPixel x (maximum height + 2) x maximum width bytes of the table (3
    // unless a model's file is larger, at most the table's 6); set before the first load.
    void SetFileBytesPerPixel(int bytesPerPixel);

    // Done once: allocates the table (19 when that fails), sets every entry to 64 and reads the
    // default file into it when it has the layout's size; 0.
    LONG LoadLightAvgTable();
    // QM_ResetLightAvgTable: loads the table once, then asks the next frame to calibrate.
    LONG ResetLightAvgTable();
    // QM_EnableLightAvg: loads the table once, then stores the flag.
    LONG EnableLightAvg(BOOL flag);
    // QM_SaveLightAVGTable: writes the layout to the file; 0.
    LONG SaveLightAVGTable(const wchar_t* path);
    // QM_LoadLightAVGTable: reads an existing file of the layout's size, allocating the table when
    // missing; a file that cannot be opened or has another size resets an existing table to 64.
    // 0; accepted (optional) tells whether the file's gains were taken.
    LONG LoadLightAVGTable(const wchar_t* path, bool* accepted = nullptr);
    // Every entry back to 64 (the frame geometry changed), when the table exists.
    void ResetToNeutral();

    // The calibration of the pipeline: clears the request, computes the gains of the frame and
    // writes the default file. Nothing when the table is missing or smaller than the frame.
    void CalibrateLightAvg(int width, int height, const BYTE* raw);
    // The calibration over the frame rows top to bottom (exclusive) only: clears the request;
    // in the band's 2x2 cells (counted from 0) the means at, below and below-right give the
    // target as CalibrateLightAvg does; the whole table back to 64, then every pixel of the band
    // rows gets target / v (v = 0 counts as 1); the default file written to a temporary file
    // and renamed into place. Nothing else when the band holds no cell or the table is missing
    // or smaller than the frame.
    void CalibrateBand(int width, int height, const BYTE* raw, int top, int bottom);
    // The calibration of a YUV 4:2:2 frame (two bytes a pixel, luma first): clears the request;
    // every luma entry gets m x 64 / Y (Y 0 counts as 1), m the mean luma of the frame's centre
    // half, every chroma entry 64; the default file written. Nothing else when the table is
    // missing or smaller than the frame.
    void CalibrateLuma(int width, int height, const BYTE* yuv);
    // A model's own calibration: clears the request; when the table holds at least entries
    // gains, compute fills them and, when it answers true, the default file is written.
    void CalibrateWith(size_t entries, const std::function<bool(SHORT*)>& compute);
    // The correction of GetFrame and of the display step; nothing when the table is missing or
    // smaller than the frame.
    void ApplyLightAvg(int width, int height, BYTE* raw);
    void ApplyLightAvgFrame(int width, int height, BYTE* raw);

    bool CalibrationRequested() const { return m_bLightAvgCalibrate.load() != 0; }
    bool Enabled() const { return m_bLightAvg.load() != 0; }
    // A copy of the table, for tests and diagnostics.
    std::vector<SHORT> Snapshot() const;

private:
    LONG LoadOnceLocked();
    // The file holds the table's first bytes: bytes per pixel for every pixel of the layout (as
    // many bytes as the table has entries unless a model says otherwise).
    size_t FileBytes() const { return m_entries / kEntriesPerPixel * m_fileBytesPerPixel; }

    static constexpr size_t kEntriesPerPixel = 3;

    mutable std::mutex m_lock;
    std::atomic<BOOL> m_bLightAvg{FALSE};
    std::atomic<BOOL> m_bLightAvgCalibrate{FALSE};
    bool m_bLightAvgLoaded = false;
    size_t m_entries = 0;
    size_t m_fileBytesPerPixel = kEntriesPerPixel;
    std::wstring m_defaultFile;
    std::vector<SHORT> m_pLightAvgTable;
};

} // namespace pixlynx::pipeline
