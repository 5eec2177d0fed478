// The flat-field table.
#include "pipeline/LightAvgTable.h"

#include "FileIo.h"
#include "pipeline/PixelPaths.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Evens out uneven lighting by multiplying each raw sample with its own gain, a signed fixed-point
// number with 6 fraction bits, so 64 leaves a sample as it is. Calibration derives a target level
// from 2x2 cells of a frame and divides it by each sample; the result is kept in the table and
// written to the default file. The class guards the table, its size and its flags with one mutex.
// SetMaximumSize fixes the entry count, and a load must then allocate the table before calibrating
// or applying has any effect.
static_assert(std::endian::native == std::endian::little,
              "the flat-field file holds the table's little-endian bytes");

namespace pixlynx::pipeline {
namespace {

BYTE ApplyGain(int v, int gain)
{
    // Gains are signed: 200 x 96 >> 6 is 300 and clamps to 255, while a negative gain gives 0.
    return static_cast<BYTE>(std::clamp((v * gain) >> 6, 0, 255));
}

#if defined(__SSE2__)
// Eight samples per step through exact 32-bit products; the saturating packs give the clamp.
int ApplyRowSse2(BYTE* row, const SHORT* gains, int count)
{
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m128i v =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x)), zero);
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(gains + x));
        // The low and high halves of the signed 16-bit products are interleaved below into full
        // 32-bit products, so large gains do not wrap.
        const __m128i lo = _mm_mullo_epi16(v, g);
        const __m128i hi = _mm_mulhi_epi16(v, g);
        const __m128i p0 = _mm_srai_epi32(_mm_unpacklo_epi16(lo, hi), 6);
        const __m128i p1 = _mm_srai_epi32(_mm_unpackhi_epi16(lo, hi), 6);
        const __m128i words = _mm_packs_epi32(p0, p1);
        // Stores just the low 8 bytes, so samples past this step stay untouched.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(words, words));
    }
    // Returns the count of samples done, a multiple of 8; the caller handles the rest.
    return x;
}
#endif

// The flat-field target of the 2x2 cells whose top-left samples lie in rows first..rowEnd and
// columns left..columnEnd (exclusive ends) and whose other samples lie above row rows and inside
// the width: ((6 below + 3 at + below-right) / 10) x 64 from the low bytes of the means; 0
// cells when none lies there.
struct CellTarget {
    long long cells = 0;
    int target = 0;
};

CellTarget TargetOfCells(const BYTE* raw, int width, int rows, int first, int rowEnd, int left,
                         int columnEnd)
{
    long long at = 0;
    long long below = 0;
    long long belowRight = 0;
    CellTarget result; // cells count from 0, so that a uniform frame gets unity gains
    // The step of 2 keeps the parity of first and left, which decides which site of the raw
    // pattern each of the three sums collects. The second test keeps the read of the row below
    // inside the frame.
    for (int y = first; y < rowEnd && y + 1 < rows; y += 2) {
        for (int x = left; x < columnEnd && x + 1 < width; x += 2) {
            const BYTE* p = raw + static_cast<ptrdiff_t>(y) * width + x;
            at += p[0];
            below += p[width];
            belowRight += p[width + 1];
            ++result.cells;
        }
    }
    if (result.cells > 0) {
        const auto mean = [&](long long sum) {
            return static_cast<int>(sum / result.cells & 0xFF);
        };
        // Dividing before the multiplication makes the target a multiple of 64, at most 255 x 64 =
        // 16320, which fits a SHORT. A uniform frame of 100 gives 1000 / 10 x 64 = 6400, and 6400
        // / 100 is the unity gain 64.
        result.target = (6 * mean(below) + 3 * mean(at) + mean(belowRight)) / 10 * 64;
    }
    return result;
}

bool FitsTable(int width, int height, size_t entries)
{
    // The sign tests come first, as a negative size would turn into a huge unsigned one.
    return width > 0 && height > 0 && static_cast<size_t>(width) * height <= entries;
}

} // namespace

