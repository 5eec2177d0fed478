// Fonts and text.
//
// A font is realised from its LOGFONTW at the DC's scale: a negative lfHeight is the
// character (em) height, a positive one the cell height (ascent + descent), 0 the height of
// SYSTEM_FONT; all in logical units. lfWidth, when not 0, is the average character width.
// lfEscapement turns the text (tenths of a degree, counter-clockwise). Face names of the
// usual Windows families are mapped onto installed families (sans, serif, mono), and Chinese
// text falls back to a CJK family, so every character has a glyph. Text is aliased unless
// lfQuality asks for ANTIALIASED_QUALITY or CLEARTYPE_QUALITY. Without a QGuiApplication in
// the process text is not drawn (FALSE) and measured with nominal metrics.
//
// Stock fonts (GetObject gives these LOGFONTW values; other fields 0):
// | object              | lfHeight | lfWidth | lfWeight | lfCharSet | lfPitchAndFamily        |
// face           | | SYSTEM_FONT         | 16       | 7       | 700      | 1         |
// VARIABLE_PITCH|FF_SWISS | "System"       | | DEVICE_DEFAULT_FONT | 16       | 7       | 700 | 1
// | VARIABLE_PITCH|FF_SWISS | "System"       | | DEFAULT_GUI_FONT    | -11      | 0       | 400 | 1
// | VARIABLE_PITCH|FF_SWISS | "MS Shell Dlg" | | ANSI_VAR_FONT       | 12       | 0       | 400 | 0
// | VARIABLE_PITCH|FF_SWISS | "MS Sans Serif"| | ANSI_FIXED_FONT     | 12       | 0       | 400 | 0
// | FIXED_PITCH|FF_MODERN   | "Courier"      | | OEM_FIXED_FONT      | 12       | 0       | 400 |
// 255       | FIXED_PITCH|FF_MODERN   | "Terminal"     | | SYSTEM_FIXED_FONT   | 15       | 0 | 400
// | 1         | FIXED_PITCH|FF_MODERN   | "Fixedsys"     |
#pragma once

#include "win32/gdi_types.h"

#define LF_FACESIZE 32

typedef struct tagLOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;

typedef struct tagTEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW, *LPTEXTMETRICW;

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGUL_CHARSET 129
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define OUT_OUTLINE_PRECIS 8

#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
#define CLIP_LH_ANGLES 0x10
#define CLIP_TT_ALWAYS 0x20

#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// tmPitchAndFamily bits (TMPF_FIXED_PITCH set means a variable-pitch font).
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04

HFONT CreateFontIndirectW(const LOGFONTW* lplf);
HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                  DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                  DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                  LPCWSTR pszFaceName);

// Text alignment: the reference point is at the left, centre or right of the text and at
// its top, baseline or bottom; TA_UPDATECP draws at the current position and advances it.
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);

// c is the character count; in OPAQUE mode the text cell is filled with the background colour.
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c);

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
// ETO_OPAQUE fills *lprect with the background colour first; ETO_CLIPPED clips the text to
// it. lpDx, when given, holds the advance of every character in logical units.
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                 const INT* lpDx);

// Width of the text's advance and height of the font's cell, in logical units.
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl);
BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm);
int GetTextFaceW(HDC hdc, int c, LPWSTR lpName);

#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_NOFULLWIDTHCHARBREAK 0x00080000
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000

// Draws text in a rectangle (logical units) with the selected font and colours, ignoring the
// DC's text alignment. Lines break at line feeds (a CR LF pair is one break) unless
// DT_SINGLELINE; DT_WORDBREAK also breaks at spaces to fit the width (a longer word keeps its
// own line). DT_VCENTER and DT_BOTTOM apply to single lines. '&' underlines the next character
// and "&&" is one '&' unless DT_NOPREFIX. DT_END_ELLIPSIS ends a line that does not fit with
// "...". DT_CALCRECT draws nothing and sets the rectangle's right and bottom to the text's
// extent (an empty text is one empty line). Returns the height of the text, or with
// DT_VCENTER / DT_BOTTOM the offset from lprc->top to its bottom; 0 on failure.
int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format);

#ifndef WIN32_TCHAR_IS_CHAR
typedef LOGFONTW LOGFONT;
typedef LPLOGFONTW LPLOGFONT;
typedef TEXTMETRICW TEXTMETRIC;
typedef LPTEXTMETRICW LPTEXTMETRIC;
#define CreateFontIndirect CreateFontIndirectW
#define CreateFont CreateFontW
#define TextOut TextOutW
#define ExtTextOut ExtTextOutW
#define GetTextExtentPoint32 GetTextExtentPoint32W
#define GetTextMetrics GetTextMetricsW
#define GetTextFace GetTextFaceW
#define DrawText DrawTextW
#endif
