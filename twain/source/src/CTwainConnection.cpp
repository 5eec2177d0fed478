// The camera connection: opening and ending it, and the picture records of the image triplets.
#include "CTwainConnection.h"

#include "CTwainPreview.h"

#include "twain/TwainFix32.h"

#include "win32/dialog.h"
#include "win32/module.h"

#include <cstring>

namespace twainsource {

namespace {

// Connects the data source to the camera by loading the adapter library from its own folder, and
// turns the adapter's parameters into TWAIN image records. Open must succeed before the records
// can describe a picture, and End undoes it, also from the destructor. ReadGeometry asks the
// adapter afresh and keeps size and depth in members; the layout and palette records use those
// kept values without asking again, so they depend on an earlier geometry read.
constexpr char kAdapterFile[] = "Pixtwain.DLL";
constexpr size_t kPaletteEntries = 256;

} // namespace

CTwainConnection::CTwainConnection(HINSTANCE module) : m_hModule(module) {}

CTwainConnection::~CTwainConnection()
{
    End();
}

bool CTwainConnection::Open()
{
    char own[MAX_PATH * 4] = {};
    GetModuleFileNameA(m_hModule, own, sizeof own);
    std::string path(own);
    // Keeps the path up to its last slash, so "/opt/ds/source.ds" gives "/opt/ds/Pixtwain.DLL".
    // Without a slash, npos + 1 wraps to 0 and only the bare file name remains.
    path = path.substr(0, path.find_last_of('/') + 1) + kAdapterFile;
    m_hLibrary = LoadLibraryA(path.c_str());
    if (m_hLibrary == nullptr) {
        const std::string text = path + ",Can't find or relative dll file";
        MessageBoxA(nullptr, text.c_str(), "Can't run", MB_OK);
        return false;
    }
    auto make = reinterpret_cast<RegsterKTTwainProc>(GetProcAddress(m_hLibrary, "RegsterKTTwain"));
    if (make == nullptr) {
        // No adapter exists yet, so End only unloads the library here.
        End();
        return false;
    }
    m_pAdapter = make();
    TwainResolution* list = nullptr;
    int count = 0;
    // The tests run left to right: the list is asked for only once the adapter exists, and its
    // outputs are checked only after the call reports success.
    if (m_pAdapter == nullptr || m_pAdapter->GetResolutionList(&list, &count) == 0 ||
        list == nullptr || count <= 0) {
        MessageBoxA(nullptr, "Can't Open Device!", "Error", MB_OK);
        End(); // an adapter that was made still holds the camera: it is released first
        return false;
    }
    m_Resolutions.clear();
    for (int i = 0; i < count; ++i) {
        // Names are copied into strings, so the entries do not depend on the adapter's memory; a
        // null name becomes an empty one.
        m_Resolutions.push_back(
            {list[i].Name != nullptr ? list[i].Name : "", list[i].Width, list[i].Height});
    }
    Kept(TwainParamId::Flip) = 0;
    Kept(TwainParamId::ColorModeWrite) = 0;
    Kept(TwainParamId::ColorCorrection) = 0;
    Kept(TwainParamId::RedBlueSwap) = 0;
    return true;
}

// Each handle is cleared once given up, so a second call does nothing. That lets the destructor
// follow a failed Open or an explicit End.
void CTwainConnection::End()
{
    // The preview goes first because its window procedure reaches the adapter through it; later
    // messages to the surviving window get default handling.
    m_pPreview.reset();
    if (m_hLibrary != nullptr) {
        auto release =
            reinterpret_cast<UnRegsterKTTwainProc>(GetProcAddress(m_hLibrary, "UnRegsterKTTwain"));
        if (release != nullptr && m_pAdapter != nullptr) {
            // The adapter's code lives in the library, so it must be released before the library
            // is unloaded.
            release(m_pAdapter);
        }
        m_pAdapter = nullptr;
        FreeLibrary(m_hLibrary);
        m_hLibrary = nullptr;
    }
    FreePicture();
}

// Returns 0 both for a parameter that is really 0 and for one the adapter does not serve; known
// tells the two apart.
LONG CTwainConnection::Param(TwainParamId id, bool* known) const
{
    LONG value = 0;
    const bool served = m_pAdapter != nullptr && m_pAdapter->GetParam(id, &value) != 0;
    if (known != nullptr) {
        *known = served;
    }
    return served ? value : 0;
}

void CTwainConnection::SetParam(TwainParamId id, LONG value)
{
    if (m_pAdapter != nullptr) {
        m_pAdapter->SetParam(id, value);
    }
}

// Width, height and bit depth from the adapter, kept for the records that use them. The 8-bit
// flag follows the bit depth. False when the adapter reports no usable size.
bool CTwainConnection::ReadGeometry(PictureGeometry* geometry)
{
    const LONG width = Param(TwainParamId::PlainWidth);
    const LONG height = Param(TwainParamId::PlainHeight);
    m_b8Bit = Param(TwainParamId::BitDepth) == 8;
    // Kept before the range check, so a failed read also replaces the previous size.
    m_nWidth = width;
    m_nHeight = height;
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) {
        return false;
    }
    geometry->Width = width;
    geometry->Height = height;
    geometry->Bits = m_b8Bit ? 8 : 24;
    // Rounds the row's bits up to whole 32-bit words: 1279 pixels at 24 bits are 30696 bits, which
    // gives 960 words or 3840 bytes, 3 of them padding.
    geometry->RowBytes = (static_cast<size_t>(width) * geometry->Bits + 31) / 32 * 4;
    geometry->ImageBytes = geometry->RowBytes * static_cast<size_t>(height);
    return true;
}

