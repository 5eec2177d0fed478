// The counting engine: source and grey images, region, object list, measuring worker, filter.
#include "tallykit/CIMGCount.h"

#include "CountAlgorithms.h"
#include "EdgeImageFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rows in caller pictures are padded to a multiple of four bytes. Five pixels of three channels
// take 15 bytes, and (15 + 3) with the low two bits cleared gives 16.
size_t PaddedStride(int width, int channels)
{
    return (static_cast<size_t>(width) * static_cast<size_t>(channels) + 3u) & ~size_t{3};
}

// The weights add up to 1000, so white stays 255, and adding 500 rounds to nearest: pure green
// gives (149685 + 500) / 1000 = 150.
BYTE Luminance(BYTE blue, BYTE green, BYTE red)
{
    return static_cast<BYTE>((299u * red + 587u * green + 114u * blue + 500u) / 1000u);
}

uint32_t Saturated(uint64_t value)
{
    return static_cast<uint32_t>(std::min<uint64_t>(value, std::numeric_limits<uint32_t>::max()));
}

// Fills in what labelling already knows. Perimeter, circle centre, radius and circularity stay
// zero until Measure runs. The group must hold at least one pixel, since the area is a divisor.
_tagOBJRESULT RecordOf(int id, const tallykit::GroupStats& s)
{
    _tagOBJRESULT r{};
    r.id = id;
    r.area = static_cast<double>(s.area);
    // Bounds are inclusive, hence the + 1: columns 3 to 5 give width 3.
    r.width = s.right - s.left + 1;
    r.height = s.top - s.bottom + 1;
    r.circle.left = s.left;
    r.circle.bottom = s.bottom;
    r.circle.right = s.right;
    r.circle.top = s.top;
    r.centroidX = s.sumX / static_cast<double>(s.area);
    r.centroidY = s.sumY / static_cast<double>(s.area);
    r.greyMin = s.greyMin;
    r.greyMax = s.greyMax;
    r.greySum = Saturated(s.greySum);
    // The mean is taken from the 64-bit sum, not the saturated field, and half the area is added
    // to round it: sum 11 over 2 pixels gives (11 + 1) / 2 = 6.
    r.greyMean =
        Saturated((s.greySum + static_cast<uint64_t>(s.area) / 2) / static_cast<uint64_t>(s.area));
    return r;
}

} // namespace

CIMGCount::CIMGCount() = default;

// A std::thread destroyed while joinable ends the program, so the worker is joined here. m_cancel
// is looked at between objects, so the wait can last through the perimeter and boundary passes
// plus one object.
CIMGCount::~CIMGCount()
{
    m_cancel = true;
    JoinWorker();
}

void CIMGCount::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

// The side limits are tested before the product, which is formed in 64 bits so that it cannot
// overflow an int.
bool CIMGCount::Acceptable(const BYTE* bits, int width, int height, int bpp)
{
    return bits != nullptr && width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           int64_t{width} * height <= kMaxPixels && (bpp == 8 || bpp == 24);
}

// Everything derived from the old picture is dropped before the new one is checked, so a rejected
// picture leaves the engine empty. m_grayChannel is kept. m_gray stays empty here, and members
// that need it build it on demand.
BOOL CIMGCount::TakeSource(const BYTE* bits, int width, int height, int bpp)
{
    JoinWorker();
    m_src.clear();
    m_gray.clear();
    m_edge.clear();
    m_labels.clear();
    m_results.clear();
    m_filter = _tagOBJFILTER{};
    m_width = m_height = m_channels = 0;
    m_hasRegion = false;
    m_regionCorner = POINT{0, 0};
    m_regionWidth = m_regionHeight = 0;
    m_hasValve = false;
    m_valve = SIZE{0, 0};
    m_station = kStationIdle;
    m_current = 0;
    m_count = 0;
    if (!Acceptable(bits, width, height, bpp))
        return FALSE;
    const int channels = bpp / 8;
    const size_t stride = PaddedStride(width, channels);
    const size_t packed = static_cast<size_t>(width) * static_cast<size_t>(channels);
    m_src.resize(packed * static_cast<size_t>(height));
    // Source rows are padded but m_src is packed, so each row is copied without its padding. Pixel
    // i then starts at i times the channel count, which the other members rely on.
    for (int row = 0; row < height; ++row)
        std::copy_n(bits + stride * static_cast<size_t>(row), packed,
                    m_src.data() + packed * static_cast<size_t>(row));
    m_width = width;
    m_height = height;
    m_channels = channels;
    m_edge.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    m_labels.assign(m_edge.size(), 0);
    return TRUE;
}

BOOL CIMGCount::Initialize(const BYTE* bits, int width, int height, int bpp)
{
    return TakeSource(bits, width, height, bpp);
}

// Checking before TakeSource matters, because TakeSource clears the engine even when it then
// refuses the picture.
BOOL CIMGCount::resetSrcImg(const BYTE* bits, int width, int height, int bpp)
{
    if (!Acceptable(bits, width, height, bpp))
        return FALSE; // the engine keeps the picture and segmentation it has
    if (!TakeSource(bits, width, height, bpp))
        return FALSE;
    return creatGrayImg(m_grayChannel);
}