bool CalibrateLightAvg(int width, int height, const BYTE* raw, SHORT* table)
{
    if (raw == nullptr || table == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    // The target comes from the central half of the frame in each direction, though gains are then
    // computed for the whole frame. A frame too small to hold a cell there fails before the table
    // is touched.
    const CellTarget cells = TargetOfCells(raw, width, height, height / 4, height - height / 4,
                                           width / 4, width - width / 4);
    if (cells.cells == 0) {
        return false;
    }
    const int target = cells.target;
    const size_t samples = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < samples; ++i) {
        // With a target of 6400 a sample of 50 gets 128, which doubles it. A zero sample takes the
        // target itself, the same as dividing by 1.
        table[i] = static_cast<SHORT>(raw[i] == 0 ? target : target / raw[i]);
    }
    return true;
}

void ApplyLightAvgRow(BYTE* row, const SHORT* gains, int count)
{
    int x = 0;
#if defined(__SSE2__)
    // Vector support is checked at run time; the scalar loop below finishes the row, or does all
    // of it when x is still 0.
    if (UseSse2()) {
        x = ApplyRowSse2(row, gains, count);
    }
#endif
    for (; x < count; ++x) {
        row[x] = ApplyGain(row[x], gains[x]);
    }
}

void ApplyLightAvg(int width, int height, BYTE* raw, const SHORT* table)
{
    if (raw == nullptr || table == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const size_t samples = static_cast<size_t>(width) * height;
    size_t i = 0;
    // Chunks of at most 2^20 samples keep the counts within int.
    while (i < samples) {
        const int count = static_cast<int>(std::min<size_t>(samples - i, 1u << 20));
        ApplyLightAvgRow(raw + i, table + i, count);
        i += static_cast<size_t>(count);
    }
}

void ApplyLightAvgFrame(int width, int height, BYTE* raw, const SHORT* table)
{
    if (raw == nullptr || table == nullptr || width <= 0) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        const size_t offset = static_cast<size_t>(y) * width;
        ApplyLightAvgRow(raw + offset, table + offset, width);
    }
}

void LightAvgTable::SetMaximumSize(int maxWidth, int maxHeight)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Room for two extra rows and three entries per pixel: 640 x 480 gives 482 x 640 x 3 = 925440
    // entries.
    m_entries = static_cast<size_t>(std::max(0, maxHeight + 2)) * std::max(0, maxWidth) * 3;
    m_pLightAvgTable.clear();
    m_pLightAvgTable.shrink_to_fit();
    // With the table freed and the flag cleared, the next LoadOnceLocked allocates at the new
    // size. Until a table is loaded, FitsTable rejects any frame.
    m_bLightAvgLoaded = false;
}

void LightAvgTable::SetDefaultFile(std::wstring path)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_defaultFile = std::move(path);
}

void LightAvgTable::SetFileBytesPerPixel(int bytesPerPixel)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The range runs from one byte to the full size of a pixel's entries.
    m_fileBytesPerPixel = static_cast<size_t>(
        std::clamp(bytesPerPixel, 1, static_cast<int>(kEntriesPerPixel * sizeof(SHORT))));
}

