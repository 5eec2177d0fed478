// IGigECamera: defective pixels. Detection compares every pixel with its same-colour
// neighbours at distance 2 on the sixth frame after it was armed; the list goes into a file
// per camera type next to the host program (or into the camera), and every later frame has
// its listed pixels replaced by the mean of those neighbours.
//
// List entries are sensor coordinates (the window offsets added), {u16 x, u16 y},
// little-endian in the file. Correction never reaches outside the frame: a position within 2
// pixels of the border is skipped, whatever the list holds.
#include "IGigECamera.h"

#include "core/Paths.h"
#include "core/StringConv.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace netlynx {

namespace {

constexpr DWORD kRegBadPixels = 0xF0007000;
constexpr int kIdleCountdown = 9;
constexpr int kDetectAt = 3;
constexpr int kUploadEntries = 16;
constexpr int kNeighbour = 2;

BadPixel* Entries(FrameBuffer& list)
{
    return reinterpret_cast<BadPixel*>(list.Data());
}

} // namespace

int IGigECamera::SetBadFrameABS(int value)
{
    m_badPixelThreshold = value;
    return kOk;
}

int IGigECamera::PixelCalibration()
{
    if (m_badPixelCountdown != kIdleCountdown || m_badPixelArmed) {
        return kNotSupported;
    }
    m_badPixelCount = 0;
    m_badPixelIntoCamera = false;
    m_badPixelArmed = true;
    return kOk;
}

int IGigECamera::PixelCalibrationHard()
{
    if (m_badPixelCountdown != kIdleCountdown || m_badPixelArmed) {
        return kNotSupported;
    }
    m_badPixelCount = 0;
    m_badPixelIntoCamera = true;
    m_badPixelArmed = true;
    return kOk;
}

std::wstring IGigECamera::BadPixelFileName() const
{
    wchar_t name[64];
    std::swprintf(name, 64, L"%d_%ls", static_cast<int>(m_typeId), L"BadPntFile.bpt");
    return platform::core::ProgramFolder() + name;
}

// Reads the camera type's list, in whole entries and never more than the list holds; a missing
// file leaves the list empty.
int IGigECamera::LoadBadPixelFile()
{
    m_badPixelCount = 0;
    if (!m_badPixels.Ensure(sizeof(BadPixel) * kMaxBadPixels)) {
        return kOk;
    }
    std::FILE* file = std::fopen(platform::core::WideToUtf8(BadPixelFileName()).c_str(), "rb");
    if (file == nullptr) {
        return kOk;
    }
    const size_t entries = std::fread(m_badPixels.Data(), sizeof(BadPixel), kMaxBadPixels, file);
    std::fclose(file);
    BadPixel* list = Entries(m_badPixels);
    for (size_t i = 0; i < entries; ++i) {
        const BYTE* bytes = reinterpret_cast<const BYTE*>(&list[i]);
        list[i] = BadPixel{static_cast<WORD>(bytes[0] | bytes[1] << 8),
                           static_cast<WORD>(bytes[2] | bytes[3] << 8)};
    }
    m_badPixelCount = static_cast<int>(entries);
    return kOk;
}

void IGigECamera::BadPixelHook(BYTE* raw, int width, int height)
{
    if (m_badPixelArmed) {
        const int countdown = --m_badPixelCountdown;
        if (countdown == kDetectAt) {
            DetectBadPixels(raw, width, height);
        } else if (countdown <= 1) {
            m_badPixelArmed = false;
            m_badPixelCountdown = kIdleCountdown;
        }
        return;
    }
    if (m_badPixelCount > 0) {
        CorrectBadPixels(raw, width, height);
    }
}

void IGigECamera::DetectBadPixels(const BYTE* raw, int width, int height)
{
    if (!m_badPixels.Ensure(sizeof(BadPixel) * kMaxBadPixels)) {
        return;
    }
    BadPixel* list = Entries(m_badPixels);
    const int threshold = m_badPixelThreshold;
    int count = m_badPixelCount;
    for (int y = kNeighbour; y < height - 3; ++y) {
        const BYTE* row = raw + static_cast<size_t>(y) * width;
        for (int x = kNeighbour; x < width - 3 && count < kMaxBadPixels; ++x) {
            const int p = row[x];
            const int across = (row[x - kNeighbour] + row[x + kNeighbour]) / 2;
            const int down = (row[x - kNeighbour * width] + row[x + kNeighbour * width]) / 2;
            if (std::abs(p - across) >= threshold && std::abs(p - down) >= threshold) {
                list[count++] = BadPixel{static_cast<WORD>(x + m_horizontalOffset),
                                         static_cast<WORD>(y + m_verticalOffset)};
            }
        }
    }
    m_badPixelCount = count;
    if (m_badPixelIntoCamera) {
        UploadBadPixels();
        m_badPixelIntoCamera = false;
    } else if (width >= static_cast<int>(0.8 * m_maxWidth) &&
               height >= static_cast<int>(0.8 * m_maxHeight)) {
        WriteBadPixelFile();
    }
}