// Replaces the grey image alone. The window, the edge image and the grey values in the records
// stay as they were until they are rebuilt. A one-channel picture is copied whatever channel is
// asked for, though the channel is still remembered for the next picture.
BOOL CIMGCount::creatGrayImg(int channel)
{
    JoinWorker();
    if (m_src.empty() || channel < kChannelRed || channel > kChannelGrey)
        return FALSE;
    m_grayChannel = channel;
    const size_t pixels = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    m_gray.resize(pixels);
    for (size_t i = 0; i < pixels; ++i) {
        if (m_channels == 1) {
            m_gray[i] = m_src[i];
            continue;
        }
        const BYTE* p = m_src.data() + 3 * i; // blue, green, red
        // Pixels are stored blue first, so the index runs backwards: channel 0 reads p[2], the red
        // byte.
        m_gray[i] = channel == kChannelGrey ? Luminance(p[0], p[1], p[2]) : p[2 - channel];
    }
    return TRUE;
}

// The inner std::max keeps the upper limit from falling below the lower one when there is no
// picture, which std::clamp does not allow.
POINT CIMGCount::Clamp(POINT p) const
{
    return POINT{std::clamp<LONG>(p.x, 0, std::max(m_width - 1, 0)),
                 std::clamp<LONG>(p.y, 0, std::max(m_height - 1, 0))};
}

// Right and top are exclusive here, unlike the inclusive bounds in the records. Without a region
// the whole picture counts.
CIMGCount::Area CIMGCount::RegionArea() const
{
    if (!m_hasRegion)
        return Area{0, 0, m_width, m_height};
    return Area{m_regionCorner.x, m_regionCorner.y, m_regionCorner.x + m_regionWidth,
                m_regionCorner.y + m_regionHeight};
}

// Clips the rectangle to the picture and relists. In a picture 100 wide, corner x -10 with width
// 30 is stored as corner 0, width 20. A rectangle with nothing left inside the picture releases
// the region, so the whole picture counts again.
void CIMGCount::setSelRect(POINT corner, int width, int height)
{
    JoinWorker();
    // The sums are done in 64 bits so that a large corner plus a large width cannot overflow.
    const long long left = std::max<long long>(corner.x, 0);
    const long long bottom = std::max<long long>(corner.y, 0);
    const long long right = std::min<long long>(static_cast<long long>(corner.x) + width, m_width);
    const long long top = std::min<long long>(static_cast<long long>(corner.y) + height, m_height);
    if (width <= 0 || height <= 0 || right <= left || top <= bottom) {
        releaseSelRect();
        return;
    }
    m_hasRegion = true;
    m_regionCorner = POINT{static_cast<LONG>(left), static_cast<LONG>(bottom)};
    m_regionWidth = static_cast<int>(right - left);
    m_regionHeight = static_cast<int>(top - bottom);
    RefCountsResultList();
}

void CIMGCount::releaseSelRect()
{
    JoinWorker();
    m_hasRegion = false;
    m_regionCorner = POINT{0, 0};
    m_regionWidth = m_regionHeight = 0;
    RefCountsResultList();
}

int CIMGCount::getSelRect(POINT& corner, int& width, int& height) const
{
    corner = m_regionCorner;
    width = m_regionWidth;
    height = m_regionHeight;
    return m_hasRegion ? 1 : 0;
}

BOOL CIMGCount::saveEdgeImg(const wchar_t* path, int /*nFlag*/)
{
    JoinWorker();
    return tallykit::SaveEdgeFile(path, m_edge, m_width, m_height) ? TRUE : FALSE;
}

BOOL CIMGCount::loadEdgeImg(const wchar_t* path)
{
    JoinWorker();
    if (!tallykit::LoadEdgeFile(path, m_width, m_height, m_edge))
        return FALSE;
    RefCountsResultList();
    return TRUE;
}

// Rebuilds labels and records from the edge image within the region. Label n always belongs to
// m_results[n - 1], an index other members use unchecked. New records start unhidden, without
// emphasis and unmeasured, so setObjFilter and creatAimImg have to be called again after each
// relisting.
void CIMGCount::RefCountsResultList()
{
    JoinWorker();
    m_results.clear();
    m_count = 0;
    m_current = 0;
    m_station = kStationIdle;
    if (m_src.empty()) {
        m_labels.clear();
        return;
    }
    // Labelling also gathers grey statistics, so the grey image must exist first.
    if (m_gray.empty())
        creatGrayImg(m_grayChannel);
    const Area a = RegionArea();
    std::vector<tallykit::GroupStats> stats;
    const int groups = tallykit::LabelMask(m_edge.data(), m_gray.data(), m_width, m_height,
                                           tallykit::PixelBounds{a.left, a.bottom, a.right, a.top},
                                           m_labels, stats);
    m_results.reserve(static_cast<size_t>(groups));
    for (int k = 0; k < groups; ++k)
        m_results.push_back(RecordOf(k + 1, stats[static_cast<size_t>(k)]));
    m_count = groups;
}

