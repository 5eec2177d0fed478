// IGigECamera: the display (DrawDib into the host's window), the colour mode and the crop
// region. The window, its DC and the bitmap header change only while the camera does not
// stream; the read thread draws with them.
#include "IGigECamera.h"

#include "win32/paint.h"
#include "win32/sync.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace netlynx {

namespace {

constexpr size_t kPaletteEntries = 256;
// The header, the grey palette and one spare entry.
constexpr size_t kBitmapHeaderBytes = 1068;
static_assert(kBitmapHeaderBytes >= sizeof(BITMAPINFOHEADER) + kPaletteEntries * sizeof(RGBQUAD));

} // namespace

const BITMAPINFOHEADER* IGigECamera::BitmapHeader() const
{
    return reinterpret_cast<const BITMAPINFOHEADER*>(m_bitmapHeader.get());
}

// The frame event, the bitmap header with its grey palette and, with a window, DrawDib and
// the window's DC. Without a window nothing is drawn; frames still reach the callbacks.
int IGigECamera::SetupDisplay(HWND window)
{
    m_rawFrameBytes = m_rawWidth * m_rawHeight;
    if (m_frameEvent == nullptr) {
        wchar_t name[64];
        std::swprintf(name, 64, L"Local\\QMGigECamera_%d", m_index);
        m_frameEvent = CreateEventW(nullptr, FALSE, FALSE, name);
    }
    m_bitmapHeader = std::make_unique<BYTE[]>(kBitmapHeaderBytes);
    auto* palette = reinterpret_cast<RGBQUAD*>(m_bitmapHeader.get() + sizeof(BITMAPINFOHEADER));
    for (size_t i = 0; i < kPaletteEntries; ++i) {
        const BYTE level = static_cast<BYTE>(i);
        palette[i] = RGBQUAD{level, level, level, level};
    }
    ResizeDisplay(m_outputWidth, m_outputHeight, m_outputBits, window);
    SetVideoWindowPos(0, 0, m_outputWidth, m_outputHeight);
    m_live = false;
    return kOk;
}

