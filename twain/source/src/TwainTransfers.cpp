// The three transfers of the camera connection. Each grabs one frame from the adapter straight
// into the block that goes to the application; the adapter copies the library's frame, whose
// rows run bottom-up with blue first, row by row with the padding.
//
// Native block and file, after its 14-byte file header:
//   0 BITMAPINFOHEADER (40 bytes), 40 the grey palette (8-bit only: 256 x 4 bytes),
//   then the rows, bottom-up, each padded to a multiple of 4 bytes.
#include "CTwainConnection.h"

#include "SourceDebug.h"

#include "core/StringConv.h"

#include "win32/file.h"
#include "win32/gdi_bitmap.h"
#include "win32/handle.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace twainsource {

namespace {

constexpr size_t kPaletteBytes = 256 * sizeof(RGBQUAD);
constexpr size_t kHeaderBytes = sizeof(BITMAPINFOHEADER);
// Pictures whose sizes still fit the 32-bit fields of every record they are described in.
constexpr size_t kLargestPicture =
    0xFFFFFFFFu - sizeof(BITMAPFILEHEADER) - kHeaderBytes - kPaletteBytes;

size_t PaletteBytes(const PictureGeometry& geometry)
{
    return geometry.Bits == 8 ? kPaletteBytes : 0;
}

BITMAPINFOHEADER PictureHeader(const PictureGeometry& geometry)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = geometry.Width;
    header.biHeight = geometry.Height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(geometry.Bits);
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(geometry.ImageBytes);
    header.biClrUsed = header.biClrImportant = geometry.Bits == 8 ? 256 : 0;
    return header;
}

// Grabs one frame into bytes; false when the adapter gave none or one of another size.
bool Grab(CTWAIN* adapter, const PictureGeometry& geometry, BYTE* bytes, size_t bytesToCopy)
{
    TwainFrameRequest request;
    request.Height = static_cast<DWORD>(geometry.Height);
    request.Width = static_cast<DWORD>(geometry.Width);
    request.ImageBytes = static_cast<DWORD>(geometry.ImageBytes);
    request.BitsPerPixel = static_cast<DWORD>(geometry.Bits);
    request.Destination = bytes;
    request.BytesToCopy = static_cast<DWORD>(bytesToCopy);
    request.BitsPerPixelAgain = static_cast<DWORD>(geometry.Bits);
    return adapter != nullptr && adapter->GrabFrame(&request) &&
           request.Width == static_cast<DWORD>(geometry.Width) &&
           request.Height == static_cast<DWORD>(geometry.Height);
}

// Turns bottom-up rows into top-down rows and, for 24 bits, blue-first pixels into red-first
// ones, in place; padding bytes stay where they are.
void MakeTopDownRgb(const PictureGeometry& geometry, BYTE* bytes)
{
    const size_t pixelBytes = static_cast<size_t>(geometry.Width) * (geometry.Bits / 8);
    for (int top = 0, bottom = geometry.Height - 1; top <= bottom; ++top, --bottom) {
        BYTE* upper = bytes + static_cast<size_t>(top) * geometry.RowBytes;
        BYTE* lower = bytes + static_cast<size_t>(bottom) * geometry.RowBytes;
        if (top != bottom) {
            std::swap_ranges(upper, upper + pixelBytes, lower);
        }
        if (geometry.Bits != 24) {
            continue;
        }
        for (size_t i = 0; i + 2 < pixelBytes; i += 3) {
            std::swap(upper[i], upper[i + 2]);
            if (top != bottom) {
                std::swap(lower[i], lower[i + 2]);
            }
        }
    }
}

bool WriteAll(HANDLE file, const void* bytes, size_t size)
{
    DWORD written = 0;
    return WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

} // namespace

HGLOBAL CTwainConnection::MakePicture(const PictureGeometry& geometry, TransferResult* result)
{
    if (geometry.ImageBytes > kLargestPicture) {
        *result = TransferResult::NoMemory;
        return nullptr;
    }
    const size_t paletteBytes = PaletteBytes(geometry);
    const size_t size = kHeaderBytes + paletteBytes + geometry.ImageBytes;
    HGLOBAL block = GlobalAlloc(GHND, size);
    auto* bytes = block != nullptr ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
    if (bytes == nullptr) {
        if (block != nullptr) {
            GlobalFree(block);
        }
        *result = TransferResult::NoMemory;
        return nullptr;
    }
    const BITMAPINFOHEADER header = PictureHeader(geometry);
    std::memcpy(bytes, &header, sizeof header);
    if (paletteBytes != 0) {
        m_pAdapter->GetGrayPalette(reinterpret_cast<RGBQUAD*>(bytes + kHeaderBytes));
    }
    const size_t bitsOffset = kHeaderBytes + paletteBytes;
    const bool grabbed = Grab(m_pAdapter, geometry, bytes + bitsOffset, size - bitsOffset);
    GlobalUnlock(block);
    if (!grabbed) {
        GlobalFree(block);
        *result = TransferResult::NoFrame;
        return nullptr;
    }
    *result = TransferResult::Done;
    return block;
}

