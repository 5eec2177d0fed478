// The clipboard: opening, owning, the data of each format, formats made from others
// (CF_BITMAP <-> CF_DIB, CF_UNICODETEXT <-> CF_TEXT), and the exchange with the desktop's
// clipboard through Qt.
//
// A DIB read from the clipboard is outside input (the desktop's, or any code's): it is checked
// with the drawing layer's packed-DIB check before a bitmap is made from it.
#include "controls/Images.h"

#include "core/StringConv.h"
#include "gdi/Dib.h"
#include "user/Application.h"

#include "win32/clipboard.h"
#include "win32/error.h"
#include "win32/gdi.h"
#include "win32/thread.h"
#include "win32/winuser.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMetaObject>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

using namespace platform::user;

namespace {

// The one clipboard state of the process, guarded by lock. A thread opens it, changes data, and
// closes it; closing after a change queues a copy for the desktop's clipboard. The handles in data
// and made belong to the clipboard and are freed when they are replaced, when it is emptied, or
// when another program takes the desktop's clipboard. The mutex is not recursive, so no message
// may be sent and no public clipboard function called while it is held.
struct Clip {
    std::mutex lock;
    // Zero while the clipboard is closed. Access goes by thread, not by window, so openWindow may
    // be null while it is open.
    DWORD openThread = 0;
    HWND openWindow = nullptr;
    HWND owner = nullptr;
    std::vector<std::pair<UINT, HANDLE>> data; // in the order set; NULL handle: promised
    std::vector<std::pair<UINT, HANDLE>> made; // formats made from others, owned as well
    bool changed = false;                      // since the clipboard was opened
    bool ours = false;                         // this process set the contents
    bool exporting = false;                    // our own change is on its way to the desktop
    DWORD sequence = 1;
    // Names by format number, filled by RegisterClipboardFormatW for GetClipboardFormatNameW.
    // Predefined formats such as CF_TEXT are not entered by themselves.
    std::map<UINT, std::wstring> names;
};

Clip& TheClip()
{
    // Allocated once and never destroyed, so the lock and lists stay valid for calls that come
    // while static objects are being torn down.
    static Clip* clip = new Clip;
    return *clip;
}

// The lock must be held, since openThread changes under it.
bool OpenedByCaller(const Clip& clip)
{
    return clip.openThread != 0 && clip.openThread == GetCurrentThreadId();
}

// Bitmaps and palettes are GDI objects; every other format is treated as a global memory block. A
// promised format has a null handle and nothing to free.
void FreeHandle(UINT format, HANDLE handle)
{
    if (!handle)
        return;
    if (format == CF_BITMAP || format == CF_PALETTE)
        DeleteObject(handle);
    else
        GlobalFree(handle);
}

// A null result has two meanings, which *present tells apart: true with null is a promised format
// not rendered yet, false is a format that is not listed.
HANDLE FindIn(const std::vector<std::pair<UINT, HANDLE>>& list, UINT format, bool* present)
{
    for (const auto& [key, handle] : list) {
        if (key == format) {
            *present = true;
            return handle;
        }
    }
    *present = false;
    return nullptr;
}

// A packed 24-bit bottom-up DIB of the bitmap, in a new global block.
HGLOBAL DibFromBitmap(HBITMAP bitmap)
{
    QImage image = ImageFromBitmap(bitmap);
    if (image.isNull())
        return nullptr;
    // With 32 bits per pixel each scan line can be read as an array of QRgb below.
    image = image.convertToFormat(QImage::Format_RGB32);
    int width = image.width(), height = image.height();
    // DIB rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes: 15 + 3 = 18,
    // and clearing the low two bits gives 16, so one byte of padding.
    size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    size_t bytes = sizeof(BITMAPINFOHEADER) + stride * static_cast<size_t>(height);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* data = static_cast<BYTE*>(GlobalLock(block));
    if (!data)
        return block;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    // A positive height marks the rows as bottom-up, which is why the loop reads line height - 1 -
    // y for output row y.
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(height));
    std::memcpy(data, &header, sizeof(header));
    BYTE* pixels = data + sizeof(header);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(height - 1 - y));
        BYTE* out = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            // A 24-bit DIB stores each pixel as blue, green, red.
            out[x * 3] = static_cast<BYTE>(qBlue(line[x]));
            out[x * 3 + 1] = static_cast<BYTE>(qGreen(line[x]));
            out[x * 3 + 2] = static_cast<BYTE>(qRed(line[x]));
        }
    }
    GlobalUnlock(block);
    return block;
}

