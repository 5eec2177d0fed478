// The eleven object features of the count results and the target filter, their values in a
// _tagOBJRESULT and as shown with a calibration (units per picture pixel).
#pragma once

#include "mfc/CString.h"
#include "tallykit/CountRecords.h"

enum CountFeature {
    CF_AREA = 0,
    CF_PERIMETER = 1,
    CF_WIDTH = 2,
    CF_HEIGHT = 3,
    CF_CIRCUMRADIUS = 4,
    CF_EQUIVRADIUS = 5,
    CF_CIRCULARITY = 6,
    CF_GREYMAX = 7,
    CF_GREYMIN = 8,
    CF_GREYMEAN = 9,
    CF_GREYSUM = 10,
};

namespace countfeature {

inline constexpr int kCount = 11;
// 1 / pi in double precision: the equal-area radius is sqrt(area x kInversePi).
inline constexpr double kInversePi = 0.31830987732601135;

// A calibration that is not a positive finite number counts as 1.
float UsableScale(float fScale);
// The record's stored value of the feature (the area for the equal-area radius).
double StoredValue(const _tagOBJRESULT& r, int nFeature);
// The value the results show: areas x scale x scale, lengths x scale, the equal-area radius
// from the area, circularity and grey values as stored.
double ShownValue(const _tagOBJRESULT& r, int nFeature, float fScale);
// The shown text: features 0 to 6 with the decimals, grey values as integers.
CString ShownText(const _tagOBJRESULT& r, int nFeature, float fScale, int nDecimals);
// "%.<decimals>f" of the value.
CString FormatNumber(double dValue, int nDecimals);

} // namespace countfeature
