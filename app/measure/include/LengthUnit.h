// LengthUnit: the six length unit texts, and ConvertLength, the one conversion between them.
//
// A unit is always held and passed as its text (CString) and compared exactly (case-sensitive,
// character by character). The order of the list is the order of every unit combo box.
// Stateless and thread-safe.
#pragma once

#include "mfc/CString.h"

struct LengthUnit {
    static constexpr int kCount = 6;

    // The unit text at combo position nIndex ("μm", "mm", "cm", "inch", "mil", "uin"), or
    // NULL outside 0..5. The first character of "μm" is U+03BC, not the micro sign U+00B5.
    static LPCWSTR GetText(int nIndex);
    // The combo position of a unit text, or -1 when the text is not one of the six.
    static int IndexOf(const CString& strUnit);
};

// fLength given in strFrom, expressed in strTo:
// - equal texts (any two, units or not): the length widened to double;
// - two different units: the length times the fixed factor of the pair, in double;
// - any other pair (at least one text is not a unit): 1.0, whatever the length.
double ConvertLength(float fLength, CString strFrom, CString strTo);
