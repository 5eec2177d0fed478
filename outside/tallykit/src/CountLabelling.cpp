// The Otsu threshold and the two-pass 8-connected labelling with group statistics.
#include "CountAlgorithms.h"

#include <algorithm>

namespace tallykit {

int OtsuThreshold(const int64_t hist[256])
{
    double total = 0.0;
    double totalSum = 0.0;
    for (int i = 0; i < 256; ++i) {
        total += static_cast<double>(hist[i]);
        totalSum += static_cast<double>(i) * static_cast<double>(hist[i]);
    }
    double lowCount = 0.0;
    double lowSum = 0.0;
    double best = 0.0;
    int threshold = 0;
    for (int t = 0; t < 255; ++t) {
        lowCount += static_cast<double>(hist[t]);
        lowSum += static_cast<double>(t) * static_cast<double>(hist[t]);
        const double highCount = total - lowCount;
        if (lowCount <= 0.0 || highCount <= 0.0)
            continue;
        const double gap = lowSum / lowCount - (totalSum - lowSum) / highCount;
        const double variance = lowCount * highCount * gap * gap;
        if (variance > best) {
            best = variance;
            threshold = t;
        }
    }
    return threshold;
}

namespace {

// Provisional labels joined by a union-find in which every label points at a smaller or equal
// one, so that roots are the first label of their group and a single forward sweep resolves
// them.
class LabelSets {
public:
    LabelSets() { m_parent.push_back(0); }
    int32_t Add()
    {
        const auto label = static_cast<int32_t>(m_parent.size());
        m_parent.push_back(label);
        return label;
    }
    int32_t Find(int32_t a)
    {
        while (m_parent[a] != a) {
            m_parent[a] = m_parent[m_parent[a]];
            a = m_parent[a];
        }
        return a;
    }
    void Join(int32_t a, int32_t b)
    {
        a = Find(a);
        b = Find(b);
        if (a < b)
            m_parent[b] = a;
        else if (b < a)
            m_parent[a] = b;
    }
    // Numbers the roots 1.. in order and maps every provisional label to its root's number.
    int Resolve(std::vector<int32_t>& final)
    {
        final.assign(m_parent.size(), 0);
        int32_t groups = 0;
        for (size_t i = 1; i < m_parent.size(); ++i)
            final[i] = m_parent[i] == static_cast<int32_t>(i) ? ++groups : final[m_parent[i]];
        return groups;
    }

private:
    std::vector<int32_t> m_parent;
};

// First pass over one row: a provisional label for every mask pixel from the row below
// (already labelled) and the pixel to its left.
void LabelRow(const uint8_t* mask, const int32_t* below, int32_t* row, int left, int right,
              LabelSets& sets)
{
    for (int x = left; x < right; ++x) {
        if (mask[x] == 0)
            continue;
        const bool hasWest = x > left && row[x - 1] != 0;
        const int32_t n = below ? below[x] : 0;
        const int32_t nw = below && x > left ? below[x - 1] : 0;
        const int32_t ne = below && x + 1 < right ? below[x + 1] : 0;
        if (n != 0) {
            row[x] = n; // the west and both diagonal neighbours already touch it
        } else if (hasWest) {
            row[x] = row[x - 1];
            if (ne != 0)
                sets.Join(row[x], ne);
        } else if (nw != 0) {
            row[x] = nw;
            if (ne != 0)
                sets.Join(nw, ne);
        } else if (ne != 0) {
            row[x] = ne;
        } else {
            row[x] = sets.Add();
        }
    }
}

void AddPixel(GroupStats& s, int x, int y, uint8_t grey)
{
    if (s.area == 0) {
        s.left = s.right = x;
        s.bottom = s.top = y;
    }
    ++s.area;
    s.left = std::min(s.left, x);
    s.right = std::max(s.right, x);
    s.top = y; // rows come in increasing order
    s.greySum += grey;
    s.greyMin = std::min(s.greyMin, grey);
    s.greyMax = std::max(s.greyMax, grey);
    s.sumX += x;
    s.sumY += y;
}

} // namespace

int LabelMask(const uint8_t* mask, const uint8_t* grey, int width, int height,
              const PixelBounds& bounds, std::vector<int32_t>& labels,
              std::vector<GroupStats>& stats)
{
    const size_t w = static_cast<size_t>(width);
    labels.assign(w * static_cast<size_t>(height), 0);
    stats.clear();
    LabelSets sets;
    for (int y = bounds.bottom; y < bounds.top; ++y) {
        const int32_t* below = y > bounds.bottom ? labels.data() + w * (y - 1) : nullptr;
        LabelRow(mask + w * y, below, labels.data() + w * y, bounds.left, bounds.right, sets);
    }
    std::vector<int32_t> final;
    const int groups = sets.Resolve(final);
    stats.resize(static_cast<size_t>(groups));
    for (int y = bounds.bottom; y < bounds.top; ++y) {
        int32_t* row = labels.data() + w * y;
        const uint8_t* g = grey + w * y;
        for (int x = bounds.left; x < bounds.right; ++x) {
            if (row[x] == 0)
                continue;
            row[x] = final[row[x]];
            AddPixel(stats[static_cast<size_t>(row[x] - 1)], x, y, g[x]);
        }
    }
    return groups;
}

} // namespace tallykit
