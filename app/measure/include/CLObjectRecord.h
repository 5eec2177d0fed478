// The object record: the bytes a measurement object's Serialize writes after the type code
// that an object list (measurement file, history store) writes in front of each object.
//
// Every number is little-endian: int and COLORREF 4 bytes, float IEEE single. A "string" is a
// CString in the archive's wide form: the byte 0xFF, the WORD 0xFFFE, the length in characters
// (a BYTE below 0xFF; else 0xFF and a WORD below 0xFFFE; else 0xFF, 0xFFFF and a DWORD), then
// the UTF-16LE characters without a terminator. No class name or schema number is stored.
//
// Base part (CCLObject::Serialize). Offsets up to the face name are fixed; after each string
// they count from that string's end:
//
// | offset | size   | field                                                             |
// |--------|--------|-------------------------------------------------------------------|
// | 0      | 4      | object id                                                         |
// | 4      | 4      | type code (CLObjectType)                                          |
// | 8      | 4      | hit mode                                                          |
// | 12     | 4      | handle index                                                      |
// | 16     | 4      | drawing colour                                                    |
// | 20     | 4      | pen style                                                         |
// | 24     | 4      | object number                                                     |
// | 28     | 4      | label mode                                                        |
// | 32     | 4      | visible flag                                                      |
// | 36     | 28     | measured values 0..6 (7 floats)                                   |
// | 64     | 4      | selected colour                                                   |
// | 68     | string | face name of the font (up to its terminator; 31 characters kept)  |
// | +0     | 20     | lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight (ints)   |
// | +20    | 8      | lfItalic .. lfPitchAndFamily (8 bytes)                            |
// | +28    | 4      | decimals                                                          |
// | +32    | 4      | scale (float)                                                     |
// | +36    | 4      | pen width                                                         |
// | +40    | 4      | label x truncated to int                                          |
// | +44    | 4      | label y truncated to int                                          |
// | +48    | string | unit                                                              |
// | +0     | 4      | measured value 7 (float)                                          |
// | +4     | 4      | lock flag                                                         |
// | +8     | string | label text                 \                                      |
// | +0     | 4      | label show-background flag  |                                     |
// | +4     | 4      | label background colour     | the label's own record               |
// | +8     | 4      | label x (float)             | (CTextObject::Serialize)             |
// | +12    | 4      | label y (float)             |                                     |
// | +16    | 4      | label rebuild flag         /                                      |
//
// The class's own fields follow the base part (all floats):
//
// | class                   | fields                                                   |
// |-------------------------|----------------------------------------------------------|
// | CCLLine, CCLDistance    | start x, start y, end x, end y                           |
// | CCLAngle                | P1 x, P1 y, P2 x, P2 y, P3 x, P3 y                       |
// | CCLAngle4Point          | A1 x, A1 y, A2 x, A2 y, B1 x, B1 y, B2 x, B2 y           |
// | CCLParallel             | end x, end y, start x, start y, through x, through y     |
// | CCLText                 | position x, position y, then the text (string)           |
// | CCLRectangle            | first corner x, y, second corner x, y                    |
// | CCLCircle               | centre x, y, rim point x, y                              |
// | CCLCircle_D             | centre x, y, first end x, y, second end x, y             |
// | CCLCircle_T             | centre x, y, P1 x, y, P2 x, y, P3 x, y                   |
// | CDCcircle               | first centre x, y, second centre x, y, second rim x, y,  |
// |                         | first rim x, y (the second rim point comes first)        |
// | CCENcircle              | centre x, y, second point x, y, second radius, first     |
// |                         | point x, y                                               |
// | CCL_Scale               | first end x, y, second end x, y                          |
//
// Classes with other fields than floats:
//
// CCLEllipse (60 bytes):
// | offset | size | field                                                           |
// |--------|------|-----------------------------------------------------------------|
// | 0      | 48   | centre x, y, a, b, first corner x, y, second corner x, y,       |
// |        |      | first focus x, y, second focus x, y (12 floats)                 |
// | 48     | 8    | eccentricity (IEEE double)                                      |
// | 56     | 4    | orientation (int): 1 major axis vertical, 2 horizontal          |
//
// CCLCurve, CCLPolygon:
// | offset | size  | field                                                          |
// |--------|-------|----------------------------------------------------------------|
// | 0      | 4     | point count n (int, 0..500; any other count is refused)        |
// | 4      | 8 n   | x, y of each point (floats, interleaved)                       |
//
// CCLPsToLine:
// | offset | size  | field                                                          |
// |--------|-------|----------------------------------------------------------------|
// | 0      | 4     | point count n (int, 0..500; any other count is refused)        |
// | 4      | 16 n  | x, y, foot x, foot y of each point (floats)                    |
// | +0     | ...   | n - 2 CCLDistance records (base part and 16-byte body) for     |
// |        |       | n >= 3, none otherwise; their number is not written            |
//
// CCLArrow (36 bytes): height (int), width (int), origin x, origin y, scale factor (floats),
// direction (int), tip x, tip y (floats), arrow colour (COLORREF).
//
// CCL_Count (every counting mark): x, y (floats), mark colour (COLORREF), name (string),
// size (int).
//
// CCL_BiaoChi: x, y (floats), tick height (int), length (float), thickness (int),
// background flag (int), bar unit (string).
#pragma once

