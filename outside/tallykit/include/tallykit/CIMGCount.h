// CIMGCount: the counting engine of one picture (our stand-in for the outside counting
// library). It keeps its own copy of the source picture, a grey image made from one channel,
// the edge image (the segmentation: a mask, non-zero on objects), an optional counting region,
// the mark colour, the label image and the list of objects (_tagOBJRESULT) found in the edge
// image, and the target filter last applied.
//
// Pixel convention: pictures passed in and painted are laid out like a bottom-up
// device-independent bitmap, rows padded to a multiple of 4 bytes, 24 bits (blue, green, red;
// an 8-bit grey source is accepted by Initialize). A point is (column, row), row 0 at the
// bottom; points from callers are clamped to the picture. getSrcImgBits, the grey image and
// the edge image are packed: width x height (x 3 for colour) bytes, row 0 at the bottom.
//
// Objects are the 8-connected groups of edge pixels inside the region (the whole picture when
// none is set), numbered 1.. in the order their first pixel comes, bottom row first. Every
// change of the edge image or the region rebuilds the list (area, bounds, centroid and grey
// statistics); creatAimImg adds perimeter, enclosing circle and circularity on a worker.
//
// Thread context: bound to the thread that owns the canvas. The only other thread is the
// engine's measuring worker: getResultStation, getCurrentNum and getObjCounts may be called
// while it runs; every other member first waits for it, and the destructor stops it early.
#pragma once

#include "tallykit/CountRecords.h"
#include "win32/gdi_types.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

class CIMGCount {
public:
    // Largest picture side, and largest number of pixels, the engine takes.
    static constexpr int kMaxSide = 65535;
    static constexpr int64_t kMaxPixels = int64_t{1} << 28;
    // Result stations: nothing measured, measuring, measured.
    static constexpr int kStationIdle = 0;
    static constexpr int kStationBusy = 1;
    static constexpr int kStationDone = 2;
    // Grey image channels.
    static constexpr int kChannelRed = 0;
    static constexpr int kChannelGreen = 1;
    static constexpr int kChannelBlue = 2;
    static constexpr int kChannelGrey = 3;

    CIMGCount();
    virtual ~CIMGCount();
    CIMGCount(const CIMGCount&) = delete;
    CIMGCount& operator=(const CIMGCount&) = delete;

    // Takes a copy of the source picture; edge image, region, list and filter start empty.
    // FALSE (and an empty engine) for a null buffer, a side outside 1..kMaxSide, more than
    // kMaxPixels pixels or a depth other than 8 or 24.
    BOOL Initialize(const BYTE* bits, int width, int height, int bpp = 24);
    // A new source picture of possibly another size: as Initialize, keeping the mark colour
    // and rebuilding the grey image from the channel in use. A picture Initialize would refuse
    // is refused (FALSE) with the engine left as it was, segmentation included.
    BOOL resetSrcImg(const BYTE* bits, int width, int height, int bpp = 24);
    // Builds the grey image from a channel (kChannelRed .. kChannelGrey, luminance).
    BOOL creatGrayImg(int channel);
    const std::vector<BYTE>& GetGrayImg() const { return m_gray; }

    // Segments the grey image: automatic (nonzero) by Otsu's threshold t, the objects being
    // the smaller of the classes [0, t] and [t + 1, 255]; otherwise the window [low, high]
    // (a low of -1 counts as 0). The window becomes getValve's. FALSE without a picture.
    BOOL creatEdgeImg(int low, int high, int automatic);
    // Grows one object from the seed over the 8-connected pixels inside the current window
    // (the automatic one before any segmentation) and the region. Nonzero when it added
    // pixels; a seed on the background or on an object adds none.
    int creatEdgeImgByPoint(POINT seed);
    // The threshold window of the last segmentation: cx low, cy high.
    SIZE getValve();
    // The grey image's histogram over the whole picture and its highest bin count.
    void getHistogram(int hist[256], int& peak);

    // Paints the source and, over it, the edge pixels inside the region in the mark colour,
    // filled or as outlines; the outline choice is kept for later painting.
    void DrawMarkInSrcIMGAfterEdge(BYTE* bits, bool outline);
    // Paints the source and the listed (not hidden) objects; objects named by id since their
    // emphasis flags were reset stand out in the mark colour's complement.
    void DrawMarkInSrcIMG(BYTE* bits, bool all);
    // Names the object id for emphasis (its flag becomes kEmphasisNamed), then paints as above.
    void DrawMarkInSrcIMG(BYTE* bits, int id);
    // Fills the holes of the objects (background not reached from the region's edge through
    // 4-connected background), rebuilds the list and paints the marks.
    void FillOutLine(BYTE* bits, bool outline);