// A device-dependent bitmap from a packed DIB block; NULL for a DIB the drawing layer refuses.
HBITMAP BitmapFromDib(HGLOBAL block)
{
    SIZE_T size = GlobalSize(block);
    auto* data = static_cast<const BYTE*>(GlobalLock(block));
    if (!data)
        return nullptr;
    HBITMAP bitmap = nullptr;
    platform::gdi::DibLayout layout;
    // The check comes before any header field is used, and it gets the real block size to measure
    // the header against. It also fills layout, whose headerBytes is the offset of the pixels from
    // the start of the block.
    if (platform::gdi::CheckPackedDib(data, size, &layout)) {
        auto* info = reinterpret_cast<const BITMAPINFO*>(data);
        HDC screen = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, data + layout.headerBytes, info,
                                DIB_RGB_COLORS);
        DeleteDC(screen);
    }
    GlobalUnlock(block);
    return bitmap;
}

// The size is in bytes and must include the terminating zero, as nothing is added here. The caller
// owns the block.
HGLOBAL TextBlock(const void* bytes, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (void* data = GlobalLock(block)) {
        std::memcpy(data, bytes, size);
        GlobalUnlock(block);
    }
    return block;
}

// Reads up to the first zero but never past the block's size, so a block without a terminator ends
// at its last whole character.
std::wstring WideText(HGLOBAL block)
{
    SIZE_T size = GlobalSize(block) / sizeof(WCHAR);
    auto* data = static_cast<const WCHAR*>(GlobalLock(block));
    if (!data)
        return {};
    std::wstring text(data, std::find(data, data + size, L'\0'));
    GlobalUnlock(block);
    return text;
}

std::string NarrowText(HGLOBAL block)
{
    SIZE_T size = GlobalSize(block);
    auto* data = static_cast<const char*>(GlobalLock(block));
    if (!data)
        return {};
    std::string text(data, std::find(data, data + size, '\0'));
    GlobalUnlock(block);
    return text;
}

