// Pens, brushes, palettes and bitmaps as objects; stock objects; the object calls that do not
// need a DC.
#include "Objects.h"

#include "SurfaceImpl.h"
#include "win32/error.h"
#include "win32/gdi_dc.h"
#include "win32/gdi_draw.h"
#include "win32/syscolor.h"

#include <array>
#include <cstring>
#include <mutex>

namespace platform::gdi {

namespace {

// Builds the process-wide stock objects once, on first request, and implements the handle calls
// for pens, brushes, palettes and bitmaps. Creation calls validate and normalise a caller's
// record, wrap it in a shared object and pass it to RegisterObject, whose handle goes back to the
// caller. Query and delete calls look the handle up again and act according to the object's kind.
// Stock objects carry a mark that makes deletion a no-op, and the two index tables must stay in
// step with the Win32 stock and COLOR_* numbering.
constexpr int kStockCount = DEFAULT_GUI_FONT + 1;
constexpr int kSysColorCount = COLOR_MENUBAR + 1;

// Indexed directly by COLOR_* value, so the row order is fixed. The filler at index 25 keeps
// COLOR_HOTLIGHT and later entries in their places.
constexpr COLORREF kSysColors[kSysColorCount] = {
    RGB(200, 200, 200), // COLOR_SCROLLBAR
    RGB(0, 0, 0),       // COLOR_BACKGROUND
    RGB(153, 180, 209), // COLOR_ACTIVECAPTION
    RGB(191, 205, 219), // COLOR_INACTIVECAPTION
    RGB(240, 240, 240), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(100, 100, 100), // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(0, 0, 0),       // COLOR_CAPTIONTEXT
    RGB(180, 180, 180), // COLOR_ACTIVEBORDER
    RGB(244, 247, 252), // COLOR_INACTIVEBORDER
    RGB(171, 171, 171), // COLOR_APPWORKSPACE
    RGB(0, 120, 215),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240), // COLOR_BTNFACE
    RGB(160, 160, 160), // COLOR_BTNSHADOW
    RGB(109, 109, 109), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(0, 0, 0),       // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105), // COLOR_3DDKSHADOW
    RGB(227, 227, 227), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(0, 0, 0),       // index 25 has no colour
    RGB(0, 102, 204),   // COLOR_HOTLIGHT
    RGB(185, 209, 234), // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242), // COLOR_GRADIENTINACTIVECAPTION
    RGB(51, 153, 255),  // COLOR_MENUHILIGHT
    RGB(240, 240, 240), // COLOR_MENUBAR
};

// The twenty static colours of the default palette.
constexpr PALETTEENTRY kStaticColors[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

LOGFONTW StockLogFont(LONG height, LONG width, LONG weight, BYTE charSet, BYTE pitchAndFamily,
                      const wchar_t* face)
{
    // Zeroing the whole record also supplies the terminator of the face name: the copy below
    // writes at most LF_FACESIZE - 1 characters and leaves the last one zero.
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = weight;
    lf.lfCharSet = charSet;
    lf.lfPitchAndFamily = pitchAndFamily;
    std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// Holds one reference to each stock object besides the one in the handle table. A slot of objects
// that FillStock doesn't assign stays null, and StockObject then returns null for that index, just
// as for one out of range.
struct Stock {
    std::array<std::shared_ptr<GdiObject>, kStockCount> objects;
    std::array<std::shared_ptr<Brush>, kSysColorCount> sysBrushes;
    std::shared_ptr<Bitmap> defaultBitmap;
};

// Builds a stock object from a single constructor argument. The mark is set before registration,
// so no lookup can find the handle while the object still looks deletable. RegisterObject stores
// the handle in the object, which is why its result isn't kept here.
template <class T, class Arg>
std::shared_ptr<T> MakeStock(const Arg& arg)
{
    auto object = std::make_shared<T>(arg);
    object->MarkStock();
    RegisterObject(object);
    return object;
}

std::shared_ptr<Brush> SolidStockBrush(COLORREF color)
{
    return MakeStock<Brush>(LOGBRUSH{BS_SOLID, color, 0});
}

std::shared_ptr<Pen> StockPen(UINT style, COLORREF color)
{
    return MakeStock<Pen>(LOGPEN{style, POINT{0, 0}, color});
}

// Runs inside the initialiser of GetStock's static, so nothing here may call GetStock, StockObject
// or the Default functions: that would re-enter the unfinished initialisation. The type put in
// each slot matters too, because the Default functions cast without checking.
void FillStock(Stock& s)
{
    s.objects[WHITE_BRUSH] = SolidStockBrush(RGB(255, 255, 255));
    s.objects[LTGRAY_BRUSH] = SolidStockBrush(RGB(192, 192, 192));
    s.objects[GRAY_BRUSH] = SolidStockBrush(RGB(128, 128, 128));
    s.objects[DKGRAY_BRUSH] = SolidStockBrush(RGB(64, 64, 64));
    s.objects[BLACK_BRUSH] = SolidStockBrush(RGB(0, 0, 0));
    s.objects[NULL_BRUSH] = MakeStock<Brush>(LOGBRUSH{BS_NULL, 0, 0});
    s.objects[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
    s.objects[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
    s.objects[NULL_PEN] = StockPen(PS_NULL, RGB(0, 0, 0));
    const BYTE swiss = VARIABLE_PITCH | FF_SWISS, modern = FIXED_PITCH | FF_MODERN;
    s.objects[OEM_FIXED_FONT] =
        MakeStock<Font>(StockLogFont(12, 0, FW_NORMAL, OEM_CHARSET, modern, L"Terminal"));
    s.objects[ANSI_FIXED_FONT] =
        MakeStock<Font>(StockLogFont(12, 0, FW_NORMAL, ANSI_CHARSET, modern, L"Courier"));
    s.objects[ANSI_VAR_FONT] =
        MakeStock<Font>(StockLogFont(12, 0, FW_NORMAL, ANSI_CHARSET, swiss, L"MS Sans Serif"));
    s.objects[SYSTEM_FONT] =
        MakeStock<Font>(StockLogFont(16, 7, FW_BOLD, DEFAULT_CHARSET, swiss, L"System"));
    s.objects[DEVICE_DEFAULT_FONT] =
        MakeStock<Font>(StockLogFont(16, 7, FW_BOLD, DEFAULT_CHARSET, swiss, L"System"));
    s.objects[DEFAULT_PALETTE] = MakeStock<Palette>(
        std::vector<PALETTEENTRY>(std::begin(kStaticColors), std::end(kStaticColors)));
    s.objects[SYSTEM_FIXED_FONT] =
        MakeStock<Font>(StockLogFont(15, 0, FW_NORMAL, DEFAULT_CHARSET, modern, L"Fixedsys"));
    // In a LOGFONTW a negative height asks for a character height, while the positive heights
    // above are cell heights.
    s.objects[DEFAULT_GUI_FONT] =
        MakeStock<Font>(StockLogFont(-11, 0, FW_NORMAL, DEFAULT_CHARSET, swiss, L"MS Shell Dlg"));
    // One shared brush per system colour, made from the same table GetSysColor reads, so the brush
    // and the colour agree.
    for (int i = 0; i < kSysColorCount; ++i)
        s.sysBrushes[i] = SolidStockBrush(kSysColors[i]);
    auto surface = Surface::Create(1, 1, RGB(0, 0, 0));
    // Built by hand because Bitmap takes two constructor arguments and MakeStock passes one. It
    // still follows the same order: mark first, then register.
    s.defaultBitmap = std::make_shared<Bitmap>(std::move(surface), 1);
    s.defaultBitmap->MarkStock();
    RegisterObject(s.defaultBitmap);
}

// The language runs a function-local static's initialiser exactly once, even when several threads
// arrive together, so callers need no lock of their own.
const Stock& GetStock()
{
    // Never destroyed, like the handle table that names these objects.
    static Stock* stock = [] {
        auto* s = new Stock;
        FillStock(*s);
        return s;
    }();
    return *stock;
}

// Bytes per row of a device-dependent bitmap, whose rows are padded to 16 bits. For 17 pixels at 1
// bit: (17 + 15) / 16 = 2 words, so 4 bytes. The 64-bit product keeps large widths from
// overflowing before the division.
LONG DdbWidthBytes(int width, int bitsPixel)
{
    return static_cast<LONG>(((static_cast<int64_t>(width) * bitsPixel + 15) / 16) * 2);
}

// Shared ending of the GetObjectW cases. A null buffer asks for the size needed; otherwise at most
// c bytes are copied, so a short buffer gets a truncated record and the return value tells how
// much was written. A zero or negative c copies nothing and returns 0.
int CopyOut(const void* record, int size, int c, LPVOID pv)
{
    if (!pv)
        return size;
    const int n = std::min(c, size);
    if (n <= 0)
        return 0;
    std::memcpy(pv, record, static_cast<size_t>(n));
    return n;
}

// Fills a BITMAP for either sort of bitmap, or a DIBSECTION when the bitmap is a DIB section and
// the buffer has room for the whole of it. With a smaller or null buffer a DIB section is answered
// as a plain BITMAP, so a size query returns sizeof(BITMAP).
int GetBitmapObject(const Bitmap& bitmap, int c, LPVOID pv)
{
    BITMAP bm{};
    bm.bmWidth = bitmap.Width();
    bm.bmHeight = bitmap.Height();
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(bitmap.BitsPixel());
    if (bitmap.IsDibSection()) {
        DibLayout layout;
        ComputeDibLayout(bitmap.DibHeader(), &layout);
        bm.bmWidthBytes = static_cast<LONG>(layout.stride);
        bm.bmBits = bitmap.DibBits();
        if (pv && c >= static_cast<int>(sizeof(DIBSECTION))) {
            DIBSECTION ds{};
            ds.dsBm = bm;
            ds.dsBmih = bitmap.DibHeader();
            // The size comes from the computed layout, not from the stored header's own
            // biSizeImage.
            ds.dsBmih.biSizeImage = static_cast<DWORD>(layout.imageBytes);
            return CopyOut(&ds, sizeof(ds), c, pv);
        }
    } else {
        bm.bmWidthBytes = DdbWidthBytes(bm.bmWidth, bm.bmBitsPixel);
    }
    return CopyOut(&bm, sizeof(bm), c, pv);
}

} // namespace

int Bitmap::Width() const
{
    return m_surface ? m_surface->Width() : 0;
}

int Bitmap::Height() const
{
    return m_surface ? m_surface->Height() : 0;
}

// Claims the bitmap for one DC with an atomic exchange, so of two DCs racing for it only one
// succeeds. Selecting it again into the DC that already holds it also succeeds.
bool Bitmap::TrySelect(const void* dc)
{
    // The default bitmap sits in every new memory DC at once.
    if (IsStock())
        return true;
    const void* expected = nullptr;
    if (m_selectedIn.compare_exchange_strong(expected, dc))
        return true;
    // A failed exchange has stored the current owner in expected, so this tells "already mine"
    // from "held by another DC".
    return expected == dc;
}

// Clears the owner only if it is this DC; a call from another DC changes nothing. The default
// bitmap never records an owner, so for it this has no effect.
void Bitmap::Deselect(const void* dc)
{
    const void* expected = dc;
    m_selectedIn.compare_exchange_strong(expected, nullptr);
}

// Returns null for an index out of range or for a slot FillStock left empty. The range check comes
// first, so a bad index doesn't trigger the creation of the stock objects.
std::shared_ptr<GdiObject> StockObject(int index)
{
    if (index < 0 || index >= kStockCount)
        return nullptr;
    return GetStock().objects[static_cast<size_t>(index)];
}

// The unchecked cast here and in the functions below relies on FillStock having put an object of
// that type in the slot.
std::shared_ptr<Pen> DefaultPen()
{
    return std::static_pointer_cast<Pen>(StockObject(BLACK_PEN));
}

std::shared_ptr<Brush> DefaultBrush()
{
    return std::static_pointer_cast<Brush>(StockObject(WHITE_BRUSH));
}

std::shared_ptr<Font> DefaultFont()
{
    return std::static_pointer_cast<Font>(StockObject(SYSTEM_FONT));
}

std::shared_ptr<Palette> DefaultPalette()
{
    return std::static_pointer_cast<Palette>(StockObject(DEFAULT_PALETTE));
}

// This bitmap has no stock index, so GetStockObject can't return it.
std::shared_ptr<Bitmap> DefaultBitmap()
{
    return GetStock().defaultBitmap;
}

std::shared_ptr<Brush> SysColorBrush(int index)
{
    if (index < 0 || index >= kSysColorCount)
        return nullptr;
    return GetStock().sysBrushes[static_cast<size_t>(index)];
}

// Small values are colour indexes plus one, so that index 0 isn't confused with a null handle: 6
// gives index 5, COLOR_WINDOW. Registered handles start above 0x10000, so the two ranges can't
// overlap. Zero goes to LookupAs, which fails with ERROR_INVALID_HANDLE.
std::shared_ptr<Brush> BrushFromHandle(HBRUSH hbr)
{
    auto raw = reinterpret_cast<uintptr_t>(hbr);
    if (raw >= 1 && raw <= static_cast<uintptr_t>(kSysColorCount)) {
        auto brush = SysColorBrush(static_cast<int>(raw) - 1);
        if (!brush)
            SetInvalidHandleError();
        return brush;
    }
    return LookupAs<Brush>(hbr);
}

} // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ GetStockObject(int i)
{
    auto object = StockObject(i);
    if (!object) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return object->Handle();
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color)
{
    // A negative width becomes 0 here, and CreatePenIndirect applies the same limit to records
    // passed to it directly.
    LOGPEN log{static_cast<UINT>(iStyle), POINT{std::max(cWidth, 0), 0}, color};
    return CreatePenIndirect(&log);
}

HPEN CreatePenIndirect(const LOGPEN* plpen)
{
    if (!plpen || (plpen->lopnStyle & PS_STYLE_MASK) > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LOGPEN log = *plpen;
    log.lopnWidth.x = std::max<LONG>(log.lopnWidth.x, 0);
    // Only the x part of the width counts; clearing y gives GetObjectW a predictable record to
    // return.
    log.lopnWidth.y = 0;
    return static_cast<HPEN>(RegisterObject(std::make_shared<Pen>(log)));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    LOGBRUSH log{BS_SOLID, color, 0};
    return CreateBrushIndirect(&log);
}

// The other brush creators funnel through here, so style checks and pattern sampling happen in one
// place. Styles numbered above BS_PATTERN are refused.
HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush)
{
    if (!plbrush || plbrush->lbStyle > BS_PATTERN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LOGBRUSH log = *plbrush;
    if (log.lbStyle == BS_PATTERN) {
        // A pattern brush paints the colour of its bitmap's top-left pixel.
        auto bitmap = LookupAs<Bitmap>(reinterpret_cast<HGDIOBJ>(log.lbHatch));
        if (!bitmap)
            return nullptr;
        SurfaceLock lock(*bitmap->GetSurface());
        // The colour is sampled once, under the surface lock. The brush keeps no reference to the
        // bitmap, so later drawing into it or deleting it doesn't change the brush.
        log.lbColor = ColorrefFromRgb(lock.Pixels().Get(0, 0));
    }
    return static_cast<HBRUSH>(RegisterObject(std::make_shared<Brush>(log)));
}

HBRUSH CreateHatchBrush(int iHatch, COLORREF color)
{
    if (iHatch < HS_HORIZONTAL || iHatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LOGBRUSH log{BS_HATCHED, color, static_cast<ULONG_PTR>(iHatch)};
    return CreateBrushIndirect(&log);
}

HBRUSH CreatePatternBrush(HBITMAP hbm)
{
    LOGBRUSH log{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(hbm)};
    return CreateBrushIndirect(&log);
}

HPALETTE CreatePalette(const LOGPALETTE* plpal)
{
    if (!plpal || plpal->palNumEntries == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Copies palNumEntries entries out of the variable-length tail of the record; the caller must
    // have allocated that many.
    std::vector<PALETTEENTRY> entries(plpal->palPalEntry,
                                      plpal->palPalEntry + plpal->palNumEntries);
    return static_cast<HPALETTE>(RegisterObject(std::make_shared<Palette>(std::move(entries))));
}

UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries)
{
    auto palette = LookupAs<Palette>(hpal);
    if (!palette)
        return 0;
    const auto& entries = palette->Entries();
    if (!pPalEntries)
        return static_cast<UINT>(entries.size());
    if (iStart >= entries.size())
        return 0;
    // The start was checked above, so the unsigned subtraction can't wrap. With 20 entries, a
    // start of 15 and a request for 10, 5 are copied.
    const UINT n = std::min<UINT>(cEntries, static_cast<UINT>(entries.size()) - iStart);
    std::copy_n(entries.begin() + iStart, n, pPalEntries);
    return n;
}

// Removes the handle, not necessarily the object: a pen or brush still selected into a DC lives on
// through the DC's reference. DC handles are refused, stock objects report success untouched, and
// a selected bitmap stays valid and yields FALSE without setting a last error.
BOOL DeleteObject(HGDIOBJ ho)
{
    auto object = LookupObject(ho);
    if (!object || object->Kind() == ObjectKind::DC || object->Kind() == ObjectKind::MemoryDC) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (object->IsStock())
        return TRUE;
    if (object->Kind() == ObjectKind::Bitmap &&
        std::static_pointer_cast<Bitmap>(object)->IsSelected())
        return FALSE;
    UnregisterObject(ho);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ h)
{
    auto object = LookupObject(h);
    if (!object) {
        SetInvalidHandleError();
        return 0;
    }
    return object->ObjectType();
}

int GetObjectW(HANDLE h, int c, LPVOID pv)
{
    auto object = LookupObject(h);
    if (!object) {
        SetInvalidHandleError();
        return 0;
    }
    // The static casts rest on Kind(), which each class's constructor fixes. Regions and DCs have
    // no record to copy and fall to the default case.
    switch (object->Kind()) {
    case ObjectKind::Pen:
        return CopyOut(&static_cast<Pen&>(*object).Log(), sizeof(LOGPEN), c, pv);
    case ObjectKind::Brush:
        return CopyOut(&static_cast<Brush&>(*object).Log(), sizeof(LOGBRUSH), c, pv);
    case ObjectKind::Font:
        return CopyOut(&static_cast<Font&>(*object).Log(), sizeof(LOGFONTW), c, pv);
    case ObjectKind::Bitmap:
        return GetBitmapObject(static_cast<Bitmap&>(*object), c, pv);
    case ObjectKind::Palette: {
        // For a palette the record is just its entry count as a WORD, not the entries;
        // GetPaletteEntries returns those.
        WORD count = static_cast<WORD>(static_cast<Palette&>(*object).Entries().size());
        return CopyOut(&count, sizeof(count), c, pv);
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

// An index out of range gives 0, which is also black, so callers can't tell the two apart.
DWORD GetSysColor(int nIndex)
{
    if (nIndex < 0 || nIndex >= kSysColorCount)
        return 0;
    return kSysColors[nIndex];
}

// Returns a registered handle, not the index-plus-one form. The brush is shared and marked as
// stock, so DeleteObject on it succeeds without removing it.
HBRUSH GetSysColorBrush(int nIndex)
{
    auto brush = SysColorBrush(nIndex);
    return brush ? static_cast<HBRUSH>(brush->Handle()) : nullptr;
}
