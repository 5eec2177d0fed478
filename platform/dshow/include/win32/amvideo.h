// The video format records of the media layer: the format block of FORMAT_VideoInfo media
// types and the capability record of a capture pin.
#pragma once

#include "win32/gdi_bitmap.h"
#include "win32/rect.h"
#include "win32/types.h"

// Times in 100-nanosecond units.
typedef LONGLONG REFERENCE_TIME;
typedef double REFTIME;

inline constexpr REFERENCE_TIME kReferenceTimePerSecond = 10000000;

typedef struct tagVIDEOINFOHEADER {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame;
    BITMAPINFOHEADER bmiHeader;
} VIDEOINFOHEADER;
static_assert(sizeof(VIDEOINFOHEADER) == 88, "the format block keeps its size");

// The range of formats one capability of a capture pin offers.
typedef struct _VIDEO_STREAM_CONFIG_CAPS {
    GUID guid; // the format type (FORMAT_VideoInfo)
    ULONG VideoStandard;
    SIZE InputSize;
    SIZE MinCroppingSize;
    SIZE MaxCroppingSize;
    int CropGranularityX;
    int CropGranularityY;
    int CropAlignX;
    int CropAlignY;
    SIZE MinOutputSize;
    SIZE MaxOutputSize;
    int OutputGranularityX;
    int OutputGranularityY;
    int StretchTapsX;
    int StretchTapsY;
    int ShrinkTapsX;
    int ShrinkTapsY;
    LONGLONG MinFrameInterval;
    LONGLONG MaxFrameInterval;
    LONG MinBitsPerSecond;
    LONG MaxBitsPerSecond;
} VIDEO_STREAM_CONFIG_CAPS;