bool CTwainConnection::FillImageInfo(pTW_IMAGEINFO info)
{
    PictureGeometry geometry;
    if (!ReadGeometry(&geometry)) {
        return false;
    }
    *info = TW_IMAGEINFO{};
    info->XResolution = platform::twain::ToFix32(0);
    info->YResolution = platform::twain::ToFix32(0);
    // The reported size is rounded down to a multiple of 4 across and 2 down, so 1279 x 1023 is
    // reported as 1276 x 1022. The geometry, and buffer sizes taken from it, stay unrounded.
    info->ImageWidth = geometry.Width & ~3;
    info->ImageLength = geometry.Height & ~1;
    if (m_b8Bit) {
        info->SamplesPerPixel = 1;
        info->BitsPerSample[0] = 8;
        info->BitsPerPixel = 8;
        info->PixelType = TWPT_GRAY;
    } else {
        info->SamplesPerPixel = 3;
        info->BitsPerSample[0] = info->BitsPerSample[1] = info->BitsPerSample[2] = 8;
        info->BitsPerPixel = 24;
        info->PixelType = TWPT_RGB;
    }
    info->Planar = 0;
    info->Compression = TWCP_NONE;
    return true;
}

void CTwainConnection::FillImageLayout(pTW_IMAGELAYOUT layout) const
{
    layout->Frame.Left = platform::twain::ToFix32(0);
    layout->Frame.Top = platform::twain::ToFix32(0);
    // The frame's right and bottom edges are plain pixel counts, not inches.
    layout->Frame.Right = platform::twain::ToFix32(m_nWidth);
    layout->Frame.Bottom = platform::twain::ToFix32(m_nHeight);
    // Counts the frames already ended: with 3 requested and 3 pending it is 0, and after one
    // EndImage it is 1.
    const auto number = static_cast<TW_UINT32>(m_nFramesRequested - m_nFramesPending);
    layout->DocumentNumber = number;
    layout->PageNumber = number;
    layout->FrameNumber = number;
}

void CTwainConnection::FillPalette(pTW_PALETTE8 palette)
{
    *palette = TW_PALETTE8{};
    if (!m_b8Bit) {
        palette->PaletteType = TWPA_CMY;
        return;
    }
    // Starts zeroed, so without an adapter all 256 entries are black.
    RGBQUAD grey[kPaletteEntries] = {};
    if (m_pAdapter != nullptr) {
        m_pAdapter->GetGrayPalette(grey);
    }
    palette->NumColors = kPaletteEntries;
    palette->PaletteType = TWPA_GRAY;
    for (size_t i = 0; i < kPaletteEntries; ++i) {
        palette->Colors[i] = {static_cast<TW_UINT8>(i), grey[i].rgbRed, grey[i].rgbGreen,
                              grey[i].rgbBlue};
    }
}

bool CTwainConnection::FillSetupMemXfer(pTW_SETUPMEMXFER setup)
{
    PictureGeometry geometry;
    // The record's sizes are 32-bit, while a picture at the 65535 limit in 24 bits needs more than
    // 4 GB, so a larger size is refused instead of cut off.
    if (!ReadGeometry(&geometry) || geometry.ImageBytes > 0xFFFFFFFFu) {
        return false;
    }
    setup->MinBufSize = 0;
    setup->MaxBufSize = static_cast<TW_UINT32>(geometry.ImageBytes);
    setup->Preferred = static_cast<TW_UINT32>(geometry.ImageBytes);
    return true;
}

void CTwainConnection::EndImage()
{
    if (m_nFramesPending > 0) {
        --m_nFramesPending;
    }
    FreePicture();
}

void CTwainConnection::FreePicture()
{
    if (m_hPicture != nullptr) {
        GlobalFree(m_hPicture);
        m_hPicture = nullptr;
    }
}

void CTwainConnection::StopPreview()
{
    if (m_pAdapter != nullptr) {
        m_pAdapter->StopPreview();
    }
}

} // namespace twainsource
