// The target filter dialog's conversions between displayed slider units and engine units.
#include "CTargetFilterModel.h"

#include <algorithm>
#include <cmath>

namespace {

// Converts filter bounds between stored units and slider positions. FromRecords reads the ranges
// and the filter for one feature and sets up both sliders; MoveThumb takes a new position, turns
// it back with BoundOf and writes it into the filter through Store. Lengths are multiplied by the
// scale, areas by its square, and circularity runs in hundredths. The scale and SetRanges must
// come before FromRecords, and FromRecords before MoveThumb, which relies on the feature and
// limits it left.
int Trunc(double v)
{
    return static_cast<int>(v);
}

// Gives the radius of a circle with this area, about 10 for 314.16; BoundOf holds the reverse.
double RadiusOfArea(double area)
{
    return std::sqrt(area * countfeature::kInversePi);
}

// Writes a bound into the feature's field of a filter record (the area for the equal-area
// radius; a byte for the grey extremes).
void Store(_tagOBJRESULT& r, int nFeature, double v)
{
    switch (nFeature) {
    case CF_AREA:
    case CF_EQUIVRADIUS:
        r.area = v;
        break;
    case CF_PERIMETER:
        r.perimeter = v;
        break;
    case CF_WIDTH:
        r.width = v;
        break;
    case CF_HEIGHT:
        r.height = v;
        break;
    case CF_CIRCUMRADIUS:
        r.circle.radius = v;
        break;
    case CF_CIRCULARITY:
        r.circularity = v;
        break;
    case CF_GREYMAX:
        // Clamped before the cast, because converting a double that does not fit the byte is
        // undefined: 300 is stored as 255.
        r.greyMax = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
        break;
    case CF_GREYMIN:
        r.greyMin = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
        break;
    case CF_GREYMEAN:
        r.greyMean = static_cast<uint32_t>(std::max(v, 0.0));
        break;
    case CF_GREYSUM:
        r.greySum = static_cast<uint32_t>(std::max(v, 0.0));
        break;
    default:
        break;
    }
}

} // namespace

void CTargetFilterModel::SetRanges(const _tagOBJFILTER& ranges, const _tagOBJFILTER& filter)
{
    m_ranges = ranges;
    m_filter = filter;
}

void CTargetFilterModel::FromRecords(int nFeature)
{
    // An index outside the features becomes the nearest valid one, so the lookups below get a
    // known feature.
    feature = std::clamp(nFeature, 0, countfeature::kCount - 1);
    const double s = m_fScale;
    const double rl = countfeature::StoredValue(m_ranges.lower, feature);
    const double ru = countfeature::StoredValue(m_ranges.upper, feature);
    const double fl = countfeature::StoredValue(m_filter.lower, feature);
    const double fu = countfeature::StoredValue(m_filter.upper, feature);
    if (feature == CF_AREA) {
        // The low end is cut down and the high end gets room above it. With scale 2, a range of
        // 10.3 to 100.2 becomes 41 (from 41.2) to 402 (from 400.8 + 1.5).
        rangeLow = Trunc(rl * s * s);
        rangeHigh = Trunc(ru * s * s + 1.5);
        upperValue = Trunc(fu * s * s + 0.5);
        lowerValue = Trunc(fl * s * s);
    } else if (feature <= CF_CIRCUMRADIUS) {
        // Lengths take the scale once. The test above counts on the enum order; BoundOf names the
        // same group case by case.
        rangeLow = Trunc(rl * s);
        rangeHigh = Trunc(ru * s + 1.5);
        upperValue = Trunc(fu * s + 0.5);
        lowerValue = Trunc(fl * s);
    } else if (feature == CF_EQUIVRADIUS) {
        rangeLow = Trunc(RadiusOfArea(rl) * s);
        rangeHigh = Trunc(RadiusOfArea(ru) * s + 1.5);
        upperValue = Trunc(RadiusOfArea(fu) * s + 0.5);
        lowerValue = Trunc(RadiusOfArea(fl) * s);
    } else if (feature == CF_CIRCULARITY) {
        // One step of margin at both ends: 0.25 to 0.75 gives positions 24 to 76.
        rangeLow = Trunc(rl * 100 - 1);
        rangeHigh = Trunc(ru * 100 + 1);
        upperValue = fu;
        lowerValue = fl;
    } else {
        rangeLow = Trunc(rl);
        rangeHigh = Trunc(ru + 0.5);
        upperValue = fu;
        lowerValue = fl;
    }
    // A circularity of 0.75 puts the upper thumb at 75, while a lower bound of 0.25 puts its thumb
    // at 24.
    upperPosition = feature == CF_CIRCULARITY ? Trunc(fu * 100 + 0.5) : Trunc(upperValue);
    lowerPosition = feature == CF_CIRCULARITY ? Trunc(fl * 100 - 0.5) : Trunc(lowerValue);
    // Each slider ends at the other thumb from the start, so the thumbs never cross.
    lowerMin = rangeLow;
    // The maximum keeps this slider's range from turning negative when the filter's upper bound
    // lies below the range.
    lowerMax = std::max(rangeLow, upperPosition);
    upperMin = std::min(lowerPosition, rangeHigh);
    upperMax = rangeHigh;
    Finish();
}

// Turns a position back into stored units: with scale 2, an area position of 200 becomes 50. The
// divisions need a non-zero scale.
double CTargetFilterModel::BoundOf(int p) const
{
    const double s = m_fScale;
    switch (feature) {
    case CF_AREA:
        return p / s / s;
    case CF_PERIMETER:
    case CF_WIDTH:
    case CF_HEIGHT:
    case CF_CIRCUMRADIUS:
        return p / s;
    case CF_EQUIVRADIUS:
        return (p / s) * (p / s) * 3.1415927;
    case CF_CIRCULARITY:
        return p * 0.01;
    default:
        return p;
    }
}

// The filter record changes with each move, not when the dialog closes.
void CTargetFilterModel::MoveThumb(bool bUpper, int nPosition)
{
    int& position = bUpper ? upperPosition : lowerPosition;
    // The inner maximum keeps the limits in order, since std::clamp is undefined when the low
    // limit exceeds the high one.
    position = bUpper ? std::clamp(nPosition, upperMin, std::max(upperMin, upperMax))
                      : std::clamp(nPosition, lowerMin, std::max(lowerMin, lowerMax));
    double& value = bUpper ? upperValue : lowerValue;
    value = position;
    const double bound = BoundOf(position);
    if (feature == CF_CIRCULARITY)
        value = bound;
    Store(bUpper ? m_filter.upper : m_filter.lower, feature, bound);
    // Each slider's free end follows the other thumb's new position.
    lowerMin = rangeLow;
    lowerMax = upperPosition;
    upperMin = lowerPosition;
    upperMax = rangeHigh;
    Finish();
}

void CTargetFilterModel::Finish()
{
    if (feature == CF_CIRCULARITY) {
        upperText.Format(L"%.2f", upperPosition * 0.01);
        lowerText.Format(L"%.2f", lowerPosition * 0.01);
    } else {
        upperText.Format(L"%d", upperPosition);
        lowerText.Format(L"%d", lowerPosition);
    }
}
