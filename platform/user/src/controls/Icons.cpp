// Icons: the stock icons, icons of resource modules, icons made from bitmaps, and the image
// conversions shared with image lists and the picture controls.
#include "controls/Images.h"

#include "win32/error.h"
#include "win32/resource.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStyle>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

using namespace platform::user;

namespace {

// Icon handles: even values from kFirstIcon, never reused; stock icons have fixed values below.
constexpr uintptr_t kStockIconBase = 0x00060000;
// Stock handles take 0x60000 to 0x60005, so a table value starting at 0x60100 can't pass IsStock.
// Register steps by 2, which gives 0x60100, 0x60102 and so on.
constexpr uintptr_t kFirstIcon = 0x00060100;

// The lock guards both the map and the counter. A QImage shares its pixels between copies, so
// handing one out by value under the lock is cheap.
struct IconTable {
    std::mutex lock;
    std::map<uintptr_t, QImage> icons;
    uintptr_t next = kFirstIcon;
};

// The table is allocated on first use and never freed, so icon calls made during static
// destruction still find it alive.
IconTable& Icons()
{
    static IconTable* table = new IconTable;
    return *table;
}

uintptr_t ValueOf(HICON icon)
{
    return reinterpret_cast<uintptr_t>(icon);
}

// Covers exactly six values, one for each id from 32512 to 32517 that LoadIconW accepts without a
// module.
bool IsStock(HICON icon)
{
    uintptr_t value = ValueOf(icon);
    return value >= kStockIconBase && value < kStockIconBase + 6;
}

// The stock icons, drawn from the Qt style's standard pixmaps (32 x 32).
QImage StockImage(int index)
{
    QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxInformation;
    switch (index) {
    case 1: // IDI_HAND
        pixmap = QStyle::SP_MessageBoxCritical;
        break;
    case 2: // IDI_QUESTION
        pixmap = QStyle::SP_MessageBoxQuestion;
        break;
    case 3: // IDI_EXCLAMATION
        pixmap = QStyle::SP_MessageBoxWarning;
        break;
    case 4: // IDI_ASTERISK
        pixmap = QStyle::SP_MessageBoxInformation;
        break;
    // Indexes 0 and 5 (ids 32512 and 32517) end up here.
    default:
        pixmap = QStyle::SP_DesktopIcon;
        break;
    }
    QImage image(32, 32, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and painting blends over what is there, so the image must
    // be cleared first.
    image.fill(Qt::transparent);
    // Widget styles need a QApplication. With a plain core or GUI application, or none at all, a
    // coloured disc is painted instead.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QIcon icon = QApplication::style()->standardIcon(pixmap);
        QPainter painter(&image);
        icon.paint(&painter, image.rect());
    } else {
        QPainter painter(&image);
        // Index 1 gives (200, 90, 40), a reddish disc; the others give (40, 90, 200), a bluish
        // one.
        painter.setBrush(QColor(index == 1 ? 200 : 40, 90, index == 1 ? 40 : 200));
        painter.drawEllipse(2, 2, 28, 28);
    }
    return image;
}

// Returns an ARGB32 image, or a null one on failure. The last error is set here only when the data
// was found but could not be decoded.
QImage LoadResourceIcon(HINSTANCE module, LPCWSTR name)
{
    IconResource resource;
    if (!LoadIconResource(module, name, &resource))
        return {};
    QImage image;
    if (resource.format == IconResource::Format::Png) {
        image.loadFromData(resource.data, static_cast<int>(resource.size), "PNG");
    } else {
        // A packed DIB: a BMP file image is its file header plus the DIB.
        QByteArray file;
        // Qt's BMP reader expects a whole file, so a file header is put in front of the resource
        // bytes.
        BITMAPFILEHEADER header{};
        header.bfType = 0x4D42;
        header.bfSize = static_cast<DWORD>(sizeof(header) + resource.size);
        header.bfOffBits = 0;
        file.append(reinterpret_cast<const char*>(&header), sizeof(header));
        file.append(reinterpret_cast<const char*>(resource.data), static_cast<int>(resource.size));
        image.loadFromData(file, "BMP");
    }
    if (image.isNull()) {
        SetLastError(ERROR_INVALID_DATA);
        return {};
    }
    // Later code reads scan lines as QRgb, which needs this 32-bit layout whatever depth the
    // resource had.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Takes the table lock itself, so it must not be called with the lock held. It stores what it gets
// without a check; callers rule out null images first.
HICON Register(QImage image)
{
    auto& table = Icons();
    std::lock_guard guard(table.lock);
    uintptr_t value = table.next;
    table.next += 2;
    table.icons[value] = std::move(image);
    return reinterpret_cast<HICON>(value);
}

// Lets GDI convert a bitmap of any depth to 32 bits. The sizes in info must be positive, which
// ImageFromBitmap checks beforehand.
QImage ReadBits(HBITMAP bitmap, BITMAP* info)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = info->bmWidth;
    // A negative height asks for rows from the top down, the order in which QImage stores them.
    bmi.bmiHeader.biHeight = -info->bmHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    // In RGB32 the fourth byte is ignored, so the conversion at the end makes every pixel opaque.
    // Any alpha held in the bitmap is lost here; transparency has to come from a mask or a key
    // colour.
    QImage image(info->bmWidth, info->bmHeight, QImage::Format_RGB32);
    int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(info->bmHeight), image.bits(), &bmi,
                          DIB_RGB_COLORS);
    DeleteDC(dc);
    // A partial read counts as a failure, since the remaining rows would hold undefined pixels.
    if (lines != info->bmHeight)
        return {};
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

namespace platform::user {

QImage ImageFromBitmap(HBITMAP bitmap)
{
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info) || info.bmWidth <= 0 ||
        info.bmHeight <= 0)
        return {};
    return ReadBits(bitmap, &info);
}

