// What the tests of the models' Bayer steps share: pixels of a converted picture, the
// white-balance callback's record and OpenCV's Bayer conversion of a square frame.
#pragma once

#include "ModelTestSupport.h"
#include "PythonCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pixlynx::models::test {

using Pixel = std::array<BYTE, 3>;

// Pixel (column, row) of a BGR picture width pixels wide, rows in memory order.
inline Pixel At(const Frame& rgb, int width, int column, int row)
{
    const size_t at = (static_cast<size_t>(row) * width + column) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

struct BalanceRecord {
    int calls = 0;
    int first = 0;
    int second = 0;
};

inline int CALLBACK RecordBalance(int first, int second, void* context)
{
    auto* record = static_cast<BalanceRecord*>(context);
    ++record->calls;
    record->first = first;
    record->second = second;
    return 0;
}

// One white-balance report: red gain << 16 | green gain, then blue gain << 16 | exposure.
template <class Device>
void ExpectBalanceReported(Device& device, const BalanceRecord& record)
{
    EXPECT_EQ(record.calls, 1);
    int r = 0;
    int g = 0;
    int b = 0;
    device.GetGainR(&r);
    device.GetGainG(&g);
    device.GetGainB(&b);
    EXPECT_EQ(record.first, (r << 16) | g);
    EXPECT_EQ(record.second >> 16, b);
}

// The device's three gain tables as the pipeline's gain step takes them.
template <class Device>
pipeline::BayerGainTables GainTablesOf(Device& device)
{
    pipeline::BayerGainTables tables;
    std::copy_n(device.GainTable(0), 256, tables.red.begin());
    std::copy_n(device.GainTable(1), 256, tables.green.begin());
    std::copy_n(device.GainTable(2), 256, tables.blue.begin());
    return tables;
}

// OpenCV's BGR conversion (code, a cv2 constant name such as "COLOR_BayerRG2BGR") of a square
// frame side samples wide, the bytes of pixels from..to-1 of rows and columns in that order;
// nothing when Debian's Python with numpy and OpenCV is missing.
inline std::optional<std::vector<int>> OpenCvBayerToBgr(const Frame& raw, int side,
                                                        const std::string& code, int from, int to)
{
    std::ostringstream argument;
    argument << side << ',' << from << ',' << to;
    for (BYTE v : raw) {
        argument << ',' << int(v);
    }
    const auto out = pipelinetest::RunPython(
        "import sys, numpy as np, cv2; v=[int(t) for t in sys.argv[1].split(\",\")]; "
        "a=np.array(v[3:],dtype=np.uint8).reshape(v[0],v[0]); "
        "print(\" \".join(str(t) for t in cv2.cvtColor(a, cv2." +
            code + ")[v[1]:v[2],v[1]:v[2]].reshape(-1)))",
        argument.str());
    if (!out) {
        return std::nullopt;
    }
    std::vector<int> values;
    std::istringstream words(*out);
    for (int value = 0; words >> value;) {
        values.push_back(value);
    }
    return values;
}

} // namespace pixlynx::models::test
