// Image lists: images of one size, with transparency from a mask or a mask colour.
//
// Images are kept as ARGB32 Qt images (alpha 0 where the mask is set). Handles are values of
// this table, never reused. Thread-safe (one lock for every list).
#include "controls/ImageListInternal.h"
#include "controls/Images.h"

#include "win32/error.h"
#include "win32/gdi.h"
#include "win32/winuser.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

using namespace platform::user;

namespace {

constexpr uintptr_t kFirstList = 0x00070002;

// Every stored image is exactly cx by cy in ARGB32; ImageList_GetImageInfo copies raw rows relying
// on that. Fields are read and written under the table lock, except while a list is not yet in the
// table or already out of it.
struct ImageListData {
    int cx = 16;
    int cy = 16;
    UINT flags = 0;
    int grow = 4;
    // CLR_NONE means that masked images are drawn over whatever the target already shows.
    COLORREF background = CLR_NONE;
    std::vector<QImage> images;
    HBITMAP infoImage = nullptr; // the strip handed out by ImageList_GetImageInfo
    HBITMAP infoMask = nullptr;

    bool Masked() const { return (flags & ILC_MASK) != 0; }
    // Must follow every change to the images, as the cached strip would otherwise show the old
    // ones. Bitmaps handed out earlier by ImageList_GetImageInfo become invalid here. There is no
    // destructor doing this, so it also has to run before a list is freed.
    void DropInfo()
    {
        if (infoImage)
            DeleteObject(infoImage);
        if (infoMask)
            DeleteObject(infoMask);
        infoImage = infoMask = nullptr;
    }
};

struct ListTable {
    std::mutex lock;
    std::map<uintptr_t, std::unique_ptr<ImageListData>> lists;
    uintptr_t next = kFirstList;
};

// Allocated once and never freed, so lists can still be used while static objects are being
// destroyed.
ListTable& Lists()
{
    static ListTable* table = new ListTable;
    return *table;
}

// The list of a handle; the table lock must be held. nullptr with ERROR_INVALID_HANDLE.
ImageListData* FindLocked(HIMAGELIST himl)
{
    auto& table = Lists();
    auto it = table.lists.find(reinterpret_cast<uintptr_t>(himl));
    if (it == table.lists.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The pointer is good only while the lock is held; after that another thread may destroy the
    // list.
    return it->second.get();
}

// Takes the table lock itself. The mutex is not recursive, so calling this with the lock held
// would deadlock.
HIMAGELIST Insert(std::unique_ptr<ImageListData> data)
{
    auto& table = Lists();
    std::lock_guard guard(table.lock);
    uintptr_t value = table.next;
    table.next += 2;
    table.lists[value] = std::move(data);
    return reinterpret_cast<HIMAGELIST>(value);
}

// Cuts a strip into images of the list's size, with transparency from a mask image (white:
// transparent) or a mask colour.
std::vector<QImage> CutStrip(const ImageListData& list, QImage strip, const QImage& mask,
                             bool useKey, QRgb key)
{
    std::vector<QImage> images;
    if (strip.isNull() || list.cx <= 0)
        return images;
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    // A list created without ILC_MASK ignores both mask and key colour, and the strip keeps the
    // alpha it came with.
    if (list.Masked()) {
        for (int y = 0; y < strip.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
            // Rows and columns the mask doesn't reach stay opaque.
            const QRgb* bits = (!mask.isNull() && y < mask.height())
                                   ? reinterpret_cast<const QRgb*>(mask.constScanLine(y))
                                   : nullptr;
            for (int x = 0; x < strip.width(); ++x) {
                // The key is compared on its 24 colour bits only, so the alpha byte plays no part.
                // When a key is used, the mask image is not looked at.
                bool clear = useKey ? (line[x] & 0xFFFFFFu) == (key & 0xFFFFFFu)
                                    : (bits && x < mask.width() && qGray(bits[x]) >= 128);
                if (clear)
                    line[x] = 0;
            }
        }
    }
    // Leftover columns are dropped: a strip 70 wide with cx 16 gives 4 images and loses 6 columns.
    // A strip narrower than cx gives none, which callers treat as failure.
    int count = strip.width() / list.cx;
    for (int i = 0; i < count; ++i) {
        QImage piece(list.cx, list.cy, QImage::Format_ARGB32);
        piece.fill(Qt::transparent);
        // Rows beyond cy are cut off; a strip that is too low leaves the bottom rows of each piece
        // transparent.
        QImage part = strip.copy(i * list.cx, 0, list.cx, std::min(list.cy, strip.height()));
        for (int y = 0; y < part.height(); ++y)
            std::memcpy(piece.scanLine(y), part.constScanLine(y), static_cast<size_t>(list.cx) * 4);
        images.push_back(piece);
    }
    return images;
}

// Stretches to the list's size without keeping proportions. Smooth scaling can produce in-between
// alpha values, which the drawing code later cuts at 128.
QImage Fit(const ImageListData& list, const QImage& image)
{
    if (image.width() == list.cx && image.height() == list.cy)
        return image.convertToFormat(QImage::Format_ARGB32);
    return image.scaled(list.cx, list.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

// COLORREF holds red in the low byte and QRgb holds blue there, so the channels are taken apart
// and put together again: 0x0000FF becomes 0xFFFF0000.
QRgb RgbOf(COLORREF color)
{
    return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

// Shared by ImageList_Add and ImageList_AddMasked. Returns the index of the first new image or -1;
// adding a strip of three to an empty list gives 0, and the next strip starts at 3.
int AddImages(HIMAGELIST himl, HBITMAP image, HBITMAP mask, bool useKey, COLORREF key)
{
    // The bitmaps are read before the lock is taken, which keeps these GDI calls from holding up
    // other lists.
    QImage strip = ImageFromBitmap(image);
    QImage maskImage = mask ? ImageFromBitmap(mask) : QImage();
    if (strip.isNull()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    auto& table = Lists();
    std::lock_guard guard(table.lock);
    ImageListData* list = FindLocked(himl);
    if (!list)
        return -1;
    auto pieces = CutStrip(*list, strip, maskImage, useKey, RgbOf(key));
    if (pieces.empty())
        return -1;
    int first = static_cast<int>(list->images.size());
    list->images.insert(list->images.end(), pieces.begin(), pieces.end());
    list->DropInfo();
    return first;
}

} // namespace

namespace platform::user {

// Looks the handle up directly and not through FindLocked, so a bad handle or index gives a null
// image and leaves the last error alone. The result stays valid when the list changes.
QImage ImageListImage(HIMAGELIST himl, int index)
{
    auto& table = Lists();
    std::lock_guard guard(table.lock);
    auto it = table.lists.find(reinterpret_cast<uintptr_t>(himl));
    if (it == table.lists.end() || index < 0 ||
        index >= static_cast<int>(it->second->images.size()))
        return {};
    return it->second->images[static_cast<size_t>(index)];
}

QSize ImageListSize(HIMAGELIST himl)
{
    auto& table = Lists();
    std::lock_guard guard(table.lock);
    auto it = table.lists.find(reinterpret_cast<uintptr_t>(himl));
    // An unknown handle gives a default QSize, which is invalid (-1 x -1) and so differs from any
    // real list size.
    if (it == table.lists.end())
        return {};
    return QSize(it->second->cx, it->second->cy);
}

} // namespace platform::user

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow)
{
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto data = std::make_unique<ImageListData>();
    data->cx = cx;
    data->cy = cy;
    data->flags = flags;
    data->grow = std::max(1, cGrow);
    // The initial count only reserves room, within 0 to 1024; the new list is empty.
    data->images.reserve(static_cast<size_t>(std::clamp(cInitial, 0, 1024)));
    return Insert(std::move(data));
}

BOOL ImageList_Destroy(HIMAGELIST himl)
{
    std::unique_ptr<ImageListData> data;
    {
        auto& table = Lists();
        std::lock_guard guard(table.lock);
        auto it = table.lists.find(reinterpret_cast<uintptr_t>(himl));
        if (it == table.lists.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // Under the lock the entry is only taken out of the table. From then on no other thread
        // can find the list, so its bitmaps can be deleted with the lock released.
        data = std::move(it->second);
        table.lists.erase(it);
    }
    data->DropInfo();
    return TRUE;
}

// A result of 0 means an empty list or a bad handle; only the latter sets the last error.
int ImageList_GetImageCount(HIMAGELIST himl)
{
    auto& table = Lists();
    std::lock_guard guard(table.lock);
    ImageListData* list = FindLocked(himl);
    return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount)
{
    auto& table = Lists();
    std::lock_guard guard(table.lock);
    ImageListData* list = FindLocked(himl);
    if (!list || uNewCount > 0x10000)
        return FALSE;
    QImage blank(list->cx, list->cy, QImage::Format_ARGB32);
    // New entries are invisible in a masked list and solid black in others. Shrinking drops images
    // from the end and leaves the rest as they were.
    blank.fill(list->Masked() ? Qt::transparent : Qt::black);
    list->images.resize(uNewCount, blank);
    list->DropInfo();
    return TRUE;
}

int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask)
{
    return AddImages(himl, hbmImage, hbmMask, false, 0);
}

// The colour takes effect only if the list was created with ILC_MASK.
int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask)
{
    return AddImages(himl, hbmImage, nullptr, true, crMask);
}

// Keeps the index and the count. A strip narrower than the list's images changes nothing and
// returns FALSE.
BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask)
{
    QImage strip = ImageFromBitmap(hbmImage);
    QImage mask = hbmMask ? ImageFromBitmap(hbmMask) : QImage();
    auto& table = Lists();
    std::lock_guard guard(table.lock);
    ImageListData* list = FindLocked(himl);
    if (!list || i < 0 || i >= static_cast<int>(list->images.size()) || strip.isNull())
        return FALSE;
    auto pieces = CutStrip(*list, strip, mask, false, 0);
    if (pieces.empty())
        return FALSE;
    // Only the first image of the strip is used, however wide it is.
    list->images[static_cast<size_t>(i)] = pieces.front();
    list->DropInfo();
    return TRUE;
}

int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon)
{
    // The icon is fetched first, so the icon table's lock has been released before the list lock
    // is taken and the two are never held together here.
    QImage icon = ImageFromIcon(hicon);
    auto& table = Lists();
    std::lock_guard guard(table.lock);
    ImageListData* list = FindLocked(himl);
    // Index -1 is allowed and means append; otherwise the index must name an existing image.
    if (!list || icon.isNull() || i < -1 || i >= static_cast<int>(list->images.size()))
        return -1;
    QImage fitted = Fit(*list, icon);
    list->DropInfo();
    if (i == -1) {
        list->images.push_back(fitted);
        return static_cast<int>(list->images.size()) - 1;
    }
    list->images[static_cast<size_t>(i)] = fitted;
    return i;
}

// Index -1 empties the list. Removing a single image moves the later ones down by one, so indexes
// kept by callers shift.
BOOL ImageList_Remove(HIMAGELIST himl, int i)
{
    auto& table = Lists();
    std::lock_guard guard(table.lock);
    ImageListData* list = FindLocked(himl);
    if (!list)
        return FALSE;
    if (i == -1) {
        list->images.clear();
    } else {
        if (i < 0 || i >= static_cast<int>(list->images.size()))
            return FALSE;
        list->images.erase(list->images.begin() + i);
    }
    list->DropInfo();
    return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy,
                      COLORREF rgbBk, COLORREF /*rgbFg*/, UINT fStyle)
{
    QImage image;
    COLORREF background = CLR_NONE;
    bool masked = false;
    {
        // Image and settings are copied under the lock and drawn after it is released, so slow
        // drawing doesn't block other lists.
        auto& table = Lists();
        std::lock_guard guard(table.lock);
        ImageListData* list = FindLocked(himl);
        if (!list || i < 0 || i >= static_cast<int>(list->images.size()) || !hdcDst)
            return FALSE;
        image = list->images[static_cast<size_t>(i)];
        // CLR_DEFAULT stands for the list's own background; any other value, CLR_NONE included,
        // overrides it for this call.
        background = rgbBk == CLR_DEFAULT ? list->background : rgbBk;
        masked = list->Masked();
    }
    // Crops from the top left corner. A size larger than the image adds transparent pixels, as
    // QImage::copy fills the outside with 0.
    if (dx > 0 || dy > 0)
        image = image.copy(0, 0, dx > 0 ? dx : image.width(), dy > 0 ? dy : image.height());
    // Draws the mask itself, white for transparent and black for opaque. Clearing masked sends it
    // to the plain copy at the end.
    if (fStyle & ILD_MASK) {
        QImage mask(image.size(), QImage::Format_ARGB32);
        for (int row = 0; row < image.height(); ++row)
            for (int column = 0; column < image.width(); ++column)
                mask.setPixel(column, row,
                              qAlpha(image.pixel(column, row)) < 128 ? 0xFFFFFFFFu : 0xFF000000u);
        image = mask;
        masked = false;
    }
    // A masked image is drawn over the target if ILD_TRANSPARENT is given or there is no
    // background. Otherwise its rectangle is first filled with the background colour and the image
    // goes on top.
    bool transparent = masked && ((fStyle & ILD_TRANSPARENT) || background == CLR_NONE);
    if (!transparent && masked) {
        RECT area{x, y, x + image.width(), y + image.height()};
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(hdcDst, &area, brush);
        DeleteObject(brush);
    }
    // Both masked cases come through here; by now the background, if one is wanted, has been
    // painted.
    if (transparent || masked)
        return DrawImageMasked(hdcDst, x, y, image.width(), image.height(), image);
    // What remains is an image from an unmasked list or the mask picture. The whole rectangle is
    // overwritten and alpha is ignored.
    HBITMAP bitmap = BitmapFromImage(image);
    HDC memory = CreateCompatibleDC(hdcDst);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(hdcDst, x, y, image.width(), image.height(), memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle)
{
    // Zero sizes mean the whole image. A new list has background CLR_NONE, so its masked images
    // are drawn transparently until ImageList_SetBkColor is called.
    return ImageList_DrawEx(himl, i, hdcDst, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, fStyle);
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy)
{
    auto& table = Lists();
    std::lock_guard guard(table.lock);
    ImageListData* list = FindLocked(himl);
    if (!list || !cx || !cy)
        return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy)
{
    auto& table = Lists();
    std::lock_guard guard(table.lock);
    ImageListData* list = FindLocked(himl);
    if (!list || cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096)
        return FALSE;
    list->cx = cx;
    list->cy = cy;
    // The stored images have the old size and would break the rule that all are cx by cy, so the
    // list is emptied, even if the size is unchanged.
    list->images.clear();
    list->DropInfo();
    return TRUE;
}

// Makes a new icon on each call, independent of the list; the caller destroys it. ImageListImage
// has released the list lock before the icon table is touched.
HICON ImageList_GetIcon(HIMAGELIST himl, int i, UINT /*flags*/)
{
    QImage image = ImageListImage(himl, i);
    return image.isNull() ? nullptr : IconFromImage(image);
}

// The returned bitmaps belong to the list: the caller must not delete them, and they last only
// until its images change or it is destroyed.
BOOL ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* pImageInfo)
{
    auto& table = Lists();
    std::lock_guard guard(table.lock);
    ImageListData* list = FindLocked(himl);
    if (!list || !pImageInfo || i < 0 || i >= static_cast<int>(list->images.size()))
        return FALSE;
    // The strip is built on the first request and reused until DropInfo clears it.
    if (!list->infoImage) {
        QImage strip(list->cx * static_cast<int>(list->images.size()), list->cy,
                     QImage::Format_ARGB32);
        strip.fill(Qt::transparent);
        // Lays the images side by side. Image n starts n * cx * 4 bytes into each row, so with cx
        // 16 image 2 starts at byte 128.
        for (size_t n = 0; n < list->images.size(); ++n)
            for (int y = 0; y < list->cy; ++y)
                std::memcpy(strip.scanLine(y) + n * static_cast<size_t>(list->cx) * 4,
                            list->images[n].constScanLine(y), static_cast<size_t>(list->cx) * 4);
        list->infoImage = BitmapFromImage(strip);
        list->infoMask = list->Masked() ? MaskFromImage(strip) : nullptr;
    }
    pImageInfo->hbmImage = list->infoImage;
    pImageInfo->hbmMask = list->infoMask;
    pImageInfo->Unused1 = pImageInfo->Unused2 = 0;
    // The rectangle locates the image within the strip: index 2 with cx 16 spans 32 to 48.
    pImageInfo->rcImage = RECT{i * list->cx, 0, (i + 1) * list->cx, list->cy};
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk)
{
    auto& table = Lists();
    std::lock_guard guard(table.lock);
    ImageListData* list = FindLocked(himl);
    // Returns the previous colour. The cached strip doesn't contain the background, so it can
    // stay.
    return list ? std::exchange(list->background, clrBk) : CLR_NONE;
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl)
{
    auto& table = Lists();
    std::lock_guard guard(table.lock);
    ImageListData* list = FindLocked(himl);
    return list ? list->background : CLR_NONE;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST himl)
{
    std::unique_ptr<ImageListData> copy;
    {
        auto& table = Lists();
        std::lock_guard guard(table.lock);
        ImageListData* list = FindLocked(himl);
        if (!list)
            return nullptr;
        // The cached bitmaps are not copied: each list deletes its own, and sharing them would
        // delete them twice. The images share pixel data with the source until one side changes.
        copy = std::make_unique<ImageListData>();
        copy->cx = list->cx;
        copy->cy = list->cy;
        copy->flags = list->flags;
        copy->grow = list->grow;
        copy->background = list->background;
        copy->images = list->images;
    }
    // Called after the block above has released the lock, because Insert takes it again.
    return Insert(std::move(copy));
}

HIMAGELIST ImageList_LoadImageW(HINSTANCE hi, LPCWSTR lpbmp, int cx, int cGrow, COLORREF crMask,
                                UINT uType, UINT /*uFlags*/)
{
    if (uType != IMAGE_BITMAP) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HBITMAP bitmap = LoadBitmapW(hi, lpbmp);
    if (!bitmap)
        return nullptr;
    BITMAP info{};
    GetObjectW(bitmap, sizeof(info), &info);
    // Without a width the images are taken as square: a bitmap 64 wide and 16 high gives four 16 x
    // 16 images. CLR_NONE as the mask colour creates a list without a mask.
    int width = cx > 0 ? cx : info.bmHeight;
    HIMAGELIST list = ImageList_Create(width, info.bmHeight,
                                       crMask == CLR_NONE ? ILC_COLOR32 : ILC_MASK | ILC_COLOR32,
                                       width > 0 ? info.bmWidth / width : 0, cGrow);
    if (list) {
        if (crMask == CLR_NONE)
            ImageList_Add(list, bitmap, nullptr);
        else
            ImageList_AddMasked(list, bitmap, crMask);
    }
    // The list holds its own copies of the pixels, so the bitmap is no longer needed.
    DeleteObject(bitmap);
    return list;
}
