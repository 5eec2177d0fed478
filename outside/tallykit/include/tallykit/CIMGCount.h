// CIMGCount: the counting engine of one picture (our stand-in for the outside counting
// library). It keeps its own copy of the source picture, a grey image made from one channel,
// an edge image (the segmentation: a mask, non-zero on objects), an optional counting region,
// the mark colour and the list of objects found in the edge image.
//
// Pixel convention: source buffers are laid out like a bottom-up device-independent bitmap,
// rows padded to a multiple of 4 bytes, 24 bits (blue, green, red) unless bpp says 8 (grey).
// A point is (column, row), row 0 at the bottom. The edge image and the grey image are
// width x height bytes, row 0 at the bottom, without padding.
//
// Objects are the 8-connected groups of non-zero edge pixels inside the counting region (the
// whole picture when none is set); RefCountsResultList rebuilds the list and creatAimImg
// measures it on a worker thread (getResultStation 1 until done).
//
// Thread context: bound to the thread that owns the canvas; the only other thread is the
// engine's own measuring worker, which is joined before the object changes or is destroyed.
#pragma once

#include "win32/gdi_types.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CIMGCount {
public:
    // Largest picture side the engine takes.
    static constexpr int kMaxSide = 65535;
    // Result stations: nothing measured, measuring, measured.
    static constexpr int kStationIdle = 0;
    static constexpr int kStationBusy = 1;
    static constexpr int kStationDone = 2;

    // One object found in the edge image.
    struct ObjectResult {
        int id = 0;
        int area = 0;                                 // pixels
        int left = 0, bottom = 0, right = 0, top = 0; // inclusive bounds, rows from the bottom
    };

    CIMGCount();
    virtual ~CIMGCount();
    CIMGCount(const CIMGCount&) = delete;
    CIMGCount& operator=(const CIMGCount&) = delete;

    // Takes a copy of the source picture; the edge image, region and results start empty.
    // FALSE (and an empty engine) for a null buffer, a size outside 1..kMaxSide or a depth
    // other than 8 or 24.
    BOOL Initialize(const BYTE* bits, int width, int height, int bpp = 24);
    // A new source picture of possibly another size: as Initialize, keeping the mark colour
    // and the grey channel.
    BOOL resetSrcImg(const BYTE* bits, int width, int height, int bpp = 24);
    // Builds the grey image from channel 0 red, 1 green, 2 blue or 3 grey (luminance).
    BOOL creatGrayImg(int channel);
    const std::vector<BYTE>& GetGrayImg() const { return m_gray; }

    void setMarkColor(COLORREF color) { m_markColor = color; }
    COLORREF getMarkColor() const { return m_markColor; }

    // The counting region: corner (column, row of its bottom edge), width, height, clipped to
    // the picture. An empty region after clipping releases it.
    void setSelRect(POINT corner, int width, int height);
    void releaseSelRect();
    // Non-zero when a region is set; fills its corner and size (zeros otherwise).
    int getSelRect(POINT& corner, int& width, int& height) const;

    // The edge image as an 8-bit grey BMP (non-zero object pixels written as 255); nFlag is
    // accepted for the engine's interface and has no effect. TRUE on success.
    BOOL saveEdgeImg(const wchar_t* path, int nFlag);
    // Reads an edge image written by saveEdgeImg; it must have the source's size. On failure
    // the edge image is left as it was.
    BOOL loadEdgeImg(const wchar_t* path);
    // The edge image, for the engine's callers and tests.
    const std::vector<BYTE>& GetEdgeImg() const { return m_edge; }
    BYTE* GetEdgeBits() { return m_edge.empty() ? nullptr : m_edge.data(); }

    // Rebuilds the object list from the edge image and the region.
    void RefCountsResultList();
    // Measures the objects on the worker thread; getResultStation is kStationBusy until it is
    // done, then kStationDone.
    void creatAimImg();
    int getResultStation() const { return m_station.load(); }
    // Called on the measuring worker for each object it finds, with the number found so far,
    // before getCurrentNum counts it; whoever watches the progress can pace the worker with it.
    // Set before creatAimImg.
    void SetMeasureObserver(std::function<void(int)> observer) { m_observer = std::move(observer); }
    // Objects measured so far, and objects in the list (0 before counting).
    int getCurrentNum() const { return m_current.load(); }
    int getObjCounts() const;
    // A copy of the object list.
    std::vector<ObjectResult> GetResults() const;

    void GetImgSize(int& width, int& height) const;
    // The source picture, width x height x 3 bytes (or width x height for grey), packed rows.
    const BYTE* getSrcImgBits() const { return m_src.empty() ? nullptr : m_src.data(); }

private:
    // What the object search looks at, copied so that the worker never shares it.
    struct SearchInput {
        std::vector<BYTE> edge;
        int width = 0;
        int height = 0;
        bool hasRegion = false;
        int left = 0, bottom = 0, right = 0, top = 0; // region, right and top exclusive
    };
    SearchInput MakeSearchInput() const;
    static std::vector<ObjectResult> FindObjects(const SearchInput& in, std::atomic<int>* pFound,
                                                 const std::function<void(int)>* pObserver);
    BOOL TakeSource(const BYTE* bits, int width, int height, int bpp);
    void JoinWorker();

    int m_width = 0;
    int m_height = 0;
    int m_channels = 0; // 1 or 3
    std::vector<BYTE> m_src;
    std::vector<BYTE> m_gray;
    std::vector<BYTE> m_edge;
    int m_grayChannel = 3;
    COLORREF m_markColor = RGB(255, 0, 0);
    bool m_hasRegion = false;
    POINT m_regionCorner{}; // column and row of the region's bottom-left pixel
    int m_regionWidth = 0;
    int m_regionHeight = 0;
    mutable std::mutex m_resultsLock; // guards m_results against the worker
    std::vector<ObjectResult> m_results;
    std::atomic<int> m_station{kStationIdle};
    std::atomic<int> m_current{0};
    std::function<void(int)> m_observer;
    std::thread m_worker;
};
