// Resources of loaded modules: finding and loading them by type and id, strings, bitmaps, the
// version of a module file, and the parsed forms of dialog, menu, accelerator, tool bar and
// icon resources that the window layer builds real dialogs, menus and bars from.
//
// A resource module is a library built by the resource compiler (tools/rc): it exports one
// entry point that hands out its resource table. Modules without that entry point have no
// resources. The table is outside input: every lookup checks it, and a table or resource whose
// offsets or sizes do not fit is refused (ERROR_INVALID_DATA) without reading past its end.
//
// Names and types are ordinals (MAKEINTRESOURCEW(id), or the text "#id"); resources with text
// names do not exist. A NULL module means the program's module. Errors (GetLastError):
// ERROR_RESOURCE_DATA_NOT_FOUND when the module has no resource table,
// ERROR_RESOURCE_TYPE_NOT_FOUND when it has no resource of the type,
// ERROR_RESOURCE_NAME_NOT_FOUND when it has the type but not the name.
//
// Pointers into a module's resources stay valid while the module is loaded.
// Thread context: every function here is thread-safe.
#pragma once

#include "win32/types.h"
#include "win32/window.h"

#include <string>
#include <utility>
#include <vector>

// A found resource: names its directory entry in the module's table.
typedef struct HRSRC__* HRSRC;
typedef void* HGLOBAL;
typedef struct HBITMAP__* HBITMAP;

#ifndef MAKEINTRESOURCEW
#define MAKEINTRESOURCEW(i) ((LPWSTR)(ULONG_PTR)(WORD)(i))
#endif
#ifndef MAKEINTRESOURCEA
#define MAKEINTRESOURCEA(i) ((LPSTR)(ULONG_PTR)(WORD)(i))
#endif
#ifndef MAKEINTRESOURCE
#ifdef WIN32_TCHAR_IS_CHAR
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#else
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#endif
#endif
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#endif

#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)
#define RT_TOOLBAR MAKEINTRESOURCEW(241)

#define VS_VERSION_INFO 1
#define VS_FFI_SIGNATURE 0xFEEF04BDL

// The fixed part of a version resource. Offsets: 0 signature, 4 structure version, 8 and 12
// file version (most and least significant words), 16 and 20 product version, 24 flags mask,
// 28 flags, 32 OS, 36 type, 40 subtype, 44 and 48 date.
typedef struct tagVS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// NULL with the errors above when the module lacks the resource.
HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
// The resource's bytes (LockResource gives the same pointer). NULL with ERROR_INVALID_HANDLE
// when hResInfo is not a resource of hModule.
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
// 0 with ERROR_INVALID_HANDLE when hResInfo is not a resource of hModule.
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);

// Copies string uID of the module's string table into lpBuffer: at most cchBufferMax - 1
// characters and a terminating null; returns the number of characters copied. Returns 0 when
// the string does not exist or is empty (the buffer then holds an empty string). With
// cchBufferMax 0, lpBuffer receives a read-only pointer to the string itself (a LPCWSTR,
// null-terminated here) and the result is its length.
int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);

// A bitmap made from the module's bitmap resource; the caller deletes it with DeleteObject.
// NULL with the errors above, or ERROR_INVALID_DATA for a DIB the drawing layer refuses.
HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName);

// The version resource of a module file: the running program's file, or a library, which is
// loaded for the query when it is not loaded already. GetFileVersionInfoSizeW returns the
// size of the block (0 with ERROR_FILE_NOT_FOUND, or ERROR_RESOURCE_TYPE_NOT_FOUND for a file
// without a version resource); *lpdwHandle is set to 0. GetFileVersionInfoW copies the block
// into lpData; a buffer smaller than the block fails with ERROR_INSUFFICIENT_BUFFER.
DWORD GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle);
BOOL GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
// lpSubBlock "\\" gives the block's VS_FIXEDFILEINFO (the pointer lies inside pBlock) and its
// size; other values are not found (FALSE).
BOOL VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen);

// The module that strings, dialogs, menus, bitmaps and tool bars are read from by the class
// library (CString::LoadString and the window classes): the program's module until the
// application sets its language library.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);

#ifndef WIN32_TCHAR_IS_CHAR
// The generic names, as functions rather than macros so that members of the same name in the
// class library (CString::LoadString, CBitmap::LoadBitmap) keep theirs.
inline HRSRC FindResource(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType)
{
    return FindResourceW(hModule, lpName, lpType);
}
inline int LoadString(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax)
{
    return LoadStringW(hInstance, uID, lpBuffer, cchBufferMax);
}
inline HBITMAP LoadBitmap(HINSTANCE hInstance, LPCWSTR lpBitmapName)
{
    return LoadBitmapW(hInstance, lpBitmapName);
}
inline DWORD GetFileVersionInfoSize(LPCWSTR lptstrFilename, LPDWORD lpdwHandle)
{
    return GetFileVersionInfoSizeW(lptstrFilename, lpdwHandle);
}
inline BOOL GetFileVersionInfo(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData)
{
    return GetFileVersionInfoW(lptstrFilename, dwHandle, dwLen, lpData);
}
inline BOOL VerQueryValue(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen)
{
    return VerQueryValueW(pBlock, lpSubBlock, lplpBuffer, puLen);
}
#endif