void IGigECamera::FillBitmapHeader(int width, int height, int bits)
{
    if (!m_bitmapHeader) {
        return;
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(height) * ((width * bits / 8 + 3) & ~3);
    header.biClrUsed = bits == 8 ? kPaletteEntries : 0;
    header.biClrImportant = header.biClrUsed;
    std::memcpy(m_bitmapHeader.get(), &header, sizeof(header));
}

void IGigECamera::ReleaseWindowDc()
{
    if (m_display.dc != nullptr) {
        ReleaseDC(m_display.window, m_display.dc);
        m_display.dc = nullptr;
    }
}

void IGigECamera::BindWindow(HWND window)
{
    ReleaseWindowDc();
    m_display.window = window;
    m_display.dc = GetDC(window);
    if (m_display.dc != nullptr) {
        SetBkMode(m_display.dc, TRANSPARENT);
        SetStretchBltMode(m_display.dc, COLORONCOLOR);
    }
    if (m_display.drawDib == nullptr) {
        m_display.drawDib = DrawDibOpen();
    }
}

// The display of an output frame of width x height: the bitmap header, the window's DC and a
// white picture until the first frame. The crop region survives when it fits the new size.
int IGigECamera::ResizeDisplay(int width, int height, int bits, HWND window)
{
    CropRect remembered;
    {
        std::lock_guard lock(m_cropLock);
        remembered = m_crop.rect;
        m_crop.rect = CropRect{0, 0, width, height};
    }
    const int flipMode = m_flipMode;
    const bool turned = flipMode == 4 || flipMode == 5;
    const int dibWidth = turned ? height : width;
    const int dibHeight = turned ? width : height;
    if (window == nullptr) {
        ReleaseWindowDc();
        m_display.window = nullptr;
        m_displayOff = true;
        return kOk;
    }
    const int dibBits = m_colorMode == 4 ? 8 : bits;
    FillBitmapHeader(dibWidth, dibHeight, dibBits);
    BindWindow(window);
    if (m_outputImage && BitmapHeader() != nullptr) {
        std::memset(m_outputImage.Data(), 255,
                    std::min<size_t>(BitmapHeader()->biSizeImage, m_outputImage.Size()));
    }
    m_displayOff = m_display.dc == nullptr;
    SetMCResolution(remembered.x, remembered.y, remembered.width, remembered.height);
    return kOk;
}

void IGigECamera::DrawOutput(BYTE* image, const MappedCrop& rect)
{
    if (m_display.dc == nullptr || m_display.drawDib == nullptr || !m_bitmapHeader) {
        return;
    }
    const int sourceY = rect.imageHeight - rect.y - rect.height;
    DrawDibDraw(m_display.drawDib, m_display.dc, m_destination[0], m_destination[1],
                m_destination[2], m_destination[3],
                reinterpret_cast<LPBITMAPINFOHEADER>(m_bitmapHeader.get()), image, rect.x, sourceY,
                rect.width, rect.height, DDF_BACKGROUNDPAL);
}

int IGigECamera::SetVideoWindowPos(int x, int y, int width, int height)
{
    m_destination[0] = x;
    m_destination[1] = y;
    m_destination[2] = width;
    m_destination[3] = height;
    return kOk;
}

int IGigECamera::SetNewHwnd(HWND window)
{
    const bool wasStreaming = PauseStream();
    ReleaseWindowDc();
    m_display.window = window;
    ResizeDisplay(m_outputWidth, m_outputHeight, m_outputBits, window);
    ResumeStream(wasStreaming);
    return kOk;
}

// Modes 0 (colour, for sensor kinds 0 and 3), 1 (grey, 24 bits), 2 and 3 (8 bits) and 5
// (colour with the Bayer colour enhancement, for sensor kind 0). A running stream is stopped
// for the change and started again on every exit.
int IGigECamera::SetColorMode(int mode)
{
    const bool wasStreaming = PauseStream();
    int bits = 0;
    switch (mode) {
    case 0:
        bits = m_sensorKind == 0 || m_sensorKind == 3 ? 24 : 0;
        break;
    case 1:
        bits = 24;
        break;
    case 2:
    case 3:
        bits = 8;
        break;
    case 5:
        bits = m_sensorKind == 0 ? 24 : 0;
        break;
    default:
        break;
    }
    if (bits == 0) {
        ResumeStream(wasStreaming);
        return kNotSupported;
    }
    SetColorModeFlag(mode == 5 ? 1 : 0);
    m_colorMode = mode;
    m_outputBits = bits;
    ResizeDisplay(m_outputWidth, m_outputHeight, bits, m_display.window);
    ResumeStream(wasStreaming);
    return kOk;
}

int IGigECamera::SetSoftwareFlip(int mode, const std::array<int, 6>& phases)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    if (mode < 0 || mode > 5) {
        return kOutOfRange;
    }
    const bool wasStreaming = PauseStream();
    m_flipMode = mode;
    m_algorithm.SetDemosaicPhase(phases[static_cast<size_t>(mode)]);
    ResizeDisplay(m_outputWidth, m_outputHeight, m_outputBits, m_display.window);
    ResumeStream(wasStreaming);
    return kOk;
}

int IGigECamera::MCResolutionShow(int flag)
{
    if (m_recording) {
        return kBusy;
    }
    if (flag != 0 &&
        !m_conversionScratch.Ensure(static_cast<size_t>(m_maxWidth) * (m_maxHeight + 2) * 3)) {
        return kNoMemory;
    }
    std::lock_guard lock(m_cropLock);
    m_crop.on = flag != 0;
    return kOk;
}

int IGigECamera::IsMCResolutionShow(int* flag)
{
    if (flag == nullptr) {
        return kNullPointer;
    }
    std::lock_guard lock(m_cropLock);
    *flag = m_crop.on ? 1 : 0;
    return kOk;
}

// A region outside the output frame is refused with 20 and the region becomes the whole frame.
int IGigECamera::SetMCResolution(int x, int y, int width, int height)
{
    if (m_recording) {
        return kBusy;
    }
    const int outputWidth = m_outputWidth;
    const int outputHeight = m_outputHeight;
    std::lock_guard lock(m_cropLock);
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x > outputWidth - width ||
        y > outputHeight - height) {
        m_crop.rect = CropRect{0, 0, outputWidth, outputHeight};
        return kOutOfRange;
    }
    m_crop.rect = CropRect{x, y, width, height};
    return kOk;
}

int IGigECamera::GetMCResolution(int* x, int* y, int* width, int* height)
{
    if (x == nullptr || y == nullptr || width == nullptr || height == nullptr) {
        return kNullPointer;
    }
    std::lock_guard lock(m_cropLock);
    *x = m_crop.rect.x;
    *y = m_crop.rect.y;
    *width = m_crop.rect.width;
    *height = m_crop.rect.height;
    return kOk;
}

} // namespace netlynx