    // Pen (erase false) or eraser: sets or clears a square of 1, 3 or 5 pixels (size 0, 3, 5)
    // centred on the point, clipped to the picture, and repaints the marks around it. Nonzero
    // when a pixel changed. The list follows with RefCountsResultList.
    int ErasureOrCreatObjByPix(BYTE* bits, POINT point, int size, bool erase);
    // Rebuilds the object list from the edge image and the region.
    void RefCountsResultList();
    // Removes the object under the point, rebuilds the list and paints the marks. Nonzero when
    // an object was removed.
    int erasureObjByPoint(BYTE* bits, POINT point, bool outline);
    // Clears a line from start to end, lineWidth pixels wide (2 parts 8-connected objects),
    // from the edge image; a nonzero relist rebuilds the list.
    void cutObjByLine(POINT start, POINT end, int lineWidth, int relist);

    void setMarkColor(COLORREF color) { m_markColor = color; }
    COLORREF getMarkColor() const { return m_markColor; }

    // The counting region: corner (column, row of its bottom edge), width, height, clipped to
    // the picture. An empty region after clipping releases it. Both rebuild the list.
    void setSelRect(POINT corner, int width, int height);
    void releaseSelRect();
    // Non-zero when a region is set; fills its corner and size (zeros otherwise).
    int getSelRect(POINT& corner, int& width, int& height) const;

    // The edge image as an 8-bit grey BMP (object pixels written as 255); nFlag has no effect.
    BOOL saveEdgeImg(const wchar_t* path, int nFlag);
    // Reads an edge image written by saveEdgeImg and rebuilds the list; a file of another
    // size or kind is refused and the segmentation kept.
    BOOL loadEdgeImg(const wchar_t* path);
    const std::vector<BYTE>& GetEdgeImg() const { return m_edge; }
    // Direct access for callers that build a mask themselves; RefCountsResultList afterwards.
    BYTE* GetEdgeBits() { return m_edge.empty() ? nullptr : m_edge.data(); }

    // Measures the objects on the worker; getResultStation is kStationBusy until it is done,
    // then kStationDone.
    void creatAimImg();
    int getResultStation() const { return m_station.load(); }
    // Called on the worker for each object measured, with the number measured so far, before
    // getCurrentNum counts it; whoever watches the progress can pace the worker with it.
    void SetMeasureObserver(std::function<void(int)> observer) { m_observer = std::move(observer); }
    int getCurrentNum() const { return m_current.load(); }
    // Objects in the list (0 before counting).
    int getObjCounts() const { return m_count.load(); }
    // The engine-owned records, in list order; valid until the list changes.
    std::vector<_tagOBJRESULT>* getObjectVector();
    // Nonzero, with the object's id, when (x, row) lies on a listed object; id 0 otherwise.
    int FindPixBGR(int x, int row, int& id);
    // Hides every object outside the filter's bounds (enabled 0: none); the filter, with the
    // number of objects that passed, is kept.
    void setObjFilter(_tagOBJFILTER filter);
    const _tagOBJFILTER& GetObjFilter() const { return m_filter; }
    // The label image: width x height, 0 off the objects, else the object's id.
    const std::vector<int32_t>& GetLabels() const { return m_labels; }

    void GetImgSize(int& width, int& height) const;
    // The source picture, width x height x 3 bytes (or width x height for grey), packed rows.
    const BYTE* getSrcImgBits() const { return m_src.empty() ? nullptr : m_src.data(); }

private:
    static bool Acceptable(const BYTE* bits, int width, int height, int bpp);
    BOOL TakeSource(const BYTE* bits, int width, int height, int bpp);
    void JoinWorker();
    void Measure();
    POINT Clamp(POINT p) const;
    // The region (or the whole picture), right and top exclusive.
    struct Area {
        int left, bottom, right, top;
    };
    Area RegionArea() const;
    void EnsureValve();
    // Which pixels are marked (0 none, 1 a mark, 2 an emphasised mark), as a width x height
    // plane: edge pixels of the region within an area, or the listed objects.
    void ClassifyEdge(std::vector<uint8_t>& marks, const Area& within) const;
    void ClassifyObjects(std::vector<uint8_t>& marks) const;
    // Paints source and marks into bits over columns [left, right) and rows [bottom, top).
    void Paint(BYTE* bits, const std::vector<uint8_t>& marks, int left, int bottom, int right,
               int top) const;
    void PaintEdge(BYTE* bits);

    int m_width = 0;
    int m_height = 0;
    int m_channels = 0; // 1 or 3
    std::vector<BYTE> m_src;
    std::vector<BYTE> m_gray;
    std::vector<BYTE> m_edge;
    std::vector<int32_t> m_labels;
    std::vector<_tagOBJRESULT> m_results;
    _tagOBJFILTER m_filter{};
    int m_grayChannel = kChannelGrey;
    bool m_hasValve = false;
    SIZE m_valve{0, 0};
    bool m_outline = false;
    COLORREF m_markColor = RGB(255, 0, 0);
    bool m_hasRegion = false;
    POINT m_regionCorner{}; // column and row of the region's bottom-left pixel
    int m_regionWidth = 0;
    int m_regionHeight = 0;
    std::atomic<int> m_station{kStationIdle};
    std::atomic<int> m_current{0};
    std::atomic<int> m_count{0};
    std::atomic<bool> m_cancel{false};
    std::function<void(int)> m_observer;
    std::thread m_worker;
};