// Makes format from another one held; NULL when it cannot be made. Lock not held.
HANDLE MakeFormat(UINT format, const std::vector<std::pair<UINT, HANDLE>>& held)
{
    // Only the handle counts here: a source that is merely promised has a null handle and gives
    // nothing to convert.
    bool present = false;
    switch (format) {
    case CF_DIB:
        if (HANDLE bitmap = FindIn(held, CF_BITMAP, &present))
            return DibFromBitmap(static_cast<HBITMAP>(bitmap));
        return nullptr;
    case CF_BITMAP:
        if (HANDLE dib = FindIn(held, CF_DIB, &present))
            return BitmapFromDib(dib);
        return nullptr;
    case CF_TEXT:
    case CF_OEMTEXT:
        if (HANDLE text = FindIn(held, CF_UNICODETEXT, &present)) {
            // CF_TEXT and CF_OEMTEXT both carry UTF-8 in this layer, and the way back below
            // decodes them as UTF-8 too.
            std::string utf8 = platform::core::WideToUtf8(WideText(text));
            return TextBlock(utf8.c_str(), utf8.size() + 1);
        }
        return nullptr;
    case CF_UNICODETEXT: {
        HANDLE text = FindIn(held, CF_TEXT, &present);
        if (!text)
            text = FindIn(held, CF_OEMTEXT, &present);
        if (!text)
            return nullptr;
        std::wstring wide = platform::core::Utf8ToWide(NarrowText(text));
        return TextBlock(wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
    }
    default:
        return nullptr;
    }
}

// Looks only at which formats are listed and converts nothing, so it can run under the lock. Its
// pairs of formats must stay the same as those in MakeFormat.
bool CanMake(UINT format, const std::vector<std::pair<UINT, HANDLE>>& held)
{
    bool present = false;
    switch (format) {
    case CF_DIB:
        FindIn(held, CF_BITMAP, &present);
        return present;
    case CF_BITMAP:
        FindIn(held, CF_DIB, &present);
        return present;
    case CF_TEXT:
    case CF_OEMTEXT:
        FindIn(held, CF_UNICODETEXT, &present);
        return present;
    case CF_UNICODETEXT:
        FindIn(held, CF_TEXT, &present);
        if (!present)
            FindIn(held, CF_OEMTEXT, &present);
        return present;
    default:
        return false;
    }
}

// The desktop's clipboard, read while this process has set nothing (Qt thread only).
void ImportFromDesktop(Clip& clip)
{
    // After EmptyClipboard ours is true while data is empty, so a clipboard emptied on purpose is
    // not filled again from the desktop. On other threads the call does nothing, and they see just
    // what is already held. The caller holds the lock.
    if (clip.ours || !clip.data.empty() || !IsQtThread())
        return;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    QClipboard* desktop = QApplication::clipboard();
    QImage image = desktop->image();
    // An image wins: when the desktop offers both an image and text, only CF_BITMAP is entered.
    // The sequence number does not change on import.
    if (!image.isNull()) {
        HBITMAP bitmap = BitmapFromImage(image);
        if (bitmap)
            clip.data.emplace_back(CF_BITMAP, bitmap);
        return;
    }
    QString text = desktop->text();
    if (!text.isEmpty()) {
        std::wstring wide = text.toStdWString();
        clip.data.emplace_back(CF_UNICODETEXT,
                               TextBlock(wide.c_str(), (wide.size() + 1) * sizeof(WCHAR)));
    }
}

// Offers our contents to the desktop's clipboard, on the Qt thread.
void ExportToDesktop(QImage image, QString text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app))
        return;
    // Queued, so the caller, on whatever thread, does not wait. The lambda holds its own copies of
    // the image and text and needs no clipboard handle, which may be freed before it runs.
    QMetaObject::invokeMethod(
        app,
        [image, text] {
            // Touched only on the application's thread, so it needs no lock. The handler is
            // connected once, with the first export.
            static bool watching = false;
            if (!watching) {
                watching = true;
                QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, qApp, [] {
                    // Our own offer (reported now or later by the desktop) changes nothing.
                    if (QApplication::clipboard()->ownsClipboard())
                        return;
                    Clip& clip = TheClip();
                    std::lock_guard guard(clip.lock);
                    if (clip.exporting)
                        return;
                    // Another program took the clipboard: our contents are no longer on it.
                    if (clip.openThread == 0 && clip.ours) {
                        // Reached only while no thread has the clipboard open, so handles that
                        // GetClipboardData gave to a thread still using them are not freed under
                        // it.
                        for (auto& [format, handle] : clip.data)
                            FreeHandle(format, handle);
                        for (auto& [format, handle] : clip.made)
                            FreeHandle(format, handle);
                        clip.data.clear();
                        clip.made.clear();
                        // With ours false and data empty, the next query on the Qt thread imports
                        // what the other program offered.
                        clip.ours = false;
                        ++clip.sequence;
                    }
                });
            }
            {
                // The lock is released again before setImage or setText, because these can report
                // dataChanged at once and the handler above takes the same lock.
                std::lock_guard guard(TheClip().lock);
                TheClip().exporting = true;
            }
            if (!image.isNull())
                QApplication::clipboard()->setImage(image);
            else if (!text.isEmpty())
                QApplication::clipboard()->setText(text);
            std::lock_guard guard(TheClip().lock);
            TheClip().exporting = false;
        },
        Qt::QueuedConnection);
}

} // namespace

// Opening is not counted: the same thread may open again, and a single CloseClipboard ends it.
// Another thread is refused with ERROR_ACCESS_DENIED rather than made to wait.
BOOL OpenClipboard(HWND hWndNewOwner)
{
    Clip& clip = TheClip();
    std::lock_guard guard(clip.lock);
    if (clip.openThread && clip.openThread != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    clip.openThread = GetCurrentThreadId();
    clip.openWindow = IsWindow(hWndNewOwner) ? hWndNewOwner : nullptr;
    clip.changed = false;
    return TRUE;
}

BOOL CloseClipboard()
{
    QImage image;
    QString text;
    bool changed = false;
    {
        Clip& clip = TheClip();
        std::lock_guard guard(clip.lock);
        if (!OpenedByCaller(clip)) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return FALSE;
        }
        clip.openThread = 0;
        clip.openWindow = nullptr;
        changed = clip.changed;
        clip.changed = false;
        // The contents are copied into Qt objects while the lock is held, since the handles may be
        // freed once it is released. A bitmap is preferred, then a DIB, then Unicode text; a
        // promised format has a null handle and is passed over. Closing after mere reading exports
        // nothing.
        if (changed) {
            bool present = false;
            if (HANDLE bitmap = FindIn(clip.data, CF_BITMAP, &present))
                image = ImageFromBitmap(static_cast<HBITMAP>(bitmap));
            else if (HANDLE dib = FindIn(clip.data, CF_DIB, &present)) {
                // This bitmap is temporary and not in the clipboard's lists, so it is deleted here
                // once the image is taken.
                HBITMAP made = BitmapFromDib(dib);
                image = ImageFromBitmap(made);
                if (made)
                    DeleteObject(made);
            } else if (HANDLE wide = FindIn(clip.data, CF_UNICODETEXT, &present)) {
                text = QString::fromStdWString(WideText(wide));
            }
        }
    }
    if (changed && (!image.isNull() || !text.isEmpty()))
        ExportToDesktop(image, text);
    return TRUE;
}

