// Records of the shape classes: a golden byte image of one record per class from the record
// tables, round trips into fresh objects, and records from crafted files (point counts outside
// 0..500, numbers that are not finite, truncated point lists) refused or cleaned up.
#include "CCENcircle.h"
#include "CCLArrow.h"
#include "CCLCircle.h"
#include "CCLCircle_D.h"
#include "CCLCircle_T.h"
#include "CCLCurve.h"
#include "CCLEllipse.h"
#include "CCLLine.h"
#include "CCLPolygon.h"
#include "CCLPsToLine.h"
#include "CCLRectangle.h"
#include "CCL_BiaoChi.h"
#include "CCL_CountCircle.h"
#include "CCL_CountDiamond.h"
#include "CCL_CountRect.h"
#include "CCL_Scale.h"
#include "CDCcircle.h"
#include "CLObjectFactory.h"
#include "CLObjectRecord.h"
#include "CLObjectType.h"
#include "ShapeTestSupport.h"

#include "mfc/CException.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

using measuretest::Bytes;
using shapetest::ExpectedBase;
using shapetest::FillBase;

// Takes the bytes of d as they lie in memory, so a stored double is compared bit for bit and a
// value that passed through a float on the way would not match.
std::string DoubleBytes(double d)
{
    return std::string(reinterpret_cast<const char*>(&d), sizeof d);
}

// Bytes of n floats 0.5, 1.5, 2.5, ... from first.
std::string Floats(int n, float first = 0.5f)
{
    // Gives the same sequence as SetFloats, so Floats(n) is the image of n fields set by it:
    // Floats(4) holds 0.5, 1.5, 2.5 and 3.5 in 16 bytes. These values are exact in binary, so no
    // rounding can disturb a byte comparison.
    Bytes b;
    for (int i = 0; i < n; ++i)
        b.Float(first + static_cast<float>(i));
    return b.Get();
}

// Sets n float fields to 0.5, 1.5, 2.5, ... in order.
void SetFloats(std::initializer_list<float*> fields, float first = 0.5f)
{
    // The fields must be listed in the order of the record, not of the class declaration. No value
    // repeats within one call, so two fields exchanged in the record change the bytes.
    float v = first;
    for (float* f : fields) {
        *f = v;
        v += 1.0f;
    }
}

// One row of the table. make returns a new object that the caller owns, fill sets the fields of
// the class on top of FillBase, and body is what those fields must add behind the base record.
// fill and body have to be changed together.
struct RecordCase {
    const char* name;
    int nType;
    std::function<CCLObject*()> make;
    std::function<void(CCLObject&)> fill;
    std::string body;
};

// The cast is unchecked: T must be the class that make of the same row creates, or a base of it.
template <class T>
T& As(CCLObject& o)
{
    return static_cast<T&>(o);
}