#include <cstddef>

namespace clrecord {

inline constexpr size_t OBJECT_ID_OFFSET = 0;
inline constexpr size_t TYPE_CODE_OFFSET = 4;
inline constexpr size_t HIT_MODE_OFFSET = 8;
inline constexpr size_t HANDLE_INDEX_OFFSET = 12;
inline constexpr size_t COLOR_OFFSET = 16;
inline constexpr size_t PEN_STYLE_OFFSET = 20;
inline constexpr size_t OBJECT_NUMBER_OFFSET = 24;
inline constexpr size_t LABEL_MODE_OFFSET = 28;
inline constexpr size_t VISIBLE_OFFSET = 32;
inline constexpr size_t VALUES_OFFSET = 36;
inline constexpr size_t VALUES_IN_HEAD = 7;
inline constexpr size_t SELECT_COLOR_OFFSET = 64;
inline constexpr size_t FACE_NAME_OFFSET = 68;
inline constexpr size_t FIXED_HEAD_SIZE = 68;

// After the face name string.
inline constexpr size_t FONT_INTS_SIZE = 20;
inline constexpr size_t FONT_BYTES_SIZE = 8;
inline constexpr size_t DECIMALS_OFFSET = 28;
inline constexpr size_t SCALE_OFFSET = 32;
inline constexpr size_t PEN_WIDTH_OFFSET = 36;
inline constexpr size_t LABEL_X_INT_OFFSET = 40;
inline constexpr size_t LABEL_Y_INT_OFFSET = 44;
inline constexpr size_t AFTER_FACE_NAME_SIZE = 48;

// After the unit string.
inline constexpr size_t VALUE7_OFFSET = 0;
inline constexpr size_t LOCK_OFFSET = 4;
inline constexpr size_t AFTER_UNIT_SIZE = 8;

// After the label text string.
inline constexpr size_t LABEL_BACKGROUND_FLAG_OFFSET = 0;
inline constexpr size_t LABEL_BACK_COLOR_OFFSET = 4;
inline constexpr size_t LABEL_X_OFFSET = 8;
inline constexpr size_t LABEL_Y_OFFSET = 12;
inline constexpr size_t LABEL_REBUILD_OFFSET = 16;
inline constexpr size_t AFTER_LABEL_TEXT_SIZE = 20;

// Longest face name kept when a record is read, in characters (LF_FACESIZE less the null).
inline constexpr size_t FACE_NAME_MAX_CHARS = 31;

// Size of the class bodies that follow the base part.
inline constexpr size_t LINE_BODY_SIZE = 16;
inline constexpr size_t ANGLE_BODY_SIZE = 24;
inline constexpr size_t ANGLE4POINT_BODY_SIZE = 32;
inline constexpr size_t PARALLEL_BODY_SIZE = 24;
inline constexpr size_t TEXT_BODY_FIXED_SIZE = 8; // then the text string
inline constexpr size_t RECTANGLE_BODY_SIZE = 16;
inline constexpr size_t CIRCLE_BODY_SIZE = 16;
inline constexpr size_t CIRCLE_D_BODY_SIZE = 24;
inline constexpr size_t CIRCLE_T_BODY_SIZE = 32;
inline constexpr size_t DCCIRCLE_BODY_SIZE = 32;
inline constexpr size_t CENCIRCLE_BODY_SIZE = 28;
inline constexpr size_t SCALE_BODY_SIZE = 16;
inline constexpr size_t ELLIPSE_ECCENTRICITY_OFFSET = 48;
inline constexpr size_t ELLIPSE_ORIENTATION_OFFSET = 56;
inline constexpr size_t ELLIPSE_BODY_SIZE = 60;
inline constexpr size_t ARROW_BODY_SIZE = 36;
inline constexpr size_t COUNT_BODY_FIXED_SIZE = 12;   // x, y, colour; then the name and size
inline constexpr size_t BIAOCHI_BODY_FIXED_SIZE = 24; // then the bar unit string

// Point lists of curves, polygons and point-to-line sets.
inline constexpr size_t POINT_COUNT_OFFSET = 0;
inline constexpr size_t POINTS_OFFSET = 4;
inline constexpr size_t POLYLINE_POINT_SIZE = 8;  // x, y
inline constexpr size_t PSTOLINE_POINT_SIZE = 16; // x, y, foot x, foot y
inline constexpr int MAX_POINTS = 500;            // points an object can hold

// Bytes of a string of nChars characters in the archive's wide form.
constexpr size_t WideStringSize(size_t nChars)
{
    const size_t prefix = nChars < 0xFF ? 1 : nChars < 0xFFFE ? 3 : 7;
    return 3 + prefix + 2 * nChars;
}

// Bytes of a whole base part with the given string lengths in characters.
constexpr size_t BaseRecordSize(size_t nFaceChars, size_t nUnitChars, size_t nLabelChars)
{
    return FIXED_HEAD_SIZE + WideStringSize(nFaceChars) + AFTER_FACE_NAME_SIZE +
           WideStringSize(nUnitChars) + AFTER_UNIT_SIZE + WideStringSize(nLabelChars) +
           AFTER_LABEL_TEXT_SIZE;
}

} // namespace clrecord
