// The models of the count results and target filter dialogs as tables: rows, ranges and
// statistics by calibration and decimals, and the filter's conversions between slider
// positions and engine units.
#include "CCountResultModel.h"
#include "CTargetFilterModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

_tagOBJRESULT Record(int id, double area, double perimeter, double radius, double circularity,
                     uint8_t greyMin, uint8_t greyMax)
{
    _tagOBJRESULT r{};
    r.id = id;
    r.area = area;
    r.perimeter = perimeter;
    r.width = 10 + id;
    r.height = 20 + id;
    r.circle.radius = radius;
    r.circularity = circularity;
    r.greyMin = greyMin;
    r.greyMax = greyMax;
    r.greyMean = (greyMin + greyMax) / 2u;
    r.greySum = static_cast<uint32_t>(area) * r.greyMean;
    return r;
}

std::string Utf8(const CString& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += static_cast<char>(s[i]); // the tested texts are ASCII
    return out;
}

const std::vector<_tagOBJRESULT> kRecords = {
    Record(1, 100, 40, 6, 0.8, 10, 200),
    Record(2, 50.5, 30, 4, 0.9, 20, 250), // hidden below
    Record(3, 30.75, 22, 3, 0.7, 5, 100),
};

struct FillCase {
    float scale;
    int decimals;
    const char* unit;
    const char* area1;   // the first row's area
    const char* radius1; // its equal-area radius
    const char* picture; // "图像总面积:"
    const char* total;   // "目标区总面积:"
    const char* share;   // "目标区占总图像面积:"
};

class FillLists : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillLists, RowsRangesAndStatisticsFollowCalibrationAndDecimals)
{
    const FillCase c = GetParam();
    std::vector<_tagOBJRESULT> records = kRecords;
    records[1].hidden = 1;
    CCountResultModel model;
    model.SetPicture(40, 25, 10, 5);
    model.SetCalibration(c.scale, c.decimals, CString(c.unit));
    model.Fill(records);
    ASSERT_EQ(model.listed, 2);
    EXPECT_EQ(Utf8(model.rows[0][0]), "1");
    EXPECT_EQ(Utf8(model.rows[1][0]), "2"); // consecutive past the hidden record
    EXPECT_EQ(model.rowToId.at(1), 3);
    EXPECT_EQ(Utf8(model.rows[0][1 + CF_AREA]), c.area1);
    EXPECT_EQ(Utf8(model.rows[0][1 + CF_EQUIVRADIUS]), c.radius1);
    EXPECT_EQ(Utf8(model.rows[0][1 + CF_GREYMAX]), "200");
    EXPECT_EQ(model.areaTotal, 130); // 100 + 30.75, truncated
    ASSERT_EQ(model.statistics.size(), 4u);
    EXPECT_EQ(model.statistics[0].labelId, 47090u);
    EXPECT_EQ(Utf8(model.statistics[0].value),
              std::string(c.picture) + " " + c.unit + " * " + c.unit);
    EXPECT_EQ(Utf8(model.statistics[2].value),
              std::string(c.total) + " " + c.unit + " * " + c.unit);
    EXPECT_EQ(Utf8(model.statistics[3].value), c.share);
    // The hidden record's extremes stay out of the ranges.
    EXPECT_EQ(model.ranges.lower.area, 30.75);
    EXPECT_EQ(model.ranges.upper.area, 100);
    EXPECT_EQ(model.ranges.upper.greyMax, 200);
    EXPECT_EQ(model.ranges.upper.circle.radius, 6);
    EXPECT_EQ(model.ranges.lower.circularity, 0.7);
}

// A refill after a filter hid the largest object keeps its extremes in the ranges.
TEST(FillListsAgain, TheRangesOnlyWiden)
{
    std::vector<_tagOBJRESULT> records = kRecords;
    CCountResultModel model;
    model.SetPicture(40, 25, 0, 0);
    model.Fill(records);
    const double largest = model.ranges.upper.area;
    for (_tagOBJRESULT& r : records)
        r.hidden = r.area == largest ? 1 : 0;
    model.Fill(records);
    EXPECT_EQ(model.listed, static_cast<int>(records.size()) - 1);
    EXPECT_EQ(model.ranges.upper.area, largest);
}