// Builds one row per class. A field that is not part of the record gets a conspicuous value in
// fill and is left out of body, so that writing it by mistake would lengthen the record and fail
// the comparison.
std::vector<RecordCase> Cases()
{
    std::vector<RecordCase> cases;
    cases.push_back(
        {"Rectangle", CL_RECTANGLE, [] { return new CCLRectangle; },
         [](CCLObject& o) {
             auto& r = As<CCLRectangle>(o);
             SetFloats({&r.m_ptFirst.x, &r.m_ptFirst.y, &r.m_ptSecond.x, &r.m_ptSecond.y});
         },
         Floats(4)});
    cases.push_back({"Circle", CL_CIRCLE, [] { return new CCLCircle; },
                     [](CCLObject& o) {
                         auto& c = As<CCLCircle>(o);
                         SetFloats({&c.m_ptCentre.x, &c.m_ptCentre.y, &c.m_ptRim.x, &c.m_ptRim.y});
                     },
                     Floats(4)});
    cases.push_back({"TwoPointCircle", CL_CIRCLE_D, [] { return new CCLCircle_D; },
                     [](CCLObject& o) {
                         // The centre leads with 0.5 and 1.5, and the two ends follow from 2.5 to
                         // 5.5, although the ends are what define such a circle.
                         auto& c = As<CCLCircle_D>(o);
                         SetFloats({&c.m_ptCentre.x, &c.m_ptCentre.y, &c.m_ptEnd1.x, &c.m_ptEnd1.y,
                                    &c.m_ptEnd2.x, &c.m_ptEnd2.y});
                     },
                     Floats(6)});
    cases.push_back({"ThreePointCircle", CL_CIRCLE_T, [] { return new CCLCircle_T; },
                     [](CCLObject& o) {
                         auto& c = As<CCLCircle_T>(o);
                         SetFloats({&c.m_ptCentre.x, &c.m_ptCentre.y, &c.m_pt1.x, &c.m_pt1.y,
                                    &c.m_pt2.x, &c.m_pt2.y, &c.m_pt3.x, &c.m_pt3.y});
                     },
                     Floats(8)});
    // The second rim point is written before the first.
    cases.push_back({"CentreDistance", CL_DCCIRCLE, [] { return new CDCcircle; },
                     [](CCLObject& o) {
                         auto& c = As<CDCcircle>(o);
                         // The rim of the second circle takes 4.5 and 5.5, the rim of the first
                         // 6.5 and 7.5. Listing them in numerical order would make the expected
                         // bytes disagree with the record.
                         SetFloats({&c.m_ptCentre1.x, &c.m_ptCentre1.y, &c.m_ptCentre2.x,
                                    &c.m_ptCentre2.y, &c.m_ptRim2.x, &c.m_ptRim2.y, &c.m_ptRim1.x,
                                    &c.m_ptRim1.y});
                         // The middle point has no place in the body: 99 must not turn up among
                         // the eight floats.
                         c.m_ptMiddle = {99.0f, 99.0f};
                     },
                     Floats(8)});
    cases.push_back({"Concentric", CL_CENCIRCLE, [] { return new CCENcircle; },
                     [](CCLObject& o) {
                         auto& c = As<CCENcircle>(o);
                         // The second radius stands between two points: m_ptSecond gets 2.5 and
                         // 3.5, m_fRadius2 gets 4.5, and m_ptFirst comes last with 5.5 and 6.5.
                         SetFloats({&c.m_ptCentre.x, &c.m_ptCentre.y, &c.m_ptSecond.x,
                                    &c.m_ptSecond.y, &c.m_fRadius2, &c.m_ptFirst.x,
                                    &c.m_ptFirst.y});
                         // The anchor is left out of the record, so the body stays at seven
                         // floats.
                         c.m_ptAnchor = {99.0f, 99.0f};
                     },
                     Floats(7)});
    cases.push_back({"Ellipse", CL_ELLIPSE, [] { return new CCLEllipse; },
                     [](CCLObject& o) {
                         auto& e = As<CCLEllipse>(o);
                         // Twelve floats from 0.5 to 11.5; the half axes sit at positions 2 and 3
                         // and so hold 2.5 and 3.5, ahead of the points on the outline and the
                         // foci.
                         SetFloats({&e.m_ptCentre.x, &e.m_ptCentre.y, &e.m_fA, &e.m_fB,
                                    &e.m_ptFirst.x, &e.m_ptFirst.y, &e.m_ptSecond.x,
                                    &e.m_ptSecond.y, &e.m_ptFocus1.x, &e.m_ptFocus1.y,
                                    &e.m_ptFocus2.x, &e.m_ptFocus2.y});
                         // 0.1 has no exact binary form, and its float and double roundings
                         // differ, so the eight bytes match only if the value stays a double from
                         // field to record.
                         e.m_dEccentricity = 0.1;
                         // The orientation closes the body as a four-byte integer: 48 bytes of
                         // floats, 8 of the double and 4 here make 60.
                         e.m_nOrientation = 2;
                     },
                     Floats(12) + DoubleBytes(0.1) + Bytes().Int(2).Get()});
    cases.push_back({"Curve", CL_CURVE, [] { return new CCLCurve; },
                     [](CCLObject& o) {
                         auto& c = As<CCLCurve>(o);
                         // The count decides how many points are written. The object keeps x and y
                         // in separate arrays, but the record interleaves them as x0, y0, x1, y1.
                         c.m_nCount = 2;
                         SetFloats({&c.m_fX[0], &c.m_fY[0], &c.m_fX[1], &c.m_fY[1]});
                         c.m_fX[2] = 77.0f; // a rubber-band point is not written
                     },
                     Bytes().Int(2).Get() + Floats(4)});
    cases.push_back(
        {"Polygon", CL_POLYGON, [] { return new CCLPolygon; },
         [](CCLObject& o) {
             auto& p = As<CCLPolygon>(o);
             // Three points make a body of 4 + 3 * 8 = 28 bytes: the count, then x and y of each
             // point.
             p.m_nCount = 3;
             SetFloats({&p.m_fX[0], &p.m_fY[0], &p.m_fX[1], &p.m_fY[1], &p.m_fX[2], &p.m_fY[2]});
         },
         Bytes().Int(3).Get() + Floats(6)});
    cases.push_back({"Arrow", CL_ARROW, [] { return new CCLArrow; },
                     [](CCLObject& o) {
                         auto& a = As<CCLArrow>(o);
                         // Height and width differ, as do the other fields, so an exchange of any
                         // two neighbours shows in the bytes. The nine four-byte values add up to
                         // 36 bytes.
                         a.m_nHeight = 50;
                         a.m_nWidth = 60;
                         a.m_ptOrigin = {1.5f, 2.5f};
                         a.m_fScaleFactor = 0.5f;
                         a.m_nDirection = 5;
                         a.m_ptTip = {3.5f, 4.5f};
                         a.m_crArrow = RGB(1, 2, 3);
                     },
                     Bytes()
                         .Int(50)
                         .Int(60)
                         .Float(1.5f)
                         .Float(2.5f)
                         .Float(0.5f)
                         .Int(5)
                         .Float(3.5f)
                         .Float(4.5f)
                         .Uint(RGB(1, 2, 3))
                         .Get()});
    // The filled fields belong to CCL_Count, so one fill and one body serve the three mark shapes;
    // in the records, just the type number in the base part tells them apart.
    auto countFill = [](CCLObject& o) {
        auto& c = static_cast<CCL_Count&>(o);
        c.m_ptCentre = {12.5f, 13.5f};
        c.m_crMark = RGB(0, 128, 255);
        // Text outside ASCII, given as a wide literal here and as UTF-16 in the expected body,
        // shows that the name is not narrowed on its way into the record.
        c.m_strName = L"计数";
        c.m_nSize = 21;
    };
    const std::string countBody =
        Bytes().Float(12.5f).Float(13.5f).Uint(RGB(0, 128, 255)).WString(u"计数").Int(21).Get();
    cases.push_back(
        {"CountCircle", CL_COUNT_CIRCLE, [] { return new CCL_CountCircle; }, countFill, countBody});
    cases.push_back({"CountDiamond", CL_COUNT_DIAMOND, [] { return new CCL_CountDiamond; },
                     countFill, countBody});
    cases.push_back(
        {"CountRect", CL_COUNT_RECT, [] { return new CCL_CountRect; }, countFill, countBody});
    cases.push_back(
        {"CalibrationLine", CL_SCALE, [] { return new CCL_Scale; },
         [](CCLObject& o) {
             // The two end points of the line, x before y, are the whole body; the length in
             // picture units is not stored beside them.
             auto& s = As<CCL_Scale>(o);
             SetFloats({&s.m_ptFirst.x, &s.m_ptFirst.y, &s.m_ptSecond.x, &s.m_ptSecond.y});
         },
         Floats(4)});
    cases.push_back({"ScaleBar", CL_BIAOCHI, [] { return new CCL_BiaoChi; },
                     [](CCLObject& o) {
                         auto& b = As<CCL_BiaoChi>(o);
                         b.m_ptPosition = {30.5f, 40.5f};
                         b.m_nTickHeight = 6;
                         b.m_fLength = 100.0f;
                         b.m_nThickness = 3;
                         // The flag takes a full four-byte integer in the record, not one byte.
                         b.m_bBackground = 1;
                         // The escape names the Greek letter mu; the micro sign looks the same but
                         // is another code point and would give other bytes.
                         b.m_strBarUnit = L"\u03BCm";
                     },
                     Bytes()
                         .Float(30.5f)
                         .Float(40.5f)
                         .Int(6)
                         .Float(100.0f)
                         .Int(3)
                         .Int(1)
                         .WString(u"\u03BCm")
                         .Get()});
    return cases;
}