namespace platform::user {

// Parsed resources. Each Parse function checks the resource's bytes (outside input) and
// returns false with ERROR_INVALID_DATA when they do not hold a well-formed resource; each Load
// function finds the resource in a module first (the errors of FindResourceW). On failure the
// output is reset to its empty state.

// A control of a dialog template. Coordinates are dialog units relative to the dialog's
// client area.
struct DialogItemTemplate {
    std::wstring className; // "BUTTON", "EDIT", "STATIC", ..., or a registered class name
    std::wstring text;
    WORD textOrdinal = 0; // nonzero: the text names this resource (an SS_ICON static's icon)
    int id = 0;           // -1 for controls without an id
    DWORD style = 0;      // includes WS_CHILD and, unless taken away, WS_VISIBLE
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
};

// A visible child control of a template built in code: style gains WS_CHILD and WS_VISIBLE.
inline DialogItemTemplate VisibleItem(std::wstring className, int id, std::wstring text,
                                      DWORD style, short x, short y, short cx, short cy)
{
    return {.className = std::move(className),
            .text = std::move(text),
            .id = id,
            .style = static_cast<DWORD>(style | WS_CHILD | WS_VISIBLE),
            .x = x,
            .y = y,
            .cx = cx,
            .cy = cy};
}

// A dialog template; DS_SETFONT is set when the template names a font.
struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::wstring caption;
    std::wstring fontFace;
    WORD pointSize = 0;
    std::vector<DialogItemTemplate> items; // in tab order
};

// Menu item flags, with the values of the MF_* flags of menus.
inline constexpr UINT kMenuItemGrayed = 0x0001;
inline constexpr UINT kMenuItemDisabled = 0x0002;
inline constexpr UINT kMenuItemChecked = 0x0008;
inline constexpr UINT kMenuItemPopup = 0x0010;
inline constexpr UINT kMenuItemBarBreak = 0x0020;
inline constexpr UINT kMenuItemBreak = 0x0040;
inline constexpr UINT kMenuItemSeparator = 0x0800;
inline constexpr UINT kMenuItemHelp = 0x4000;

// A menu item. The text keeps its '&' mnemonic markers and its "\t" accelerator text.
struct MenuItemTemplate {
    UINT flags = 0;
    UINT id = 0; // command id; 0 for popups and separators
    std::wstring text;
    std::vector<MenuItemTemplate> items; // a popup's items

    bool IsPopup() const { return (flags & kMenuItemPopup) != 0; }
    bool IsSeparator() const { return (flags & kMenuItemSeparator) != 0; }
};

struct MenuTemplate {
    std::vector<MenuItemTemplate> items; // the menu bar (or the popups of a context menu)
};

// Accelerator flags, with the values of the F* flags of accelerator tables.
inline constexpr BYTE kAccelVirtKey = 0x01;
inline constexpr BYTE kAccelShift = 0x04;
inline constexpr BYTE kAccelControl = 0x08;
inline constexpr BYTE kAccelAlt = 0x10;

struct AcceleratorEntry {
    BYTE fVirt = 0; // kAccel* bits; always kAccelVirtKey here
    WORD key = 0;   // virtual-key code
    WORD cmd = 0;   // command id
};

struct AcceleratorTable {
    std::vector<AcceleratorEntry> entries;
};

// A tool bar: button image size in pixels and the command ids of its buttons, 0 for a
// separator. Button i without separators uses image i of the tool bar's bitmap.
struct ToolbarTemplate {
    WORD width = 0;
    WORD height = 0;
    std::vector<WORD> items;
};

// A bitmap resource: a packed DIB inside the module's resources (BITMAPINFOHEADER, colour
// table, pixels), in a layout the drawing layer takes.
struct BitmapResource {
    const BYTE* packedDib = nullptr;
    size_t size = 0;
    int width = 0;
    int height = 0; // rows, positive
    bool topDown = false;
    int bitCount = 0;
    const BYTE* bits = nullptr; // the first row in memory
    size_t stride = 0;
};

// One image of an icon resource, inside the module's resources: PNG file bytes or a packed
// DIB, as the resource compiler stored the icon's file.
struct IconResource {
    enum class Format { Png, Dib };
    Format format = Format::Png;
    const BYTE* data = nullptr;
    size_t size = 0;
    int width = 0;
    int height = 0;
    int bitCount = 0;
};

bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate* out);
bool ParseMenuTemplate(const void* data, size_t size, MenuTemplate* out);
bool ParseAcceleratorTable(const void* data, size_t size, AcceleratorTable* out);
bool ParseToolbarTemplate(const void* data, size_t size, ToolbarTemplate* out);
bool ParseBitmapResource(const void* data, size_t size, BitmapResource* out);

bool LoadDialogTemplate(HINSTANCE module, LPCWSTR name, DialogTemplate* out);
bool LoadMenuTemplate(HINSTANCE module, LPCWSTR name, MenuTemplate* out);
bool LoadAcceleratorTable(HINSTANCE module, LPCWSTR name, AcceleratorTable* out);
bool LoadToolbarTemplate(HINSTANCE module, LPCWSTR name, ToolbarTemplate* out);
bool LoadBitmapResource(HINSTANCE module, LPCWSTR name, BitmapResource* out);
// The first image of icon group name (RT_GROUP_ICON, whose entry names the RT_ICON resource).
bool LoadIconResource(HINSTANCE module, LPCWSTR name, IconResource* out);

} // namespace platform::user
