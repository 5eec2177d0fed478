// Integer helpers.
#include "win32/arith.h"

#include <cstdlib>
#include <limits>

// Works on magnitudes so a half rounds away from zero: 7 * 1 / -2 gives (7 + 1) / 2 = 4, then -4.
// A result of -1 can also mean failure.
int MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0)
        return -1;
    int64_t product = int64_t{nNumber} * nNumerator;
    int64_t magnitude = std::llabs(product);
    int64_t divisor = std::llabs(int64_t{nDenominator});
    int64_t quotient = (magnitude + divisor / 2) / divisor;
    bool negative = (product < 0) != (nDenominator < 0);
    int64_t result = negative ? -quotient : quotient;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(result);
}