// Tests declared with TEST_P run under the instantiation's prefix, as Classes/ShapeRecord, so the
// plain TEST cases named ShapeRecord below form a suite of their own and take no parameter.
class ShapeRecord : public testing::TestWithParam<RecordCase> {};

TEST_P(ShapeRecord, IsTheBaseRecordFollowedByTheClassFields)
{
    const RecordCase& c = GetParam();
    std::unique_ptr<CCLObject> obj(c.make());
    // FillBase does not touch m_nType, so the type number in the stored record is the one the
    // constructor set.
    EXPECT_EQ(obj->m_nType, c.nType);
    FillBase(*obj);
    c.fill(*obj);
    // Comparing the whole string also catches surplus or missing bytes at the end, which a check
    // field by field would pass over.
    EXPECT_EQ(measuretest::Store(*obj), ExpectedBase(c.nType) + c.body);
}

TEST_P(ShapeRecord, RoundTripsIntoAFreshObject)
{
    const RecordCase& c = GetParam();
    std::unique_ptr<CCLObject> obj(c.make());
    FillBase(*obj);
    c.fill(*obj);
    const std::string bytes = measuretest::Store(*obj);
    // The copy starts from constructor defaults and gets neither FillBase nor fill, so what it
    // holds after Load came from the bytes.
    std::unique_ptr<CCLObject> copy(c.make());
    measuretest::Load(*copy, bytes);
    // Storing the copy again checks the written fields of any class at once, without code per
    // class. The direct checks below add what equal bytes cannot show: that base values landed in
    // the right members.
    EXPECT_EQ(measuretest::Store(*copy), bytes);
    EXPECT_EQ(copy->m_nID, 11);
    EXPECT_EQ(copy->m_label.m_fX, 7.5f);
    EXPECT_EQ(copy->m_strUnit, L"mm");
}

