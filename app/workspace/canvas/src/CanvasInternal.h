// Helpers shared by the canvas's source files.
#pragma once

#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"
#include "mfc/CString.h"
#include "win32/window.h"

class CCLObject;
class CxImage;

namespace canvas {

// Cursor resources of the program.
inline constexpr int kCursorHandle = 169;
inline constexpr int kCursorCross = 170;
inline constexpr int kCursorMove = 171;
inline constexpr int kCursorSelect = 180;
inline constexpr int kCursorArrow = 181;
inline constexpr int kCursorPenSmall = 211;
inline constexpr int kCursorPenMedium = 214;
inline constexpr int kCursorPenLarge = 215;
inline constexpr int kCursorDrawCross = 244;

// String-table ids of the file information.
inline constexpr UINT kIdsResolution = 45002; // 分辨率：
inline constexpr UINT kIdsFileSize = 47061;   // 文件大小：

// The unit text of string 47002, "μm" when the resource library has none.
CString DefaultUnit();

// A new object of the class of type code src.m_nType, copied from src; codes 2 and 3 become
// CCLLine. nullptr for codes outside 2..23 and for 19.
CCLObject* CopyCLObjectByType(const CCLObject& src);

// Counter markers (types 15 to 17) and arrows are selected and deleted but never dragged.
bool IsCounterMarker(int nType);
bool IsDragFixed(int nType);

// A memory DC with a w x h bitmap compatible with the window, filled white; the bitmap stays
// selected until ToPicture.
class RenderTarget {
public:
    RenderTarget(HWND hWindow, int w, int h);
    CDC* DC() { return &m_dc; }
    // Deselects the bitmap and hands its contents to a new 24-bit picture.
    bool ToPicture(CxImage* pOut);

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_pOld = nullptr;
};

// A grid cell size in picture pixels: below 1 (or not a number) becomes 1; "scale.ini" may
// give any value, so a size beyond every picture is bounded before it is turned into an
// integer.
float GridCell(float fSize);

// round(v) as the rendering uses it: v + 0.5 truncated.
inline int RoundHalfUp(float v)
{
    return static_cast<int>(v + 0.5f);
}

} // namespace canvas