bool ReadLightAvgFile(const wchar_t* path, SHORT* table, size_t entries, size_t bytes)
{
    if (path == nullptr || table == nullptr || bytes == 0 || bytes > entries * sizeof(SHORT)) {
        return false;
    }
    // Reading into a separate buffer leaves the caller's table unchanged if the file is missing,
    // unreadable or of the wrong length.
    std::vector<BYTE> incoming;
    try {
        incoming.resize(bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    size_t read = 0;
    const auto status = detail::ReadWholeFile(path, incoming.data(), bytes, bytes, false, &read);
    if (status != detail::ReadStatus::Ok || read != bytes) {
        return false;
    }
    std::memcpy(table, incoming.data(), bytes);
    return true;
}

// The caller must hold m_lock. Loads at most once per SetMaximumSize; a failed allocation returns
// 19 and leaves the flag clear, so a later call tries again.
LONG LightAvgTable::LoadOnceLocked()
{
    if (m_bLightAvgLoaded) {
        return 0;
    }
    try {
        m_pLightAvgTable.assign(m_entries, kNeutralGain);
    } catch (const std::bad_alloc&) {
        m_pLightAvgTable.clear();
        return 19;
    }
    // Set before the read, so a missing default file counts as loaded with neutral gains and is
    // not looked for on each call.
    m_bLightAvgLoaded = true;
    size_t read = 0;
    const auto status = detail::ReadWholeFile(m_defaultFile.c_str(), m_pLightAvgTable.data(),
                                              FileBytes(), FileBytes(), false, &read);
    if (status != detail::ReadStatus::Ok || read != FileBytes()) {
        // A failed or short read may have overwritten part of the table, so all of it is made
        // neutral again.
        std::fill(m_pLightAvgTable.begin(), m_pLightAvgTable.end(), kNeutralGain);
    }
    return 0;
}

LONG LightAvgTable::LoadLightAvgTable()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return LoadOnceLocked();
}

LONG LightAvgTable::ResetLightAvgTable()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (LoadOnceLocked() == 0) {
        // Only requests a calibration; the calibrating methods clear the flag when they run. The
        // return value is 0 even if the load failed and nothing was requested.
        m_bLightAvgCalibrate = TRUE;
    }
    return 0;
}

LONG LightAvgTable::EnableLightAvg(BOOL flag)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (LoadOnceLocked() == 0) {
        m_bLightAvg = flag;
    }
    return 0;
}

LONG LightAvgTable::SaveLightAVGTable(const wchar_t* path)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A table that was never allocated differs in size from m_entries and is not written. The
    // outcome of the write is not reported.
    if (path != nullptr && m_pLightAvgTable.size() == m_entries) {
        detail::WriteWholeFile(path, m_pLightAvgTable.data(), FileBytes());
    }
    return 0;
}

LONG LightAvgTable::LoadLightAVGTable(const wchar_t* path, bool* accepted)
{
    if (accepted != nullptr) {
        *accepted = false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<SHORT> incoming;
    try {
        // A full-size neutral buffer, so that it can become the table itself if none is allocated
        // yet, with neutral gains after the file's bytes.
        incoming.assign(m_entries, kNeutralGain);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    size_t read = 0;
    const auto status = path == nullptr ? detail::ReadStatus::Missing
                                        : detail::ReadWholeFile(path, incoming.data(), FileBytes(),
                                                                FileBytes(), false, &read);
    if (status == detail::ReadStatus::Ok && read == FileBytes()) {
        if (m_pLightAvgTable.size() == m_entries) {
            // The entries past the file's bytes keep their values, as a read into the table would.
            std::memcpy(m_pLightAvgTable.data(), incoming.data(), FileBytes());
        } else {
            m_pLightAvgTable = std::move(incoming);
        }
        if (accepted != nullptr) {
            *accepted = true;
        }
        return 0;
    }
    // A file that cannot be used resets the gains to neutral rather than keeping the old ones;
    // accepted stays false, and that is how a caller can tell, since the return value is 0 either
    // way.
    std::fill(m_pLightAvgTable.begin(), m_pLightAvgTable.end(), kNeutralGain);
    return 0;
}

void LightAvgTable::ResetToNeutral()
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::fill(m_pLightAvgTable.begin(), m_pLightAvgTable.end(), kNeutralGain);
}

void LightAvgTable::CalibrateBand(int width, int height, const BYTE* raw, int top, int bottom)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The request is cleared before the checks, so a frame that cannot be used still consumes it.
    m_bLightAvgCalibrate = FALSE;
    if (raw == nullptr || !FitsTable(width, height, m_pLightAvgTable.size())) {
        return;
    }
    const int first = std::max(top, 0);
    const int end = std::min(bottom, height);
    // Passing end as the row limit keeps the cells wholly inside the band, so the row below it is
    // never sampled.
    const CellTarget cells = TargetOfCells(raw, width, end, first, end, 0, width);
    if (cells.cells == 0) {
        return;
    }
    const int target = cells.target;
    // Rows outside the band get neutral gains. This comes after the cell check, so a band without
    // cells leaves the old table in place.
    std::fill(m_pLightAvgTable.begin(), m_pLightAvgTable.end(), kNeutralGain);
    const size_t from = static_cast<size_t>(first) * width;
    const size_t to = static_cast<size_t>(end) * width;
    for (size_t i = from; i < to; ++i) {
        m_pLightAvgTable[i] = static_cast<SHORT>(target / std::max<int>(raw[i], 1));
    }
    detail::ReplaceWholeFile(m_defaultFile.c_str(), m_pLightAvgTable.data(), FileBytes());
}