// The row's name becomes part of the test name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Classes, ShapeRecord, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<RecordCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(ShapeRecord, BodySizesMatchTheOffsetTables)
{
    // The pointers are borrowed from the local objects below, which outlive the table.
    struct Size {
        CCLObject* obj;
        size_t body;
    };
    CCLRectangle rect;
    CCLCircle circle;
    CCLCircle_D circleD;
    CCLCircle_T circleT;
    CDCcircle dc;
    CCENcircle cen;
    CCLEllipse ellipse;
    CCLArrow arrow;
    CCL_Scale scale;
    // This table lists bodies of fixed length. Point lists grow with their count, and counting
    // marks and the scale bar with their text, so one size constant could not describe them.
    const Size sizes[] = {
        {&rect, clrecord::RECTANGLE_BODY_SIZE},   {&circle, clrecord::CIRCLE_BODY_SIZE},
        {&circleD, clrecord::CIRCLE_D_BODY_SIZE}, {&circleT, clrecord::CIRCLE_T_BODY_SIZE},
        {&dc, clrecord::DCCIRCLE_BODY_SIZE},      {&cen, clrecord::CENCIRCLE_BODY_SIZE},
        {&ellipse, clrecord::ELLIPSE_BODY_SIZE},  {&arrow, clrecord::ARROW_BODY_SIZE},
        {&scale, clrecord::SCALE_BODY_SIZE}};
    for (const Size& s : sizes) {
        // The base record contains strings, so its length depends on their contents; FillBase
        // gives the texts that ExpectedBase assumes. The type 0 passed below changes a value but
        // not the length.
        FillBase(*s.obj);
        EXPECT_EQ(measuretest::Store(*s.obj).size(), ExpectedBase(0).size() + s.body)
            << s.obj->m_nType;
    }
    ellipse.m_dEccentricity = 0.25;
    ellipse.m_nOrientation = 7;
    const std::string bytes = measuretest::Store(ellipse);
    // The body is the tail of the record, so its start is found from the end, whatever the length
    // of the base part.
    const size_t body = bytes.size() - clrecord::ELLIPSE_BODY_SIZE;
    EXPECT_EQ(bytes.substr(body + clrecord::ELLIPSE_ECCENTRICITY_OFFSET, 8), DoubleBytes(0.25));
    // Integers are stored low byte first, so 7 appears in the first of the four bytes at this
    // offset.
    EXPECT_EQ(bytes[body + clrecord::ELLIPSE_ORIENTATION_OFFSET], 7);
}