INSTANTIATE_TEST_SUITE_P(
    Calibrations, FillLists,
    ::testing::Values(FillCase{1.0f, 0, "px", "100", "6", "1000", "130", "0"},
                      FillCase{1.0f, 3, "px", "100.000", "5.642", "1000.000", "130.000", "0.130"},
                      FillCase{0.5f, 0, "um", "25", "3", "250", "32", "0"},
                      FillCase{0.5f, 3, "um", "25.000", "2.821", "250.000", "32.500", "0.130"},
                      // a calibration that is not a positive number counts as 1
                      FillCase{0.0f, 0, "px", "100", "6", "1000", "130", "0"}));

class TargetFilter : public ::testing::Test {
protected:
    void Open(float fScale, int nFeature)
    {
        CCountResultModel results;
        results.Fill(kRecords);
        m_model.SetRanges(results.ranges, results.ranges);
        m_model.SetScale(fScale);
        m_model.FromRecords(nFeature);
    }
    CTargetFilterModel m_model;
};

TEST_F(TargetFilter, OpeningOnTheRangesPutsTheThumbsAtTheEnds)
{
    Open(1.0f, CF_AREA);
    EXPECT_EQ(m_model.rangeLow, 30);
    EXPECT_EQ(m_model.rangeHigh, 101); // 100 + 1.5 against 100 + 0.5: one step below the end
    EXPECT_EQ(m_model.lowerPosition, 30);
    EXPECT_EQ(m_model.upperPosition, 100);
    EXPECT_EQ(Utf8(m_model.upperText), "100");

    Open(1.0f, CF_CIRCULARITY); // one step beyond the circularities found
    EXPECT_EQ(m_model.rangeLow, 69);
    EXPECT_EQ(m_model.rangeHigh, 91);
    EXPECT_EQ(m_model.upperPosition, 90);
    EXPECT_EQ(m_model.lowerPosition, 69);
    EXPECT_EQ(Utf8(m_model.lowerText), "0.69");
}

TEST_F(TargetFilter, ThumbsBecomeBoundsInEngineUnits)
{
    struct Case {
        float scale;
        int feature;
        bool upper;
        int position;
        double bound; // in the record's field
    };
    const Case cases[] = {
        {0.5f, CF_AREA, false, 10, 40.0},                // 10 / 0.5 / 0.5
        {0.5f, CF_PERIMETER, true, 15, 30.0},            // 15 / 0.5
        {1.0f, CF_EQUIVRADIUS, true, 4, 16 * 3.1415927}, // an area
        {1.0f, CF_CIRCULARITY, true, 85, 0.85},          // steps of 0.01
        {1.0f, CF_GREYMAX, true, 150, 150.0},
    };
    for (const Case& c : cases) {
        Open(c.scale, c.feature);
        m_model.MoveThumb(c.upper, c.position);
        const _tagOBJRESULT& r = c.upper ? m_model.GetFilter().upper : m_model.GetFilter().lower;
        EXPECT_NEAR(countfeature::StoredValue(r, c.feature), c.bound, 1e-6) << c.feature;
    }
}

TEST_F(TargetFilter, ThumbsCannotCrossAndBoundsOfOtherFeaturesStay)
{
    Open(1.0f, CF_AREA);
    m_model.MoveThumb(true, 60);
    EXPECT_EQ(m_model.lowerMax, 60);
    m_model.MoveThumb(false, 90); // past the upper thumb: held at it
    EXPECT_EQ(m_model.lowerPosition, 60);
    EXPECT_EQ(m_model.upperMin, 60);
    m_model.FromRecords(CF_GREYMIN);
    m_model.MoveThumb(false, 7);
    EXPECT_EQ(m_model.GetFilter().upper.area, 60); // the area bound stays
    EXPECT_EQ(m_model.GetFilter().lower.greyMin, 7);
    m_model.SetEnabled(true);
    EXPECT_EQ(m_model.GetFilter().enabled, 1);
}

} // namespace