// The first 16 entries as words (x * 65536 + y), zeros where the list is shorter: entry 15
// alone first, then all 16 in one request.
void IGigECamera::UploadBadPixels()
{
    if (m_adapter == nullptr) {
        return;
    }
    const BadPixel* list = Entries(m_badPixels);
    const int count = m_badPixelCount;
    DWORD addresses[kUploadEntries];
    DWORD values[kUploadEntries];
    for (int i = 0; i < kUploadEntries; ++i) {
        addresses[i] = kRegBadPixels;
        values[i] = i < count ? static_cast<DWORD>(list[i].x) << 16 | list[i].y : 0;
    }
    WriteReg(kRegBadPixels, values[kUploadEntries - 1]);
    WriteRegs(addresses, values, kUploadEntries);
}

void IGigECamera::WriteBadPixelFile() const
{
    std::FILE* file = std::fopen(platform::core::WideToUtf8(BadPixelFileName()).c_str(), "wb");
    if (file == nullptr) {
        return;
    }
    const BadPixel* list = reinterpret_cast<const BadPixel*>(m_badPixels.Data());
    for (int i = 0; i < m_badPixelCount; ++i) {
        const BYTE bytes[4] = {static_cast<BYTE>(list[i].x), static_cast<BYTE>(list[i].x >> 8),
                               static_cast<BYTE>(list[i].y), static_cast<BYTE>(list[i].y >> 8)};
        std::fwrite(bytes, 1, sizeof(bytes), file);
    }
    std::fclose(file);
}

namespace {

// Where a listed sensor position lies in the frame; false when it lies in none.
bool FramePosition(const BadPixel& entry, int zoom, int width, int height, int maxWidth,
                   int maxHeight, int ho, int vo, int* x, int* y)
{
    const int sx = entry.x;
    const int sy = entry.y;
    if (zoom == 1 && width <= maxWidth / 2 && height <= maxHeight / 2) {
        if (!(ho < sx && sx < ho + 2 * width && sx % 4 >= 2) ||
            !(vo < sy && sy < vo + 2 * height && sy % 4 <= 1)) {
            return false;
        }
        *x = sx / 4 * 2 + sx % 2;
        *y = sy / 4 * 2 + sy % 4;
        return true;
    }
    if (zoom == 2 && width <= maxWidth / 4 && height <= maxHeight / 4) {
        if (!(ho < sx && sx < ho + 4 * width && sx % 4 >= 2) ||
            !(vo < sy && sy < vo + 4 * height && sy % 4 <= 1)) {
            return false;
        }
        *x = sx / 4 * 4 + sx % 2;
        *y = sy / 4 * 4 + sy % 4;
        return true;
    }
    if (!(ho + 2 < sx && sx < ho + width - 2) || !(vo + 2 < sy && sy < vo + height - 2)) {
        return false;
    }
    *x = sx - (ho & ~1);
    *y = sy - (vo & ~1);
    return true;
}

} // namespace

void IGigECamera::CorrectBadPixels(BYTE* raw, int width, int height)
{
    const BadPixel* list = Entries(m_badPixels);
    const int count = std::min<int>(m_badPixelCount, m_badPixels ? kMaxBadPixels : 0);
    for (int i = 0; i < count; ++i) {
        int x = 0;
        int y = 0;
        if (!FramePosition(list[i], m_zoomMode, width, height, m_maxWidth, m_maxHeight,
                           m_horizontalOffset, m_verticalOffset, &x, &y) ||
            x < kNeighbour || y < kNeighbour || x >= width - kNeighbour ||
            y >= height - kNeighbour) {
            continue;
        }
        BYTE* p = raw + static_cast<size_t>(y) * width + x;
        *p = static_cast<BYTE>(
            (p[-kNeighbour] + p[kNeighbour] + p[-kNeighbour * width] + p[kNeighbour * width]) / 4);
    }
}

} // namespace netlynx