// The worker's part: boundary length, enclosing circle and circularity of every object. The
// members it reads and writes are left alone by every other member until it is joined.
void CIMGCount::Measure()
{
    const int groups = static_cast<int>(m_results.size());
    const std::vector<double> perimeters =
        tallykit::GroupPerimeters(m_labels, m_width, m_height, groups);
    const tallykit::GroupBoundaries boundaries =
        tallykit::CollectBoundaries(m_labels, m_width, m_height, groups);
    for (int k = 0; k < groups && !m_cancel; ++k) {
        _tagOBJRESULT& r = m_results[static_cast<size_t>(k)];
        r.perimeter = perimeters[static_cast<size_t>(k)];
        // Offsets count points and each point is two integers, hence the factor 2: offsets 3 and 7
        // select integers 6 to 13, four points.
        const auto first =
            boundaries.points.begin() +
            static_cast<std::ptrdiff_t>(2 * boundaries.offsets[static_cast<size_t>(k)]);
        const auto last =
            boundaries.points.begin() +
            static_cast<std::ptrdiff_t>(2 * boundaries.offsets[static_cast<size_t>(k) + 1]);
        const tallykit::Circle c = tallykit::EnclosingCircle(std::vector<int32_t>(first, last));
        r.circle.x = c.x;
        r.circle.y = c.y;
        r.circle.radius = c.radius;
        // A digital contour can come out shorter than a circle's of the same area.
        r.circularity = r.perimeter > 0.0
                            ? std::min(1.0, 4.0 * kPi * r.area / (r.perimeter * r.perimeter))
                            : 0.0;
        // The observer runs on the worker thread, before m_current is advanced. It must not call a
        // member that goes through JoinWorker, as the thread would then try to join itself.
        if (m_observer)
            m_observer(k + 1);
        m_current = k + 1;
    }
    m_station = kStationDone;
}

// Returns at once while the measuring goes on. The join comes first because assigning to a
// std::thread that is still joinable ends the program.
void CIMGCount::creatAimImg()
{
    JoinWorker();
    m_current = 0;
    m_station = kStationBusy;
    m_worker = std::thread([this] { Measure(); });
}

// Waits for measuring to finish, then hands out the engine's own list, not a copy. Relisting
// refills that same vector, so pointers to its elements do not outlast it.
std::vector<_tagOBJRESULT>* CIMGCount::getObjectVector()
{
    JoinWorker();
    return &m_results;
}

// A point outside the picture is moved to the nearest pixel on its border. Background and hidden
// objects both give 0 with id 0.
int CIMGCount::FindPixBGR(int x, int row, int& id)
{
    JoinWorker();
    id = 0;
    if (m_labels.empty())
        return 0;
    const POINT p = Clamp(POINT{x, row});
    const int32_t label = m_labels[static_cast<size_t>(p.y) * static_cast<size_t>(m_width) + p.x];
    if (label == 0 || m_results[static_cast<size_t>(label - 1)].hidden != 0)
        return 0;
    id = label;
    return 1;
}

namespace {

// Every measure must lie within its bounds, both ends included. An upper bound left at zero
// therefore rejects any positive value, so the caller has to fill in all of them.
bool Inside(const _tagOBJRESULT& r, const _tagOBJFILTER& f)
{
    const auto in = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
    const _tagOBJRESULT& lo = f.lower;
    const _tagOBJRESULT& hi = f.upper;
    return in(r.area, lo.area, hi.area) && in(r.perimeter, lo.perimeter, hi.perimeter) &&
           in(r.width, lo.width, hi.width) && in(r.height, lo.height, hi.height) &&
           in(r.circle.radius, lo.circle.radius, hi.circle.radius) &&
           in(r.centroidX, lo.centroidX, hi.centroidX) &&
           in(r.centroidY, lo.centroidY, hi.centroidY) &&
           in(r.circularity, lo.circularity, hi.circularity) &&
           in(r.greyMin, lo.greyMin, hi.greyMin) && in(r.greyMax, lo.greyMax, hi.greyMax) &&
           in(r.greyMean, lo.greyMean, hi.greyMean) && in(r.greySum, lo.greySum, hi.greySum);
}

} // namespace

// Filtered records are flagged, not removed, which keeps labels and list positions in step. A
// disabled filter shows everything. Perimeter, radius and circularity are still zero if
// creatAimImg has not run since the last relisting, so a positive lower bound on them hides every
// object.
void CIMGCount::setObjFilter(_tagOBJFILTER filter)
{
    JoinWorker();
    // The caller's passed value is ignored and counted afresh in the local copy, which is then
    // stored.
    filter.passed = 0;
    for (_tagOBJRESULT& r : m_results) {
        r.hidden = filter.enabled != 0 && !Inside(r, filter) ? 1 : 0;
        filter.passed += r.hidden == 0 ? 1 : 0;
    }
    m_filter = filter;
}

void CIMGCount::GetImgSize(int& width, int& height) const
{
    width = m_width;
    height = m_height;
}