// Makes the window given to OpenClipboard the owner. If that was null or invalid there is no
// owner, and formats promised later have nobody to render them.
BOOL EmptyClipboard()
{
    HWND previousOwner = nullptr;
    std::vector<std::pair<UINT, HANDLE>> freed;
    {
        Clip& clip = TheClip();
        std::lock_guard guard(clip.lock);
        if (!OpenedByCaller(clip)) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return FALSE;
        }
        previousOwner = clip.owner;
        freed = std::move(clip.data);
        freed.insert(freed.end(), clip.made.begin(), clip.made.end());
        clip.data.clear();
        clip.made.clear();
        clip.owner = clip.openWindow;
        clip.ours = true;
        clip.changed = true;
        ++clip.sequence;
    }
    // Sent after the lock is released: the handler may call clipboard functions, which would
    // deadlock on it. The old handles are freed only after the handler has returned.
    if (previousOwner && IsWindow(previousOwner))
        SendMessageW(previousOwner, WM_DESTROYCLIPBOARD, 0, 0);
    for (auto& [format, handle] : freed)
        FreeHandle(format, handle);
    return TRUE;
}

// On success the clipboard owns hMem and the caller must not free it. A null hMem promises the
// format, to be rendered on demand; the result is then null as well, although the call succeeded.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem)
{
    if (!uFormat) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<std::pair<UINT, HANDLE>> freed;
    {
        Clip& clip = TheClip();
        std::lock_guard guard(clip.lock);
        if (!OpenedByCaller(clip)) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return nullptr;
        }
        bool replaced = false;
        for (auto& [format, handle] : clip.data) {
            if (format == uFormat) {
                // Setting the same handle again must not free it, as the entry goes on holding it.
                if (handle != hMem)
                    freed.emplace_back(format, handle);
                handle = hMem;
                replaced = true;
            }
        }
        if (!replaced)
            clip.data.emplace_back(uFormat, hMem);
        // Formats made from the old contents are stale now.
        freed.insert(freed.end(), clip.made.begin(), clip.made.end());
        clip.made.clear();
        clip.ours = true;
        clip.changed = true;
        ++clip.sequence;
    }
    for (auto& [format, handle] : freed)
        FreeHandle(format, handle);
    return hMem;
}

// The returned handle stays the clipboard's. It is looked for among the set formats, then among
// those made before; otherwise a promised format is asked of its owner, and a missing one is made
// from another.
HANDLE GetClipboardData(UINT uFormat)
{
    HWND owner = nullptr;
    bool promised = false;
    std::vector<std::pair<UINT, HANDLE>> held;
    {
        Clip& clip = TheClip();
        std::lock_guard guard(clip.lock);
        if (!OpenedByCaller(clip)) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return nullptr;
        }
        ImportFromDesktop(clip);
        bool present = false;
        HANDLE handle = FindIn(clip.data, uFormat, &present);
        if (present && handle)
            return handle;
        if (present) {
            promised = true;
            owner = clip.owner;
        } else {
            HANDLE made = FindIn(clip.made, uFormat, &present);
            if (present)
                return made;
        }
        // Copies the handles, not their contents, so that the conversion can run without the lock.
        held = clip.data;
    }
    if (promised) {
        // The owner renders a promised format now (SetClipboardData from its handler).
        if (owner && IsWindow(owner))
            SendMessageW(owner, WM_RENDERFORMAT, uFormat, 0);
        // The handler stores its result through SetClipboardData, so the list is searched again;
        // the answer is null if it stored nothing.
        Clip& clip = TheClip();
        std::lock_guard guard(clip.lock);
        bool present = false;
        return FindIn(clip.data, uFormat, &present);
    }
    HANDLE made = MakeFormat(uFormat, held);
    if (!made)
        return nullptr;
    Clip& clip = TheClip();
    std::lock_guard guard(clip.lock);
    // Kept so that a second request gets the same handle, until SetClipboardData or EmptyClipboard
    // drops the made formats.
    clip.made.emplace_back(uFormat, made);
    return made;
}

