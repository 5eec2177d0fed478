// The count results' features: stored values, shown values and their texts.
#include "CountFeature.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace countfeature {

// Turns the stored measures of one counted object into calibrated numbers and texts. ShownText
// asks ShownValue, which fetches the raw number from StoredValue and applies the scale. ShownValue
// multiplies by the scale as given; UsableScale is the step that replaces a zero, negative,
// infinite or NaN scale by 1, which leaves the stored numbers unchanged.
float UsableScale(float fScale)
{
    return std::isfinite(fScale) && fScale > 0.0f ? fScale : 1.0f;
}

double StoredValue(const _tagOBJRESULT& r, int nFeature)
{
    switch (nFeature) {
    case CF_AREA:
    case CF_EQUIVRADIUS:
        return r.area;
    case CF_PERIMETER:
        return r.perimeter;
    case CF_WIDTH:
        return r.width;
    case CF_HEIGHT:
        return r.height;
    case CF_CIRCUMRADIUS:
        return r.circle.radius;
    case CF_CIRCULARITY:
        return r.circularity;
    case CF_GREYMAX:
        return r.greyMax;
    case CF_GREYMIN:
        return r.greyMin;
    case CF_GREYMEAN:
        return r.greyMean;
    case CF_GREYSUM:
        return r.greySum;
    default:
        return 0.0;
    }
}

double ShownValue(const _tagOBJRESULT& r, int nFeature, float fScale)
{
    const double s = fScale;
    const double v = StoredValue(r, nFeature);
    switch (nFeature) {
    // An area takes the scale twice: 200 at scale 0.5 shows as 50.
    case CF_AREA:
        return v * s * s;
    case CF_PERIMETER:
    case CF_WIDTH:
    case CF_HEIGHT:
    case CF_CIRCUMRADIUS:
        return v * s;
    case CF_EQUIVRADIUS:
        // The radius of a circle of equal area: 314 at scale 0.5 gives about 10 * 0.5 = 5.
        return std::sqrt(v * kInversePi) * s;
    default:
        return v;
    }
}

CString FormatNumber(double dValue, int nDecimals)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", std::clamp(nDecimals, 0, 20), dValue);
    return CString(text);
}

CString ShownText(const _tagOBJRESULT& r, int nFeature, float fScale, int nDecimals)
{
    const double v = ShownValue(r, nFeature, fScale);
    // Depends on the order of the feature constants: those after CF_CIRCULARITY print as whole
    // numbers cut toward zero, 127.9 as 127.
    if (nFeature <= CF_CIRCULARITY)
        return FormatNumber(v, nDecimals);
    CString text;
    text.Format(L"%d", static_cast<int>(v));
    return text;
}

} // namespace countfeature