void LightAvgTable::CalibrateLightAvg(int width, int height, const BYTE* raw)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bLightAvgCalibrate = FALSE;
    if (!FitsTable(width, height, m_pLightAvgTable.size())) {
        return;
    }
    // The qualified name reaches the free function, which the member of the same name hides. It
    // also rejects a null frame, and then no file is written.
    if (pipeline::CalibrateLightAvg(width, height, raw, m_pLightAvgTable.data())) {
        detail::WriteWholeFile(m_defaultFile.c_str(), m_pLightAvgTable.data(), FileBytes());
    }
}

void LightAvgTable::CalibrateWith(size_t entries, const std::function<bool(SHORT*)>& compute)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bLightAvgCalibrate = FALSE;
    if (entries == 0 || entries > m_pLightAvgTable.size()) {
        return;
    }
    // compute runs with m_lock held, so it must not call back into this object: the mutex is not
    // recursive. It may write up to entries gains, and returning false skips the file.
    if (compute(m_pLightAvgTable.data())) {
        detail::WriteWholeFile(m_defaultFile.c_str(), m_pLightAvgTable.data(), FileBytes());
    }
}

void LightAvgTable::CalibrateLuma(int width, int height, const BYTE* yuv)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bLightAvgCalibrate = FALSE;
    // A pixel takes two bytes here, and each byte has its own gain, so the table must hold 2 x
    // width entries per row.
    if (yuv == nullptr || width <= 0 || !FitsTable(2 * width, height, m_pLightAvgTable.size())) {
        return;
    }
    const size_t rowBytes = 2 * static_cast<size_t>(width);
    unsigned long long sum = 0;
    unsigned long long count = 0;
    for (int y = height / 4; y < 3 * height / 4; ++y) {
        for (int x = width / 4; x < 3 * width / 4; ++x) {
            // Averages the even bytes over the middle half of the frame in each direction.
            sum += yuv[rowBytes * static_cast<size_t>(y) + 2 * static_cast<size_t>(x)];
            ++count;
        }
    }
    const long long mean = count == 0 ? 0 : static_cast<long long>(sum / count);
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < pixels; ++i) {
        // A byte at half the mean gets twice the neutral gain; the odd byte of each pair stays
        // neutral, so only even bytes are corrected. A zero byte is treated as 1 to avoid dividing
        // by zero.
        m_pLightAvgTable[2 * i] =
            static_cast<SHORT>(mean * kNeutralGain / std::max<int>(yuv[2 * i], 1));
        m_pLightAvgTable[2 * i + 1] = kNeutralGain;
    }
    detail::WriteWholeFile(m_defaultFile.c_str(), m_pLightAvgTable.data(), FileBytes());
}

void LightAvgTable::ApplyLightAvg(int width, int height, BYTE* raw)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A frame larger than the table passes through unchanged. The lock is held for the whole
    // frame, so the gains cannot change halfway through it.
    if (FitsTable(width, height, m_pLightAvgTable.size())) {
        pipeline::ApplyLightAvg(width, height, raw, m_pLightAvgTable.data());
    }
}

void LightAvgTable::ApplyLightAvgFrame(int width, int height, BYTE* raw)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (FitsTable(width, height, m_pLightAvgTable.size())) {
        pipeline::ApplyLightAvgFrame(width, height, raw, m_pLightAvgTable.data());
    }
}

std::vector<SHORT> LightAvgTable::Snapshot() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Returns a copy made under the lock, which stays valid when the table is later changed.
    return m_pLightAvgTable;
}

} // namespace pixlynx::pipeline