// Works without opening the clipboard. A promised format counts as available.
BOOL IsClipboardFormatAvailable(UINT format)
{
    Clip& clip = TheClip();
    std::lock_guard guard(clip.lock);
    ImportFromDesktop(clip);
    bool present = false;
    FindIn(clip.data, format, &present);
    return present || CanMake(format, clip.data) ? TRUE : FALSE;
}

int CountClipboardFormats()
{
    Clip& clip = TheClip();
    std::lock_guard guard(clip.lock);
    ImportFromDesktop(clip);
    int count = static_cast<int>(clip.data.size());
    for (UINT format : {CF_DIB, CF_BITMAP, CF_TEXT, CF_UNICODETEXT}) {
        bool present = false;
        FindIn(clip.data, format, &present);
        if (!present && CanMake(format, clip.data))
            ++count;
    }
    return count;
}

// Zero starts the walk and each result is passed in to get the next. With only CF_UNICODETEXT set
// the list is CF_UNICODETEXT, CF_TEXT: 0 gives the first, that gives CF_TEXT, and CF_TEXT gives 0.
// Set formats come first, in the order they were set.
UINT EnumClipboardFormats(UINT format)
{
    Clip& clip = TheClip();
    std::lock_guard guard(clip.lock);
    if (!OpenedByCaller(clip)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return 0;
    }
    ImportFromDesktop(clip);
    std::vector<UINT> formats;
    for (const auto& entry : clip.data)
        formats.push_back(entry.first);
    for (UINT made : {CF_DIB, CF_BITMAP, CF_TEXT, CF_UNICODETEXT}) {
        if (std::find(formats.begin(), formats.end(), made) == formats.end() &&
            CanMake(made, clip.data))
            formats.push_back(made);
    }
    // Zero is also the failure result, so the cleared error lets a caller tell the end of the list
    // from a clipboard that is not open.
    SetLastError(ERROR_SUCCESS);
    if (format == 0)
        return formats.empty() ? 0 : formats.front();
    auto it = std::find(formats.begin(), formats.end(), format);
    return it == formats.end() || it + 1 == formats.end() ? 0 : *(it + 1);
}

HWND GetClipboardOwner()
{
    Clip& clip = TheClip();
    std::lock_guard guard(clip.lock);
    // The owner may have been destroyed since it was recorded, hence the check on each call.
    return clip.owner && IsWindow(clip.owner) ? clip.owner : nullptr;
}

HWND GetOpenClipboardWindow()
{
    Clip& clip = TheClip();
    std::lock_guard guard(clip.lock);
    return clip.openThread ? clip.openWindow : nullptr;
}

DWORD GetClipboardSequenceNumber()
{
    Clip& clip = TheClip();
    std::lock_guard guard(clip.lock);
    // Rises with EmptyClipboard, with each SetClipboardData and when another program takes over;
    // formats made by conversion leave it unchanged.
    return clip.sequence;
}

UINT RegisterClipboardFormatW(LPCWSTR lpszFormat)
{
    if (!lpszFormat || !*lpszFormat) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Formats and window messages share one table of names, as on Windows.
    UINT format = RegisterWindowMessageW(lpszFormat);
    if (format) {
        Clip& clip = TheClip();
        std::lock_guard guard(clip.lock);
        clip.names[format] = lpszFormat;
    }
    return format;
}

int GetClipboardFormatNameW(UINT format, LPWSTR lpszFormatName, int cchMaxCount)
{
    Clip& clip = TheClip();
    std::lock_guard guard(clip.lock);
    auto it = clip.names.find(format);
    if (it == clip.names.end() || !lpszFormatName || cchMaxCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // One place is kept for the terminating zero: a name of 8 characters with cchMaxCount 5 gives
    // 4 characters and the zero, and returns 4. The test above excludes a count of zero or less,
    // which would wrap in this subtraction.
    size_t copied = std::min(it->second.size(), static_cast<size_t>(cchMaxCount) - 1);
    std::wmemcpy(lpszFormatName, it->second.data(), copied);
    lpszFormatName[copied] = 0;
    return static_cast<int>(copied);
}