// A three-point-line set with its element, then a line, in one archive: the set reads
// exactly its own bytes.
TEST(ShapeRecord, PointToLineSetWritesItsElementsAndLeavesTheNextObjectIntact)
{
    CCLPsToLine set;
    FillBase(set);
    // The count covers the points, while the elements number two fewer: the first two points span
    // the line, and each later point has one distance to it.
    set.m_nCount = 3;
    SetFloats({&set.m_fX[0], &set.m_fY[0], &set.m_fX[1], &set.m_fY[1], &set.m_fX[2], &set.m_fY[2]});
    // Just the third point gets a foot. The feet of the first two stay at zero, which is where the
    // zero pairs in the expected bytes come from.
    set.m_fFootX[2] = 20.0f;
    set.m_fFootY[2] = 21.0f;
    set.m_elements.SetSize(1);
    CCLDistance& element = set.m_elements[0];
    FillBase(element);
    // The element repeats the third point and its foot as start and end: (4.5, 5.5) to (20, 21).
    element.m_ptStart = {4.5f, 5.5f};
    element.m_ptEnd = {20.0f, 21.0f};
    const std::string setBytes = measuretest::Store(set);
    // After the count come x, y, foot x and foot y for each point, 16 bytes apiece, then the
    // element as a full base record with its own two points. No element count is written, so a
    // reader must derive it from the point count.
    const std::string expected = ExpectedBase(CL_PSTOLINE) + Bytes().Int(3).Get() + Floats(2) +
                                 Bytes().Float(0.0f).Float(0.0f).Get() + Floats(2, 2.5f) +
                                 Bytes().Float(0.0f).Float(0.0f).Get() + Floats(2, 4.5f) +
                                 Bytes().Float(20.0f).Float(21.0f).Get() +
                                 ExpectedBase(CL_DISTANCE) +
                                 Bytes().Float(4.5f).Float(5.5f).Float(20.0f).Float(21.0f).Get();
    EXPECT_EQ(setBytes, expected);

    CCLLine line;
    FillBase(line);
    line.m_ptEnd = {9.0f, 9.0f};
    // The line's record follows without a gap or marker; if the set read one byte too many or too
    // few, the line would start at the wrong place.
    const std::string bytes = setBytes + measuretest::Store(line);
    std::vector<BYTE> buffer(bytes.begin(), bytes.end());
    // The file works directly on the buffer and does not own it, so the buffer is declared first
    // and destroyed last.
    CMemFile file(buffer.data(), static_cast<UINT>(buffer.size()));
    CArchive ar(&file, CArchive::load);
    CCLPsToLine loaded;
    loaded.Serialize(ar);
    CCLLine next;
    next.Serialize(ar);
    ar.Close();
    EXPECT_EQ(loaded.m_nCount, 3);
    // This has to stop the test on failure, since the next checks index the first element.
    ASSERT_EQ(loaded.m_elements.GetSize(), 1);
    EXPECT_EQ(loaded.m_elements[0].m_ptEnd.y, 21.0f);
    // The label text lies deep in the element's own base record, so it also shows that the nested
    // record was read whole.
    EXPECT_EQ(loaded.m_elements[0].m_label.m_strText, L"圆");
    EXPECT_EQ(next.m_ptEnd.x, 9.0f) << "the object after the set reads its own record";
    EXPECT_EQ(measuretest::Store(loaded), setBytes);
}

