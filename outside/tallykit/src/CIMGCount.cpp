// The counting engine: source and grey images, edge image, counting region and object list.
#include "tallykit/CIMGCount.h"

#include "EdgeImageFile.h"

#include <algorithm>

namespace {

size_t PaddedStride(int width, int channels)
{
    return (static_cast<size_t>(width) * static_cast<size_t>(channels) + 3u) & ~size_t{3};
}

BYTE Luminance(BYTE blue, BYTE green, BYTE red)
{
    return static_cast<BYTE>((299u * red + 587u * green + 114u * blue + 500u) / 1000u);
}

} // namespace

CIMGCount::CIMGCount() = default;

CIMGCount::~CIMGCount()
{
    JoinWorker();
}

void CIMGCount::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

BOOL CIMGCount::TakeSource(const BYTE* bits, int width, int height, int bpp)
{
    JoinWorker();
    m_src.clear();
    m_gray.clear();
    m_edge.clear();
    m_width = m_height = m_channels = 0;
    releaseSelRect();
    {
        std::lock_guard<std::mutex> lock(m_resultsLock);
        m_results.clear();
    }
    m_station = kStationIdle;
    m_current = 0;
    if (bits == nullptr || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        (bpp != 8 && bpp != 24))
        return FALSE;
    const int channels = bpp / 8;
    const size_t stride = PaddedStride(width, channels);
    const size_t packed = static_cast<size_t>(width) * static_cast<size_t>(channels);
    m_src.resize(packed * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row)
        std::copy_n(bits + stride * static_cast<size_t>(row), packed,
                    m_src.data() + packed * static_cast<size_t>(row));
    m_width = width;
    m_height = height;
    m_channels = channels;
    m_edge.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    return TRUE;
}

BOOL CIMGCount::Initialize(const BYTE* bits, int width, int height, int bpp)
{
    return TakeSource(bits, width, height, bpp);
}

BOOL CIMGCount::resetSrcImg(const BYTE* bits, int width, int height, int bpp)
{
    if (!TakeSource(bits, width, height, bpp))
        return FALSE;
    return creatGrayImg(m_grayChannel);
}

BOOL CIMGCount::creatGrayImg(int channel)
{
    if (m_src.empty() || channel < 0 || channel > 3)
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
        m_gray[i] = channel == 3 ? Luminance(p[0], p[1], p[2]) : p[2 - channel];
    }
    return TRUE;
}

void CIMGCount::setSelRect(POINT corner, int width, int height)
{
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
}

void CIMGCount::releaseSelRect()
{
    m_hasRegion = false;
    m_regionCorner = POINT{0, 0};
    m_regionWidth = m_regionHeight = 0;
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
    return tallykit::SaveEdgeFile(path, m_edge, m_width, m_height) ? TRUE : FALSE;
}

BOOL CIMGCount::loadEdgeImg(const wchar_t* path)
{
    JoinWorker();
    return tallykit::LoadEdgeFile(path, m_width, m_height, m_edge) ? TRUE : FALSE;
}

CIMGCount::SearchInput CIMGCount::MakeSearchInput() const
{
    SearchInput in;
    in.edge = m_edge;
    in.width = m_width;
    in.height = m_height;
    in.hasRegion = m_hasRegion;
    in.left = m_hasRegion ? m_regionCorner.x : 0;
    in.bottom = m_hasRegion ? m_regionCorner.y : 0;
    in.right = m_hasRegion ? m_regionCorner.x + m_regionWidth : m_width;
    in.top = m_hasRegion ? m_regionCorner.y + m_regionHeight : m_height;
    return in;
}

// The 8-connected groups of non-zero pixels inside the region, numbered 1.. in the order
// their first pixel comes bottom row first, left to right. *pFound counts them as they are
// found, each after the observer (when given) has seen it.
std::vector<CIMGCount::ObjectResult>
CIMGCount::FindObjects(const SearchInput& in, std::atomic<int>* pFound,
                       const std::function<void(int)>* pObserver)
{
    std::vector<ObjectResult> results;
    std::vector<BYTE> seen(in.edge.size(), 0);
    std::vector<std::pair<int, int>> stack;
    auto index = [&](int x, int y) { return static_cast<size_t>(y) * in.width + x; };
    for (int y = in.bottom; y < in.top; ++y) {
        for (int x = in.left; x < in.right; ++x) {
            if (in.edge[index(x, y)] == 0 || seen[index(x, y)])
                continue;
            ObjectResult object;
            object.id = static_cast<int>(results.size()) + 1;
            object.left = object.right = x;
            object.bottom = object.top = y;
            seen[index(x, y)] = 1;
            stack.assign(1, {x, y});
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++object.area;
                object.left = std::min(object.left, px);
                object.right = std::max(object.right, px);
                object.bottom = std::min(object.bottom, py);
                object.top = std::max(object.top, py);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx;
                        const int ny = py + dy;
                        if (nx < in.left || nx >= in.right || ny < in.bottom || ny >= in.top ||
                            in.edge[index(nx, ny)] == 0 || seen[index(nx, ny)])
                            continue;
                        seen[index(nx, ny)] = 1;
                        stack.emplace_back(nx, ny);
                    }
                }
            }
            results.push_back(object);
            if (pObserver != nullptr && *pObserver)
                (*pObserver)(static_cast<int>(results.size()));
            if (pFound != nullptr)
                pFound->store(static_cast<int>(results.size()));
        }
    }
    return results;
}

void CIMGCount::RefCountsResultList()
{
    JoinWorker();
    std::vector<ObjectResult> results = FindObjects(MakeSearchInput(), nullptr, nullptr);
    std::lock_guard<std::mutex> lock(m_resultsLock);
    m_results.swap(results);
}

void CIMGCount::creatAimImg()
{
    JoinWorker();
    m_current = 0;
    m_station = kStationBusy;
    m_worker = std::thread([this, in = MakeSearchInput(), observer = m_observer] {
        std::vector<ObjectResult> results = FindObjects(in, &m_current, &observer);
        {
            std::lock_guard<std::mutex> lock(m_resultsLock);
            m_results.swap(results);
        }
        m_station = kStationDone;
    });
}

int CIMGCount::getObjCounts() const
{
    std::lock_guard<std::mutex> lock(m_resultsLock);
    return static_cast<int>(m_results.size());
}

std::vector<CIMGCount::ObjectResult> CIMGCount::GetResults() const
{
    std::lock_guard<std::mutex> lock(m_resultsLock);
    return m_results;
}

void CIMGCount::GetImgSize(int& width, int& height) const
{
    width = m_width;
    height = m_height;
}