// The caller owns the returned bitmap and must delete it. Alpha is dropped, not blended: a pixel
// of value 0 comes out black.
HBITMAP BitmapFromImage(const QImage& source)
{
    if (source.isNull())
        return nullptr;
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = image.width();
    bmi.bmiHeader.biHeight = -image.height();
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits)
        return bitmap;
    // Rows of 4-byte pixels need no padding in a DIB, so row y starts at y * width * 4; row 3 of a
    // 16-pixel-wide image starts at byte 192. The source goes through constScanLine, which follows
    // QImage's own row stride.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(static_cast<BYTE*>(bits) + static_cast<size_t>(y) * image.width() * 4,
                    image.constScanLine(y), static_cast<size_t>(image.width()) * 4);
    return bitmap;
}

// Gives a 32-bit bitmap that is white where the image is transparent and black elsewhere. Alpha is
// cut at 128: 127 becomes white, 128 black. The caller deletes the result.
HBITMAP MaskFromImage(const QImage& source)
{
    if (source.isNull())
        return nullptr;
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    QImage mask(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out[x] = qAlpha(in[x]) < 128 ? 0xFFFFFFFFu : 0xFF000000u;
    }
    return BitmapFromImage(mask);
}

// Stock icons are painted anew on each call and need no lock. An unknown or destroyed handle gives
// a null image without setting the last error, which is left to the callers. The returned image
// stays valid after DestroyIcon.
QImage ImageFromIcon(HICON icon)
{
    if (IsStock(icon))
        return StockImage(static_cast<int>(ValueOf(icon) - kStockIconBase));
    auto& table = Icons();
    std::lock_guard guard(table.lock);
    auto it = table.icons.find(ValueOf(icon));
    return it == table.icons.end() ? QImage() : it->second;
}

// Each call makes a new handle, even for the same image, and it keeps its table entry until
// DestroyIcon.
HICON IconFromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    return Register(image.convertToFormat(QImage::Format_ARGB32));
}

// A pixel is either drawn in full or left out, with alpha cut at 128; nothing is blended. A width
// or height of zero or less means the image's own.
BOOL DrawImageMasked(HDC hdc, int x, int y, int cx, int cy, const QImage& source)
{
    if (!hdc || source.isNull())
        return FALSE;
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    if (cx <= 0)
        cx = image.width();
    if (cy <= 0)
        cy = image.height();
    // Fast scaling picks existing pixels and doesn't mix neighbours, so no half-transparent edges
    // arise for the cut at 128.
    if (cx != image.width() || cy != image.height())
        image = image.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Transparent pixels are black in the colour image and white in the mask: AND the mask,
    // then OR the colours, as icons are drawn on Windows.
    QImage colour = image;
    for (int row = 0; row < colour.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(colour.scanLine(row));
        for (int column = 0; column < colour.width(); ++column) {
            if (qAlpha(line[column]) < 128)
                line[column] = 0xFF000000u;
        }
    }
    // The mask must come from the untouched image: in the colour copy the transparent pixels have
    // just been made opaque black.
    HBITMAP mask = MaskFromImage(image);
    HBITMAP colours = BitmapFromImage(colour);
    HDC memory = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(memory, mask);
    // Take a target pixel 0x336699. Where the mask is white, AND keeps it and OR with black
    // changes nothing. Where the mask is black, AND clears it to 0 and OR puts in the image
    // colour.
    BitBlt(hdc, x, y, cx, cy, memory, 0, 0, SRCAND);
    SelectObject(memory, colours);
    BitBlt(hdc, x, y, cx, cy, memory, 0, 0, SRCPAINT);
    // A bitmap can't be deleted while it is selected into a DC, so the old object goes back before
    // the clean-up.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(mask);
    DeleteObject(colours);
    return TRUE;
}

} // namespace platform::user

HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName)
{
    // For stock icons the name pointer carries a number. Id 32513 gives index 1 and so handle
    // 0x60001.
    auto id = reinterpret_cast<uintptr_t>(lpIconName);
    if (!hInstance) {
        if (id >= 32512 && id <= 32517)
            return reinterpret_cast<HICON>(kStockIconBase + (id - 32512));
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    QImage image = LoadResourceIcon(hInstance, lpIconName);
    // Loading the same resource twice gives two separate handles.
    return image.isNull() ? nullptr : Register(std::move(image));
}

// The bitmaps are only read and stay the caller's. The hotspot and fIcon are not used. Without a
// mask the icon is fully opaque.
HICON CreateIconIndirect(PICONINFO piconinfo)
{
    if (!piconinfo || !piconinfo->hbmColor) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    QImage image = ImageFromBitmap(piconinfo->hbmColor);
    if (image.isNull()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (piconinfo->hbmMask) {
        QImage mask = ImageFromBitmap(piconinfo->hbmMask);
        // Only the area both bitmaps share is masked; image pixels outside a smaller mask stay
        // opaque.
        for (int y = 0; y < std::min(image.height(), mask.height()); ++y) {
            auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
            auto* bits = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            for (int x = 0; x < std::min(image.width(), mask.width()); ++x) {
                // White in the mask means transparent, the same sense as MaskFromImage, so the
                // result of GetIconInfo can be fed back in.
                if (qGray(bits[x]) >= 128)
                    pixels[x] = 0;
            }
        }
    }
    return Register(std::move(image));
}

// Makes two new bitmaps which the caller must delete. The hotspot is always the centre, (16, 16)
// for a 32 x 32 icon.
BOOL GetIconInfo(HICON hIcon, PICONINFO piconinfo)
{
    QImage image = ImageFromIcon(hIcon);
    if (image.isNull() || !piconinfo) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    piconinfo->fIcon = TRUE;
    piconinfo->xHotspot = static_cast<DWORD>(image.width() / 2);
    piconinfo->yHotspot = static_cast<DWORD>(image.height() / 2);
    piconinfo->hbmMask = MaskFromImage(image);
    piconinfo->hbmColor = BitmapFromImage(image);
    return TRUE;
}

// The copy has its own lifetime, and copying a stock icon gives an ordinary table entry that
// DestroyIcon does remove.
HICON CopyIcon(HICON hIcon)
{
    QImage image = ImageFromIcon(hIcon);
    if (image.isNull()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return Register(std::move(image));
}

BOOL DestroyIcon(HICON hIcon)
{
    // Stock icons have no table entry, so destroying one succeeds and changes nothing.
    if (IsStock(hIcon))
        return TRUE;
    auto& table = Icons();
    std::lock_guard guard(table.lock);
    // As values are never reused, destroying a handle twice fails here and can't hit a newer icon.
    if (!table.icons.erase(ValueOf(hIcon))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth,
                UINT /*istepIfAniCur*/, HBRUSH hbrFlickerFreeDraw, UINT diFlags)
{
    QImage image = ImageFromIcon(hIcon);
    if (image.isNull()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Without this flag a zero size falls through to DrawImageMasked, which then uses the image's
    // own size.
    if (diFlags & DI_DEFAULTSIZE) {
        cxWidth = cxWidth ? cxWidth : GetSystemMetrics(SM_CXICON);
        cyWidth = cyWidth ? cyWidth : GetSystemMetrics(SM_CYICON);
    }
    if (hbrFlickerFreeDraw) {
        // Zero sizes are resolved here as DrawImageMasked will do it, so the filled area matches
        // the drawn one.
        RECT area{xLeft, yTop, xLeft + (cxWidth ? cxWidth : image.width()),
                  yTop + (cyWidth ? cyWidth : image.height())};
        FillRect(hdc, &area, hbrFlickerFreeDraw);
    }
    return DrawImageMasked(hdc, xLeft, yTop, cxWidth, cyWidth, image);
}

BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon)
{
    // DI_NORMAL doesn't include DI_DEFAULTSIZE, so the zero sizes mean the icon's own size and not
    // the system metric.
    return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL);
}