TransferResult CTwainConnection::NativeTransfer(HGLOBAL* picture)
{
    FreePicture();
    PictureGeometry geometry;
    if (!ReadGeometry(&geometry)) {
        return TransferResult::Refused;
    }
    TransferResult result = TransferResult::Done;
    *picture = MakePicture(geometry, &result);
    return result;
}

TransferResult CTwainConnection::FileTransfer(const std::string& fileName)
{
    if (fileName.empty()) {
        return TransferResult::Refused;
    }
    FreePicture();
    PictureGeometry geometry;
    if (!ReadGeometry(&geometry)) {
        return TransferResult::Refused;
    }
    TransferResult result = TransferResult::Done;
    m_hPicture = MakePicture(geometry, &result);
    if (m_hPicture == nullptr) {
        return result;
    }
    const std::wstring path = platform::core::Utf8ToWide(fileName);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        FreePicture();
        return TransferResult::Refused;
    }
    const size_t paletteBytes = PaletteBytes(geometry);
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42; // "BM"
    header.bfOffBits = static_cast<DWORD>(sizeof header + kHeaderBytes + paletteBytes);
    header.bfSize = static_cast<DWORD>(header.bfOffBits + geometry.ImageBytes);
    const auto* picture = static_cast<const BYTE*>(GlobalLock(m_hPicture));
    const bool written = WriteAll(file, &header, sizeof header) &&
                         WriteAll(file, picture, header.bfSize - sizeof header);
    GlobalUnlock(m_hPicture);
    const bool closed = CloseHandle(file) != FALSE;
    FreePicture();
    return written && closed ? TransferResult::Done : TransferResult::Refused;
}

TransferResult CTwainConnection::MemoryTransfer(pTW_IMAGEMEMXFER transfer)
{
    PictureGeometry geometry;
    if (!ReadGeometry(&geometry) || geometry.ImageBytes > kLargestPicture) {
        return TransferResult::Refused;
    }
    BYTE* bytes = nullptr;
    if (!ResolveApplicationBlock(transfer, geometry.ImageBytes, &bytes)) {
        return TransferResult::Refused;
    }
    const bool grabbed = Grab(m_pAdapter, geometry, bytes, geometry.ImageBytes);
    if (grabbed) {
        MakeTopDownRgb(geometry, bytes);
    }
    if (transfer->Memory.Flags & TWMF_HANDLE) {
        GlobalUnlock(static_cast<HGLOBAL>(transfer->Memory.TheMem));
    }
    if (!grabbed) {
        return TransferResult::NoFrame;
    }
    transfer->Compression = TWCP_NONE;
    transfer->BytesPerRow = static_cast<TW_UINT32>(geometry.RowBytes);
    transfer->Columns = static_cast<TW_UINT32>(geometry.Width);
    transfer->Rows = static_cast<TW_UINT32>(geometry.Height);
    transfer->XOffset = 0;
    transfer->YOffset = 0;
    transfer->BytesWritten = static_cast<TW_UINT32>(geometry.ImageBytes);
    DebugOutput("%u\n", transfer->BytesWritten);
    return TransferResult::Done;
}

// The application's memory for a memory transfer, at least imageBytes long: TheMem as a
// pointer, or (TWMF_HANDLE) as a global block that is locked for the transfer. Where TheMem is
// a global block, its own size bounds Length. Memory shorter than the picture is enlarged when
// it is the application's global block (a movable block keeps its handle; TheMem and Length
// follow the block); any other short memory is refused before anything is written.
bool CTwainConnection::ResolveApplicationBlock(pTW_IMAGEMEMXFER transfer, size_t imageBytes,
                                               BYTE** bytes)
{
    TW_MEMORY& memory = transfer->Memory;
    const bool isHandle = (memory.Flags & TWMF_HANDLE) != 0;
    if (memory.TheMem == nullptr) {
        return false;
    }
    HGLOBAL block = isHandle ? static_cast<HGLOBAL>(memory.TheMem) : GlobalHandle(memory.TheMem);
    const SIZE_T blockSize = block != nullptr ? GlobalSize(block) : 0;
    if (isHandle && blockSize == 0) {
        return false; // no block of this process
    }
    const size_t available =
        block != nullptr && blockSize < memory.Length ? blockSize : memory.Length;
    if (available >= imageBytes) {
        *bytes = static_cast<BYTE*>(isHandle ? GlobalLock(block) : memory.TheMem);
        return *bytes != nullptr;
    }
    if (block == nullptr || blockSize == 0) {
        return false;
    }
    // The application's lock of a block passed by pointer is given back for the reallocation
    // and taken again, on the old block when the reallocation fails.
    if (!isHandle) {
        GlobalUnlock(block);
    }
    HGLOBAL enlarged = GlobalReAlloc(block, imageBytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (enlarged == nullptr) {
        if (!isHandle) {
            GlobalLock(block);
        }
        return false;
    }
    *bytes = static_cast<BYTE*>(GlobalLock(enlarged));
    memory.TheMem = isHandle ? static_cast<TW_MEMREF>(enlarged) : static_cast<TW_MEMREF>(*bytes);
    memory.Length = static_cast<TW_UINT32>(imageBytes);
    return *bytes != nullptr;
}

} // namespace twainsource