// What loading bytes threw: the archive exception's cause, or -1 for none.
int LoadCause(CObject& obj, const std::string& bytes)
{
    // Other kinds of exception are not caught here and go on to the test framework.
    try {
        measuretest::Load(obj, bytes);
    } catch (CArchiveException* e) {
        // The cause is copied first because Delete destroys the exception object.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// count returns a reference, so a test can both preset and read the member of any list class
// through one function. pointSize is the length of one point in the record, which differs between
// the classes.
struct CountCase {
    const char* name;
    std::function<CCLObject*()> make;
    std::function<int&(CCLObject&)> count;
    size_t pointSize;
};

class CraftedPointCount : public testing::TestWithParam<CountCase> {};

TEST_P(CraftedPointCount, OutsideZeroToFiveHundredIsRefused)
{
    const CountCase& c = GetParam();
    // One base image with type 0 serves the three list classes; what decides the outcome here is
    // the count behind it.
    const std::string base = ExpectedBase(0);
    // -1 and 501 lie just outside the range. The extreme values would overflow a size calculated
    // as count times point size, and 100000 is a positive count far beyond the arrays.
    for (int n : {-1, 501, INT_MAX, INT_MIN, 100000}) {
        std::unique_ptr<CCLObject> obj(c.make());
        // A start value other than zero makes the later check meaningful: the 0 must have been
        // written by the refused load.
        c.count(*obj) = 7;
        // The zero bytes give a load that wrongly accepted the count something to read. With 501
        // it would then run out of data and report endOfFile instead of badIndex.
        const std::string bytes = base + Bytes().Int(n).Get() + std::string(64, '\0');
        EXPECT_EQ(LoadCause(*obj, bytes), CArchiveException::badIndex) << n;
        EXPECT_EQ(c.count(*obj), 0) << n << ": the refused object holds no points";
    }
    // 500 points are accepted; a list cut short ends with the archive's end of file.
    std::unique_ptr<CCLObject> full(c.make());
    // The upper bound is inclusive, so this is the largest list that must survive storing and
    // loading.
    c.count(*full) = 500;
    // The set also needs 500 - 2 = 498 elements, because a load works out their number from the
    // point count and would otherwise reach the end of the data early.
    if (auto* pSet = dynamic_cast<CCLPsToLine*>(full.get()))
        pSet->m_elements.SetSize(498);
    std::unique_ptr<CCLObject> loaded(c.make());
    EXPECT_EQ(LoadCause(*loaded, measuretest::Store(*full)), -1);
    EXPECT_EQ(c.count(*loaded), 500);
    std::unique_ptr<CCLObject> cut(c.make());
    // The count promises three points but the data holds one, so reading ends at the second. The
    // point size of the class keeps the cut exactly between two points.
    const std::string onePoint(c.pointSize, '\0');
    EXPECT_EQ(LoadCause(*cut, base + Bytes().Int(3).Get() + onePoint),
              CArchiveException::endOfFile);
}

// The accessors spell out the return type int&; without it a lambda would return a copy of the
// count, and presetting it would not compile.
INSTANTIATE_TEST_SUITE_P(
    Lists, CraftedPointCount,
    testing::Values(CountCase{"Curve", [] { return new CCLCurve; },
                              [](CCLObject& o) -> int& { return As<CCLCurve>(o).m_nCount; },
                              clrecord::POLYLINE_POINT_SIZE},
                    CountCase{"Polygon", [] { return new CCLPolygon; },
                              [](CCLObject& o) -> int& { return As<CCLPolygon>(o).m_nCount; },
                              clrecord::POLYLINE_POINT_SIZE},
                    CountCase{"PointToLine", [] { return new CCLPsToLine; },
                              [](CCLObject& o) -> int& { return As<CCLPsToLine>(o).m_nCount; },
                              clrecord::PSTOLINE_POINT_SIZE}),
    [](const testing::TestParamInfo<CountCase>& p) { return std::string(p.param.name); });

TEST(CraftedRecord, NonFiniteCoordinatesReadAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::string base = ExpectedBase(0);

    CCLPolygon polygon;
    // The bad numbers are the two x values, mixed with finite y values: 3 must survive next to a
    // zeroed x, so single numbers are replaced and not whole points.
    measuretest::Load(polygon,
                      base + Bytes().Int(2).Float(nan).Float(3.0f).Float(-inf).Float(4.0f).Get());
    EXPECT_EQ(polygon.m_fX[0], 0.0f);
    EXPECT_EQ(polygon.m_fY[0], 3.0f);
    EXPECT_EQ(polygon.m_fX[1], 0.0f);

    CCLEllipse ellipse;
    Bytes e;
    // Even positions get NaN and odd ones infinity. m_fA is at position 2 and checks the first
    // kind, m_ptFocus2.y at position 11 checks the second.
    for (int i = 0; i < 12; ++i)
        e.Float(i % 2 == 0 ? nan : inf);
    measuretest::Load(ellipse, base + e.Get() + DoubleBytes(std::nan("")) + Bytes().Int(1).Get());
    EXPECT_EQ(ellipse.m_fA, 0.0f);
    EXPECT_EQ(ellipse.m_ptFocus2.y, 0.0f);
    EXPECT_EQ(ellipse.m_dEccentricity, 0.0);

    CCL_BiaoChi bar;
    // Position and length are the floats of this body; the integers between them have no
    // non-finite form and are passed through to keep the layout.
    measuretest::Load(
        bar,
        base + Bytes().Float(inf).Float(nan).Int(5).Float(nan).Int(2).Int(0).WString(u"mm").Get());
    EXPECT_EQ(bar.m_ptPosition.x, 0.0f);
    EXPECT_EQ(bar.m_fLength, 0.0f);

    CCLArrow arrow;
    // Origin, scale factor and the tip's x are not finite. The direction 9 behind them is an
    // integer, so the clean-up of floats must leave it alone.
    measuretest::Load(arrow, base + Bytes()
                                        .Int(30)
                                        .Int(30)
                                        .Float(nan)
                                        .Float(inf)
                                        .Float(nan)
                                        .Int(9)
                                        .Float(nan)
                                        .Float(1.0f)
                                        .Uint(255)
                                        .Get());
    EXPECT_EQ(arrow.m_ptOrigin.x, 0.0f);
    EXPECT_EQ(arrow.m_fScaleFactor, 0.0f);
    EXPECT_EQ(arrow.m_nDirection, 9) << "an unknown direction reads back as it is";

    CCENcircle cen;
    // The values follow the record order: centre (1, 2), m_ptSecond (3, 4), the radius, then
    // m_ptFirst (5, 6). Reading 6 at the end shows that the replaced radius still used up its four
    // bytes.
    measuretest::Load(
        cen, base + Bytes().Float(1).Float(2).Float(3).Float(4).Float(nan).Float(5).Float(6).Get());
    EXPECT_EQ(cen.m_fRadius2, 0.0f);
    EXPECT_EQ(cen.m_ptFirst.y, 6.0f);
}

TEST(CraftedRecord, CentreDistanceComputesItsSecondCircleOnLoading)
{
    CDCcircle circles;
    circles.m_ptCentre1 = {0.0f, 0.0f};
    circles.m_ptCentre2 = {50.0f, 0.0f};
    circles.m_ptRim2 = {50.0f, 20.0f};
    // A wrong radius on purpose: it is not part of the record, so if 3 came back, or the default
    // stayed, the load would not have computed it from the points.
    circles.m_fRadius2 = 3.0f;
    const std::string bytes = measuretest::Store(circles);
    CDCcircle loaded;
    measuretest::Load(loaded, bytes);
    // From centre (50, 0) to rim (50, 20) the distance is 20, which gives an area of about 1256.6
    // and a perimeter of about 125.66. Those two are compared with a tolerance, as the order of
    // the multiplications may change the last bits.
    EXPECT_EQ(loaded.m_fRadius2, 20.0f);
    EXPECT_FLOAT_EQ(loaded.m_fArea2, 3.1415927f * 400.0f);
    EXPECT_FLOAT_EQ(loaded.m_fPerimeter2, 6.2831855f * 20.0f);
}

TEST(ObjectFactory, RegistersEveryShapeClass)
{
    // is tells whether an object has the expected C++ class, and inList whether
    // CreateCLObjectForList must create that type too. The lambdas capture nothing, so they
    // convert to plain function pointers.
    struct Expect {
        int nType;
        bool (*is)(CCLObject*);
        bool inList;
    };
    // The classes are told apart by dynamic_cast and not by GetRuntimeClass, which cannot separate
    // the three mark shapes. The calibration line is the one row that the list variant must
    // refuse.
    const Expect expected[] = {
        {CL_SCALE, [](CCLObject* o) { return dynamic_cast<CCL_Scale*>(o) != nullptr; }, false},
        {CL_RECTANGLE, [](CCLObject* o) { return dynamic_cast<CCLRectangle*>(o) != nullptr; },
         true},
        {CL_CIRCLE, [](CCLObject* o) { return dynamic_cast<CCLCircle*>(o) != nullptr; }, true},
        {CL_CIRCLE_D, [](CCLObject* o) { return dynamic_cast<CCLCircle_D*>(o) != nullptr; }, true},
        {CL_CIRCLE_T, [](CCLObject* o) { return dynamic_cast<CCLCircle_T*>(o) != nullptr; }, true},
        {CL_ELLIPSE, [](CCLObject* o) { return dynamic_cast<CCLEllipse*>(o) != nullptr; }, true},
        {CL_CURVE, [](CCLObject* o) { return dynamic_cast<CCLCurve*>(o) != nullptr; }, true},
        {CL_POLYGON, [](CCLObject* o) { return dynamic_cast<CCLPolygon*>(o) != nullptr; }, true},
        {CL_COUNT_CIRCLE, [](CCLObject* o) { return dynamic_cast<CCL_CountCircle*>(o) != nullptr; },
         true},
        {CL_COUNT_DIAMOND,
         [](CCLObject* o) { return dynamic_cast<CCL_CountDiamond*>(o) != nullptr; }, true},
        {CL_COUNT_RECT, [](CCLObject* o) { return dynamic_cast<CCL_CountRect*>(o) != nullptr; },
         true},
        {CL_BIAOCHI, [](CCLObject* o) { return dynamic_cast<CCL_BiaoChi*>(o) != nullptr; }, true},
        {CL_PSTOLINE, [](CCLObject* o) { return dynamic_cast<CCLPsToLine*>(o) != nullptr; }, true},
        {CL_ARROW, [](CCLObject* o) { return dynamic_cast<CCLArrow*>(o) != nullptr; }, true},
        {CL_DCCIRCLE, [](CCLObject* o) { return dynamic_cast<CDCcircle*>(o) != nullptr; }, true},
        {CL_CENCIRCLE, [](CCLObject* o) { return dynamic_cast<CCENcircle*>(o) != nullptr; }, true},
    };
    for (const Expect& e : expected) {
        std::unique_ptr<CCLObject> obj(CreateCLObject(e.nType));
        // A null object must end the test here, because the checks below dereference it.
        ASSERT_NE(obj, nullptr) << e.nType;
        EXPECT_TRUE(e.is(obj.get())) << e.nType;
        EXPECT_EQ(obj->m_nType, e.nType);
        std::unique_ptr<CCLObject> listObj(CreateCLObjectForList(e.nType));
        // The expectation works both ways: a type outside the list must yield null, and a listed
        // one an object, whose class is then checked as well.
        EXPECT_EQ(listObj != nullptr, e.inList) << e.nType;
        if (listObj) {
            EXPECT_TRUE(e.is(listObj.get())) << e.nType;
        }
    }
    // The three mark shapes share the run-time class of CCL_Count.
    std::unique_ptr<CCLObject> mark(CreateCLObject(CL_COUNT_DIAMOND));
    EXPECT_EQ(mark->GetRuntimeClass(), RUNTIME_CLASS(CCL_Count));
    // Numbers without a class behind them must give null, not an exception or some default shape.
    for (int nType : {0, 19, 24, -3})
        EXPECT_EQ(CreateCLObject(nType), nullptr) << nType;
}

} // namespace
