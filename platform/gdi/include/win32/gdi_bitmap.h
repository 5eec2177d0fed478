// Bitmaps, device-independent bitmaps (DIBs) and block transfers.
//
// DIBs: uncompressed (BI_RGB, or BI_BITFIELDS with the standard 32-bit masks) 8-bit with a
// colour table, 24-bit and 32-bit pixels; bottom-up for a positive biHeight (the first row in
// memory is the bottom of the picture), top-down for a negative one; every row padded to a
// multiple of 4 bytes. Other formats and inconsistent headers are refused
// (ERROR_INVALID_PARAMETER). In DIB calls, scan line and source y coordinates count from the
// first row in memory (the bottom row of a bottom-up DIB).
//
// Block transfers are clipped to the destination's clip region and bitmap and to the source
// bitmap: a destination pixel whose source pixel lies outside the source bitmap is left
// unchanged. Stretching maps each destination pixel to the source pixel under its centre
// (COLORONCOLOR, and every mode when enlarging); when shrinking, BLACKONWHITE ANDs and
// WHITEONBLACK ORs the source pixels a destination pixel covers, HALFTONE averages them.
// Negative widths or heights mirror.
#pragma once

#include "win32/gdi_types.h"

#pragma pack(push, 2)
// Offsets: 0 type "BM", 2 file size, 6 reserved, 8 reserved, 10 offset of the pixels.
typedef struct tagBITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
} BITMAPFILEHEADER, *LPBITMAPFILEHEADER, *PBITMAPFILEHEADER;
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

// Offsets: 0 size, 4 width, 8 height, 12 planes, 14 bit count, 16 compression, 20 image
// size, 24 x and 28 y pixels per metre, 32 colours used, 36 colours important.
typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER, *PBITMAPINFOHEADER;
static_assert(sizeof(BITMAPINFOHEADER) == 40);

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;
static_assert(sizeof(RGBQUAD) == 4);

typedef struct tagRGBTRIPLE {
    BYTE rgbtBlue;
    BYTE rgbtGreen;
    BYTE rgbtRed;
} RGBTRIPLE, *LPRGBTRIPLE;
static_assert(sizeof(RGBTRIPLE) == 3);

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO, *PBITMAPINFO;

#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L

#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

#define CBM_INIT 0x04L

// A device-dependent bitmap as GetObject describes it. bmBits is set for DIB sections only.
typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

typedef struct tagDIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
} DIBSECTION, *LPDIBSECTION, *PDIBSECTION;

// Device-dependent bitmaps hold 32-bit pixels (or 1-bit ones from CreateBitmap), rows padded
// to 2 bytes in their bit images. A compatible bitmap of a memory DC is a colour bitmap too.
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
HBITMAP CreateBitmapIndirect(const BITMAP* pbm);
// Allocates the DIB's pixels (zeroed) and returns their address in *ppvBits; drawing into the
// bitmap changes those bytes directly. hSection must be nullptr.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                         HANDLE hSection, DWORD offset);
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                       const BITMAPINFO* pbmi, UINT iUsage);
BOOL GetBitmapDimensionEx(HBITMAP hbit, LPSIZE lpsize);

// Copies scan lines [start, start + cLines) of the bitmap into lpvBits in the format lpbmi
// describes (8 bits with a 6 x 6 x 6 colour cube plus 40 greys for a colour bitmap, the DIB's
// own table for an 8-bit DIB section; 24 or 32 bits). With lpvBits nullptr fills in the
// header (and, for biBitCount 0, the bitmap's own format). Returns the lines copied, 0 on
// failure.
int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi,
              UINT usage);
int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits,
              const BITMAPINFO* lpbmi, UINT ColorUse);

// Returns the number of scan lines drawn, 0 on failure.
int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                  int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi,
                  UINT iUsage, DWORD rop);
// lpvBits holds cLines scan lines starting at scan line StartScan; only the part of the source
// rectangle inside them is drawn. Returns cLines, 0 on failure.
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                      UINT StartScan, UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                      UINT ColorUse);

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop);
// Fills with the selected brush combined by a raster operation that uses no source.
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
// Copies like StretchBlt with SRCCOPY (nearest source pixel), leaving out source pixels of the
// colour crTransparent.
BOOL TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                    int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, UINT crTransparent);
