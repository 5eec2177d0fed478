// The count results dialog's lists: object rows, ranges and area statistics.
#include "CCountResultModel.h"

#include <algorithm>
#include <cmath>

void CCountResultModel::SetPicture(int nWidth, int nHeight, int nRegionWidth, int nRegionHeight)
{
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nRegionWidth = nRegionWidth;
    m_nRegionHeight = nRegionHeight;
}

void CCountResultModel::SetCalibration(float fScale, int nDecimals, const CString& strUnit)
{
    m_fScale = countfeature::UsableScale(fScale);
    m_nDecimals = nDecimals;
    m_strUnit = strUnit;
}

// The lower record takes the smaller and the upper the larger value of every measured field;
// the circle block goes whole with its radius.
void CCountResultModel::Widen(const _tagOBJRESULT& r)
{
    _tagOBJRESULT& lo = ranges.lower;
    _tagOBJRESULT& hi = ranges.upper;
    const auto widen = [](auto& low, auto& high, auto v) {
        low = std::min(low, v);
        high = std::max(high, v);
    };
    widen(lo.area, hi.area, r.area);
    widen(lo.perimeter, hi.perimeter, r.perimeter);
    widen(lo.width, hi.width, r.width);
    widen(lo.height, hi.height, r.height);
    widen(lo.centroidX, hi.centroidX, r.centroidX);
    widen(lo.centroidY, hi.centroidY, r.centroidY);
    widen(lo.circularity, hi.circularity, r.circularity);
    widen(lo.greyMin, hi.greyMin, r.greyMin);
    widen(lo.greyMax, hi.greyMax, r.greyMax);
    widen(lo.greyMean, hi.greyMean, r.greyMean);
    widen(lo.greySum, hi.greySum, r.greySum);
    if (r.circle.radius < lo.circle.radius)
        lo.circle = r.circle;
    if (r.circle.radius > hi.circle.radius)
        hi.circle = r.circle;
}

// Hidden records are left out of rows, total and ranges; the ranges start from the first
// listed record, so that a hidden first record does not widen them.
void CCountResultModel::Fill(const std::vector<_tagOBJRESULT>& records)
{
    rows.clear();
    rowToId.clear();
    areaTotal = 0;
    for (const _tagOBJRESULT& r : records) {
        if (r.hidden != 0)
            continue;
        if (!m_bRanges) {
            ranges.lower = ranges.upper = r;
            m_bRanges = true;
        }
        Widen(r);
        areaTotal = static_cast<long long>(static_cast<double>(areaTotal) + r.area);
        const int row = static_cast<int>(rows.size());
        rowToId[row] = r.id;
        std::vector<CString> cells;
        CString number;
        number.Format(L"%d", row + 1);
        cells.push_back(number);
        for (int f = 0; f < countfeature::kCount; ++f)
            cells.push_back(countfeature::ShownText(r, f, m_fScale, m_nDecimals));
        rows.push_back(std::move(cells));
    }
    listed = static_cast<int>(rows.size());
    FillStatistics();
}

void CCountResultModel::FillStatistics()
{
    const double s = m_fScale;
    const CString squared = L" " + m_strUnit + L" * " + m_strUnit;
    const double pixels = static_cast<double>(m_nWidth) * m_nHeight;
    statistics.clear();
    statistics.push_back(
        {47090, countfeature::FormatNumber(pixels * s * s, m_nDecimals) + squared});
    statistics.push_back(
        {47094, countfeature::FormatNumber(
                    static_cast<double>(m_nRegionWidth) * m_nRegionHeight * s * s, m_nDecimals) +
                    squared});
    statistics.push_back(
        {47091, countfeature::FormatNumber(static_cast<double>(areaTotal) * s * s, m_nDecimals) +
                    squared});
    statistics.push_back(
        {47092, countfeature::FormatNumber(
                    pixels > 0 ? static_cast<double>(areaTotal) / pixels : 0.0, m_nDecimals)});
}
