// String-table ids of the measurement objects, and the one loader their labels use.
#pragma once

#include "mfc/CString.h"

namespace measure {

// Unit texts.
inline constexpr UINT kIdsUnitCm = 47000;     // "cm"
inline constexpr UINT kIdsUnitMm = 47001;     // "mm"
inline constexpr UINT kIdsUnitMicron = 47002; // "μm", the default unit
// Object names and result captions of the labels.
inline constexpr UINT kIdsLine = 47003;           // 直线
inline constexpr UINT kIdsLength = 47004;         // 长度
inline constexpr UINT kIdsAngleValue = 47005;     // 角度
inline constexpr UINT kIdsParallel = 47007;       // 平行线
inline constexpr UINT kIdsDistance = 47008;       // 距离
inline constexpr UINT kIdsRectangle = 47009;      // 矩形
inline constexpr UINT kIdsWidth = 47010;          // 宽度
inline constexpr UINT kIdsHeight = 47011;         // 高度
inline constexpr UINT kIdsArea = 47012;           // 面积
inline constexpr UINT kIdsPerimeter = 47013;      // 周长
inline constexpr UINT kIdsRadius = 47014;         // 半径
inline constexpr UINT kIdsConcentric = 47016;     // 同心圆
inline constexpr UINT kIdsCentreDistance = 47017; // 圆心距
inline constexpr UINT kIdsCircle = 47018;         // 圆心圆
inline constexpr UINT kIdsCircle2Point = 47019;   // 两点圆
inline constexpr UINT kIdsCircle3Point = 47020;   // 三点圆
inline constexpr UINT kIdsEllipse = 47021;        // 椭圆
inline constexpr UINT kIdsCurve = 47022;          // 曲线
inline constexpr UINT kIdsPolygon = 47023;        // 多边形
inline constexpr UINT kIdsAngle = 47047;          // 角
inline constexpr UINT kIdsLineAngle = 47113;      // 直线夹角

// The string nID of the loaded resource library; empty when the library has no such string.
CString LoadMeasureString(UINT nID);

// For tests: LoadMeasureString answers from source instead of the resource library; nullptr
// goes back to the library. Bound to the user-interface thread like the objects.
typedef CString (*MeasureStringSource)(UINT nID);
void SetMeasureStringSourceForTesting(MeasureStringSource source);

} // namespace measure
