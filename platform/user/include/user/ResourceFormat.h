// Byte layout of a compiled resource table, shared by the resource compiler (writer) and the
// loader (reader). The header is self-contained so that the compiler can use it without the
// rest of the window layer (target platform_user_resource_format).
//
// Conventions for the whole table:
// - Integers are little-endian. Every offset counts from the first byte of the table.
// - Every resource's data starts at a multiple of 4 and is padded to a multiple of 4, so that
//   texts (32-bit code units, the platform's wchar_t) can be read in place.
// - A text is: u32 length n, n u32 code units, u32 0 terminator (4 * (n + 2) bytes).
//
// Table header (kTableHeaderSize bytes):
//   0  u32 magic kTableMagic
//   4  u16 format version kTableVersion
//   6  u16 reserved, 0
//   8  u32 number of directory entries
//  12  u32 size of the whole table in bytes
// Directory: the entries follow the header, kEntrySize bytes each, sorted by type then name:
//   0  u16 type (RT_* ordinal)
//   2  u16 name (ordinal)
//   4  u32 offset of the data
//   8  u32 size of the data in bytes
//
// Resource data by type:
// - RT_STRING, name = string id / 16 + 1: sixteen texts, one per id of the block in order; an
//   id without a string has an empty text.
// - RT_MENU: u32 number of top-level items, then the items. An item: u32 flags (the MF_* bits
//   of menus), u32 command id, u32 number of child items, the text; a popup's children follow
//   its text, depth first. Nesting is at most kMaxMenuDepth levels.
// - RT_ACCELERATOR: u32 number of entries, then kAccelEntrySize bytes each:
//   0 u16 flags (FVIRTKEY, FSHIFT, FCONTROL, FALT bits), 2 u16 virtual key, 4 u16 command,
//   6 u16 reserved.
// - RT_DIALOG: kDialogHeaderSize bytes, two texts (caption, font face), then the controls:
//   0 u32 style, 4 u32 extended style, 8 i16 x, 10 i16 y, 12 i16 cx, 14 i16 cy (dialog
//   units), 16 u16 font point size, 18 u16 number of controls.
//   A control: kControlHeaderSize bytes, then two texts (class name, text):
//   0 u32 style, 4 u32 extended style, 8 i32 id, 12 i16 x, 14 i16 y, 16 i16 cx, 18 i16 cy,
//   20 u16 text ordinal (nonzero: the control's text names resource ordinal, such as the icon
//   of an SS_ICON static; its text is then empty), 22 u16 reserved.
// - RT_TOOLBAR: 0 u16 version 1, 2 u16 button width, 4 u16 button height, 6 u16 number of
//   items, then one u16 command id per item (0 is a separator).
// - RT_BITMAP: a packed DIB: BITMAPINFOHEADER (40 bytes), colour table, pixels.
// - RT_GROUP_ICON: u32 number of images, then kIconEntrySize bytes each: 0 u16 width,
//   2 u16 height, 4 u16 bits per pixel, 6 u16 name of the RT_ICON resource with the image.
// - RT_ICON: the bytes of a PNG file (starting with its signature) or a packed DIB.
// - RT_VERSION: 0 u16 total length, 2 u16 length of the fixed part (kFixedFileInfoSize),
//   4 u16 type 0, 6 u16 reserved, 8 the fixed file information (VS_FIXEDFILEINFO, 13 u32).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::user::resfmt {

inline constexpr uint32_t kTableMagic = 0x5452564Cu; // "LVRT"
inline constexpr uint16_t kTableVersion = 1;
inline constexpr size_t kTableHeaderSize = 16;
inline constexpr size_t kEntrySize = 12;
inline constexpr size_t kAlignment = 4;

// Resource type ordinals.
inline constexpr uint16_t kTypeBitmap = 2;
inline constexpr uint16_t kTypeIcon = 3;
inline constexpr uint16_t kTypeMenu = 4;
inline constexpr uint16_t kTypeDialog = 5;
inline constexpr uint16_t kTypeString = 6;
inline constexpr uint16_t kTypeAccelerator = 9;
inline constexpr uint16_t kTypeGroupIcon = 14;
inline constexpr uint16_t kTypeVersion = 16;
inline constexpr uint16_t kTypeToolbar = 241;

inline constexpr size_t kStringsPerBlock = 16;
inline constexpr size_t kMaxMenuDepth = 8;
inline constexpr size_t kAccelEntrySize = 8;
inline constexpr size_t kDialogHeaderSize = 20;
inline constexpr size_t kControlHeaderSize = 24;
inline constexpr size_t kToolbarHeaderSize = 8;
inline constexpr uint16_t kToolbarVersion = 1;
inline constexpr size_t kIconEntrySize = 8;
inline constexpr size_t kVersionHeaderSize = 8;
inline constexpr size_t kFixedFileInfoSize = 52;
inline constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BDu;
inline constexpr uint32_t kFixedFileInfoStrucVersion = 0x00010000u;

// Menu item flags as menus define them.
inline constexpr uint32_t kMenuGrayed = 0x0001;
inline constexpr uint32_t kMenuDisabled = 0x0002;
inline constexpr uint32_t kMenuChecked = 0x0008;
inline constexpr uint32_t kMenuPopup = 0x0010;
inline constexpr uint32_t kMenuBarBreak = 0x0020;
inline constexpr uint32_t kMenuBreak = 0x0040;
inline constexpr uint32_t kMenuSeparator = 0x0800;
inline constexpr uint32_t kMenuHelp = 0x4000;
inline constexpr uint32_t kMenuKnownFlags = kMenuGrayed | kMenuDisabled | kMenuChecked |
                                            kMenuPopup | kMenuBarBreak | kMenuBreak |
                                            kMenuSeparator | kMenuHelp;

// Accelerator flags as accelerator tables define them.
inline constexpr uint16_t kAccelVirtKey = 0x01;
inline constexpr uint16_t kAccelNoInvert = 0x02;
inline constexpr uint16_t kAccelShift = 0x04;
inline constexpr uint16_t kAccelControl = 0x08;
inline constexpr uint16_t kAccelAlt = 0x10;

inline constexpr unsigned char kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
inline constexpr size_t kDibHeaderSize = 40;

// The size a text of n code units takes in the table.
constexpr size_t TextSize(size_t n)
{
    return 4 * (n + 2);
}

constexpr size_t PadTo4(size_t n)
{
    return (n + 3) & ~static_cast<size_t>(3);
}

// The name of the loader entry point every resource module exports:
//   extern "C" const unsigned char* ScopyraResourceTable(size_t* size);
inline constexpr const char kEntryPointName[] = "ScopyraResourceTable";

} // namespace platform::user::resfmt
