// Object records: golden byte images of the base record and of each class's record, computed
// field by field from the record tables, round trips through the archive, the face-name cut,
// and records from crafted or truncated files.
#include "CCLAngle.h"
#include "CCLAngle4Point.h"
#include "CCLDistance.h"
#include "CCLLine.h"
#include "CCLParallel.h"
#include "CCLText.h"
#include "CLObjectFactory.h"
#include "CLObjectRecord.h"
#include "CLObjectType.h"
#include "MeasureTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <typeinfo>

namespace {

using measuretest::Bytes;

// Gives every base field a distinct value, so that a field written out of order shows.
void FillBase(CCLObject& obj)
{
    // m_nType is deliberately not set: each object keeps the code from its constructor, and
    // ExpectedBase takes that code as a parameter.
    obj.m_nID = 7;
    obj.m_nHitMode = 0;
    obj.m_nHandle = 0;
    obj.m_crColor = RGB(1, 2, 3);
    obj.m_nPenStyle = PS_DOT;
    obj.m_nIndex = 3;
    obj.m_nLabelMode = LM_RESULT;
    obj.m_bVisible = 1;
    // The values run from 0.5 to 7.5. The record splits them: the first seven stand together
    // before the selection colour, and the eighth, 7.5, comes only after the unit text.
    for (int i = 0; i < 8; ++i)
        obj.m_fValue[i] = 0.5f + static_cast<float>(i);
    obj.m_crSelect = RGB(200, 0, 9);
    obj.m_font = measuretest::MakeFont(L"Arial", -12, 400);
    obj.m_font.lfWidth = 5;
    obj.m_font.lfEscapement = 6;
    obj.m_font.lfOrientation = 7;
    obj.m_font.lfItalic = 1;
    obj.m_font.lfUnderline = 2;
    obj.m_font.lfStrikeOut = 3;
    obj.m_font.lfCharSet = 134;
    obj.m_font.lfOutPrecision = 4;
    obj.m_font.lfClipPrecision = 5;
    obj.m_font.lfQuality = 6;
    obj.m_font.lfPitchAndFamily = 0x22;
    obj.m_nDecimals = 4;
    obj.m_fScale = 0.25f;
    obj.m_nPenWidth = 3;
    // Both coordinates have a fraction, because the record holds the label position twice, first
    // as integers and later as floats. 15.75 and -25.25 give 15 and -25 as integers, so the two
    // forms can't be mistaken for each other.
    obj.m_label.m_fX = 15.75f;
    obj.m_label.m_fY = -25.25f;
    obj.m_strUnit = L"mm";
    obj.m_bLocked = 1;
    obj.m_label.m_strText = L"直线_3";
    obj.m_label.m_bShowBackground = 0;
    obj.m_label.m_crBack = RGB(100, 150, 100);
    obj.m_label.m_bRebuild = 0;
}

// The base record of FillBase(obj) with obj's type code, from the record table.
std::string ExpectedBase(int nType)
{
    // The expected bytes are spelled out by hand instead of being taken from an object, so a
    // mistake shared by storing and loading still shows. The literals must be kept in step with
    // FillBase.
    Bytes b;
    b.Int(7).Int(nType).Int(0).Int(0).Uint(RGB(1, 2, 3)).Int(PS_DOT).Int(3).Int(LM_RESULT).Int(1);
    // Only seven values here; the eighth follows the unit below.
    for (int i = 0; i < 7; ++i)
        b.Float(0.5f + static_cast<float>(i));
    b.Uint(RGB(200, 0, 9));
    b.WString(u"Arial");
    // The weight, 400, follows the orientation, although MakeFont takes it right after the height.
    b.Int(-12).Int(5).Int(6).Int(7).Int(400);
    b.Byte(1).Byte(2).Byte(3).Byte(134).Byte(4).Byte(5).Byte(6).Byte(0x22);
    b.Int(4).Float(0.25f).Int(3).Int(15).Int(-25);
    b.WString(u"mm").Float(7.5f).Int(1);
    // The label closes the base record: text, background flag, background colour, the float
    // position and the rebuild flag. The five fields after the text have a fixed size, which lets
    // a test find them by counting back from the end.
    b.WString(u"直线_3").Int(0).Uint(RGB(100, 150, 100)).Float(15.75f).Float(-25.25f).Int(0);
    return b.Get();
}

TEST(ObjectRecord, BaseRecordMatchesTheTableByteForByte)
{
    CCLObject obj;
    FillBase(obj);
    // The type is forced to 0 so that the expected type field doesn't depend on what the base
    // constructor sets.
    obj.m_nType = 0;
    const std::string bytes = measuretest::Store(obj);
    EXPECT_EQ(bytes, ExpectedBase(0));
    // The arguments are the character counts of the three strings: 5 for Arial, 2 for mm and 4 for
    // the label text. This is an ASSERT because the checks below index into the bytes and need the
    // full length.
    ASSERT_EQ(bytes.size(), clrecord::BaseRecordSize(5, 2, 4));
    // Spot checks at the fixed offsets, independent of the writer above.
    EXPECT_EQ(static_cast<unsigned char>(bytes[clrecord::FACE_NAME_OFFSET]), 0xFF);
    // The bytes FF FE FF announce a wide string in the archive; the single byte after them is its
    // length in characters, 5 for Arial.
    EXPECT_EQ(static_cast<unsigned char>(bytes[clrecord::FACE_NAME_OFFSET + 1]), 0xFE);
    EXPECT_EQ(static_cast<unsigned char>(bytes[clrecord::FACE_NAME_OFFSET + 2]), 0xFF);
    EXPECT_EQ(bytes[clrecord::FACE_NAME_OFFSET + 3], 5);
    EXPECT_EQ(bytes[clrecord::OBJECT_NUMBER_OFFSET], 3);
    // Fields behind the face name have no fixed place in the record, since the name varies in
    // length. Their offsets are counted from the end of the name, marker and length byte included.
    const size_t afterFace = clrecord::FACE_NAME_OFFSET + clrecord::WideStringSize(5);
    EXPECT_EQ(bytes[afterFace + clrecord::LABEL_X_INT_OFFSET], 15);
    // Only the lowest byte is compared: -25 is 256 - 25 = 231 = E7 there. The cast is needed
    // because a plain char may be signed and would then compare as a negative number.
    EXPECT_EQ(static_cast<unsigned char>(bytes[afterFace + clrecord::LABEL_Y_INT_OFFSET]), 0xE7)
        << "-25.25 truncates toward zero to -25";
}

TEST(ObjectRecord, DefaultUnitIsWrittenAsGreekMu)
{
    CCLObject obj;
    const std::string bytes = measuretest::Store(obj);
    // The search covers the eighth value and the lock flag that follow the unit, so a chance match
    // of the two characters elsewhere in the record is unlikely to satisfy it.
    const std::string mu = Bytes().WString(u"\u03BCm").Float(0.0f).Int(0).Get();
    EXPECT_NE(bytes.find(mu), std::string::npos) << "U+03BC, little-endian BC 03";
}

// One class's record: how to make it, fill its own fields and write the expected body.
struct ClassRecordCase {
    // Used as the suffix of the test name, so it must be unique and made of letters and digits.
    const char* name;
    int nType;
    // Returns a new object that the caller owns; the tests put it straight into a unique_ptr.
    std::function<CCLObject*()> make;
    // Casts its argument down without a check, so it may only be given an object from the make of
    // the same case.
    std::function<void(CCLObject&)> fill;
    // The bytes expected after the base record, in stored order, which need not be the order of
    // the members.
    std::string body;
};

std::vector<ClassRecordCase> ClassCases()
{
    return {
        {"Line", CL_LINE, [] { return new CCLLine; },
         [](CCLObject& o) {
             auto& l = static_cast<CCLLine&>(o);
             l.m_ptStart = {10.5f, 20.25f};
             l.m_ptEnd = {30.0f, -40.0f};
         },
         Bytes().Float(10.5f).Float(20.25f).Float(30.0f).Float(-40.0f).Get()},
        {"Distance", CL_DISTANCE, [] { return new CCLDistance; },
         [](CCLObject& o) {
             auto& l = static_cast<CCLDistance&>(o);
             l.m_ptStart = {1.0f, 2.0f};
             l.m_ptEnd = {3.0f, 4.0f};
         },
         Bytes().Float(1.0f).Float(2.0f).Float(3.0f).Float(4.0f).Get()},
        {"Angle", CL_ANGLE, [] { return new CCLAngle; },
         [](CCLObject& o) {
             auto& a = static_cast<CCLAngle&>(o);
             a.m_pt1 = {10.0f, 0.0f};
             a.m_pt2 = {0.0f, 0.5f};
             a.m_pt3 = {0.25f, 10.0f};
         },
         Bytes().Float(10.0f).Float(0.0f).Float(0.0f).Float(0.5f).Float(0.25f).Float(10.0f).Get()},
        {"Angle4Point", CL_ANGLE4POINT, [] { return new CCLAngle4Point; },
         [](CCLObject& o) {
             auto& a = static_cast<CCLAngle4Point&>(o);
             a.m_ptA1 = {1.0f, 2.0f};
             a.m_ptA2 = {3.0f, 4.0f};
             a.m_ptB1 = {5.0f, 6.0f};
             a.m_ptB2 = {7.0f, 8.0f};
             // The crossing point gets a value but has no floats in the body below, so a record
             // that included it would be too long and fail the comparison.
             a.m_ptCross = {9.0f, 9.0f};
         },
         Bytes()
             .Float(1.0f)
             .Float(2.0f)
             .Float(3.0f)
             .Float(4.0f)
             .Float(5.0f)
             .Float(6.0f)
             .Float(7.0f)
             .Float(8.0f)
             .Get()},
        {"Parallel", CL_PARALLEL, [] { return new CCLParallel; },
         [](CCLObject& o) {
             auto& p = static_cast<CCLParallel&>(o);
             p.m_ptStart = {1.0f, 2.0f};
             p.m_ptEnd = {3.0f, 4.0f};
             p.m_ptThrough = {5.0f, 6.0f};
         },
         // End first, then start, then the through point.
         Bytes().Float(3.0f).Float(4.0f).Float(1.0f).Float(2.0f).Float(5.0f).Float(6.0f).Get()},
        {"Text", CL_TEXT, [] { return new CCLText; },
         [](CCLObject& o) {
             auto& t = static_cast<CCLText&>(o);
             t.m_ptPosition = {50.0f, 40.5f};
             // The line break is stored as the single character it is in memory, making this a
             // string of five characters.
             t.m_strText = L"两行\n文字";
         },
         Bytes().Float(50.0f).Float(40.5f).WString(u"两行\n文字").Get()},
    };
}

// Every test on this fixture runs once for each entry of ClassCases.
class ClassRecord : public testing::TestWithParam<ClassRecordCase> {};

TEST_P(ClassRecord, IsTheBaseRecordFollowedByTheClassFields)
{
    const ClassRecordCase& c = GetParam();
    std::unique_ptr<CCLObject> obj(c.make());
    // FillBase leaves the type alone, so this checks the constructor's own code, the one that the
    // expected record then carries.
    EXPECT_EQ(obj->m_nType, c.nType);
    FillBase(*obj);
    c.fill(*obj);
    // A plain concatenation: the class fields start right after the last base byte, with no
    // padding or length between them.
    EXPECT_EQ(measuretest::Store(*obj), ExpectedBase(c.nType) + c.body);
}

TEST_P(ClassRecord, RoundTripsIntoAFreshObject)
{
    const ClassRecordCase& c = GetParam();
    std::unique_ptr<CCLObject> obj(c.make());
    FillBase(*obj);
    c.fill(*obj);
    // Differs from the default of 2, so a handle size that slipped into the record would show up
    // in the copy.
    obj->m_nHandleSize = 9;
    const std::string bytes = measuretest::Store(*obj);

    std::unique_ptr<CCLObject> copy(c.make());
    measuretest::Load(*copy, bytes);
    // Storing the copy again compares all recorded fields at once, including those of the class.
    // The checks below then look at single members, which also covers what the record leaves out.
    EXPECT_EQ(measuretest::Store(*copy), bytes);
    EXPECT_EQ(copy->m_nID, 7);
    EXPECT_EQ(copy->m_label.m_fX, 15.75f) << "the float position wins over the truncated one";
    EXPECT_EQ(copy->m_label.m_fY, -25.25f);
    EXPECT_EQ(copy->m_label.m_strText, L"直线_3");
    EXPECT_EQ(copy->m_strUnit, L"mm");
    EXPECT_STREQ(copy->m_font.lfFaceName, L"Arial");
    EXPECT_EQ(copy->m_nHandleSize, 2) << "the handle size is not in the record";
    EXPECT_FALSE(copy->m_label.m_bMeasured) << "a loaded label is measured at its first drawing";
}

// Runs both tests for each case. The function at the end names them by case, as in
// Classes/ClassRecord.RoundTripsIntoAFreshObject/Line, where the default would be a number.
INSTANTIATE_TEST_SUITE_P(Classes, ClassRecord, testing::ValuesIn(ClassCases()),
                         [](const testing::TestParamInfo<ClassRecordCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(ObjectRecord, FourPointAngleLoadsWithoutIntersection)
{
    CCLAngle4Point angle;
    // Side A lies on y = 0 and side B on x = 20, so the extended sides meet at (20, 0). A load
    // that worked out the crossing point would not give the (-1, -1) expected below.
    angle.m_ptA1 = {0.0f, 0.0f};
    angle.m_ptA2 = {10.0f, 0.0f};
    angle.m_ptB1 = {20.0f, 10.0f};
    angle.m_ptB2 = {20.0f, 20.0f};
    angle.UpdateIntersection();
    const std::string bytes = measuretest::Store(angle);
    CCLAngle4Point copy;
    // A value that is neither the default nor the expected one shows that loading itself resets
    // the crossing point.
    copy.m_ptCross = {3.0f, 3.0f};
    measuretest::Load(copy, bytes);
    EXPECT_EQ(copy.m_ptCross.x, -1.0f);
    EXPECT_EQ(copy.m_ptCross.y, -1.0f);
}

// A base record whose face name has n characters (the rest of the record as FillBase writes).
std::string RecordWithFaceName(const std::u16string& face)
{
    CCLObject obj;
    FillBase(obj);
    const std::string standard = measuretest::Store(obj);
    // The 5 is the length of Arial, the name FillBase sets; the splice below would cut at the
    // wrong byte if that name changed.
    const size_t oldFace = clrecord::WideStringSize(5);
    // Keeps the bytes before the name, inserts the new string with its own marker and length, and
    // appends everything after the old name unchanged.
    return standard.substr(0, clrecord::FACE_NAME_OFFSET) + Bytes().WString(face).Get() +
           standard.substr(clrecord::FACE_NAME_OFFSET + oldFace);
}

TEST(ObjectRecord, FaceNameOf32OrMoreCharactersReadsBackAs31)
{
    const std::u16string thirtyOne(31, u'F');
    // 30 and 31 characters fit with a terminator, 32 would fill the array without one, and 40
    // overruns it. 300 also needs the longer form of the length, since a single length byte
    // reaches only 254.
    for (size_t length : {30u, 31u, 32u, 40u, 300u}) {
        // The letters run through the alphabet, so the comparison shows which characters were
        // kept. Of 32 characters the last one kept is number 30, an E, and the F after it is
        // dropped.
        std::u16string face;
        for (size_t i = 0; i < length; ++i)
            face += static_cast<char16_t>(u'A' + i % 26);
        CCLObject obj;
        // Leaves something in the array that loading has to overwrite.
        obj.m_font.lfFaceName[0] = L'x';
        measuretest::Load(obj, RecordWithFaceName(face));
        const size_t kept = std::min<size_t>(length, 31);
        std::wstring expected(face.begin(), face.begin() + static_cast<long>(kept));
        EXPECT_EQ(std::wstring(obj.m_font.lfFaceName), expected) << length << " characters";
        // The array has 32 entries, so index 31 is the last one and is left for the terminator
        // whatever the length of the stored name.
        EXPECT_EQ(obj.m_font.lfFaceName[31], L'\0');
        EXPECT_EQ(obj.m_font.lfHeight, -12) << "the fields after the name are read in place";
        EXPECT_EQ(obj.m_strUnit, L"mm");
    }
}

TEST(ObjectRecord, UnterminatedFaceNameIsWrittenUpToItsArray)
{
    CCLObject obj;
    FillBase(obj);
    // Fills all 32 entries and leaves no terminator, so storing has to stop at the end of the
    // array and not at a zero.
    for (WCHAR& ch : obj.m_font.lfFaceName)
        ch = L'Z';
    const std::string bytes = measuretest::Store(obj);
    EXPECT_EQ(bytes.substr(clrecord::FACE_NAME_OFFSET, clrecord::WideStringSize(32)),
              Bytes().WString(std::u16string(32, u'Z')).Get());
}

TEST(ObjectRecord, NonFiniteNumbersFromACraftedFileReadAsZero)
{
    CCLLine line;
    FillBase(line);
    line.m_ptStart = {1.0f, 2.0f};
    line.m_ptEnd = {3.0f, 4.0f};
    std::string bytes = measuretest::Store(line);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Overwrites four bytes of the stored record with the raw bits of a float. Copying bytes works
    // at any offset, aligned or not; the offset must leave four bytes before the end.
    auto put = [&](size_t offset, float f) { std::memcpy(&bytes[offset], &f, 4); };
    // Four bytes past the first value is m_fValue[1].
    put(clrecord::VALUES_OFFSET + 4, nan);
    const size_t afterFace = clrecord::FACE_NAME_OFFSET + clrecord::WideStringSize(5);
    put(afterFace + clrecord::SCALE_OFFSET, inf);
    // Counts back from the end: first the four floats of the line, then the 20 bytes behind the
    // label text, which are flag, colour, x, y and rebuild flag at four bytes each. This way the
    // length of the text doesn't matter.
    const size_t labelTail = bytes.size() - clrecord::LINE_BODY_SIZE - 20;
    put(labelTail + clrecord::LABEL_X_OFFSET, -inf);
    // The last float of the record is the y of the line's end. Its x, just before it, stays 3 and
    // must load unharmed.
    put(bytes.size() - 4, nan);

    CCLLine copy;
    measuretest::Load(copy, bytes);
    EXPECT_EQ(copy.m_fValue[1], 0.0f);
    EXPECT_EQ(copy.m_fScale, 0.0f);
    EXPECT_EQ(copy.m_label.m_fX, 0.0f);
    EXPECT_EQ(copy.m_ptEnd.y, 0.0f);
    EXPECT_EQ(copy.m_ptEnd.x, 3.0f);
}

TEST(ObjectRecord, TruncatedRecordEndsWithTheArchiveEndOfFile)
{
    CCLParallel parallel;
    FillBase(parallel);
    const std::string bytes = measuretest::Store(parallel);
    // The cuts fall before any data, inside the first integer, inside the marker of the face name,
    // halfway, and one byte short of the last float.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{clrecord::FACE_NAME_OFFSET + 2},
                       bytes.size() / 2, bytes.size() - 1}) {
        // A new object for each cut, so nothing left by one failed load can affect the next.
        CCLParallel copy;
        EXPECT_TRUE(measuretest::LoadReportsEndOfFile(copy, bytes.substr(0, cut)))
            << "cut at " << cut;
    }
    std::string hugeText = bytes.substr(0, clrecord::FACE_NAME_OFFSET);
    // After the marker FF FE FF, the length byte FF says that a two-byte length follows. FE FF is
    // 65534 in little-endian order, and no characters come after it.
    hugeText += Bytes().Byte(0xFF).Byte(0xFE).Byte(0xFF).Byte(0xFF).Byte(0xFE).Byte(0xFF).Get();
    CCLParallel copy;
    EXPECT_TRUE(measuretest::LoadReportsEndOfFile(copy, hugeText))
        << "a face name longer than the data is refused before it is read";
}

TEST(ObjectFactory, RegistersEveryTypeCode)
{
    struct Expect {
        int nType;
        CRuntimeClass* pClass;
        // The class that reads an entry of this type from an object list. In the table it differs
        // from pClass only for CL_DISTANCE, which a list reads as CCLLine.
        CRuntimeClass* pListClass;
    };
    const Expect expected[] = {
        {CL_DISTANCE, RUNTIME_CLASS(CCLDistance), RUNTIME_CLASS(CCLLine)},
        {CL_LINE, RUNTIME_CLASS(CCLLine), RUNTIME_CLASS(CCLLine)},
        {CL_ANGLE, RUNTIME_CLASS(CCLAngle), RUNTIME_CLASS(CCLAngle)},
        {CL_ANGLE4POINT, RUNTIME_CLASS(CCLAngle4Point), RUNTIME_CLASS(CCLAngle4Point)},
        {CL_PARALLEL, RUNTIME_CLASS(CCLParallel), RUNTIME_CLASS(CCLParallel)},
        {CL_TEXT, RUNTIME_CLASS(CCLText), RUNTIME_CLASS(CCLText)},
    };
    for (const Expect& e : expected) {
        // Both factory functions return a bare pointer, and the caller takes ownership.
        std::unique_ptr<CCLObject> obj(CreateCLObject(e.nType));
        std::unique_ptr<CCLObject> listObj(CreateCLObjectForList(e.nType));
        ASSERT_NE(obj, nullptr) << e.nType;
        ASSERT_NE(listObj, nullptr) << e.nType;
        // A class has one CRuntimeClass object, so comparing pointers is enough to tell the exact
        // class, not just a base of it.
        EXPECT_EQ(obj->GetRuntimeClass(), e.pClass) << e.nType;
        EXPECT_EQ(listObj->GetRuntimeClass(), e.pListClass) << e.nType;
        EXPECT_EQ(obj->m_nType, e.nType);
    }
    // Codes that name no class, and code 1, which no object list holds.
    for (int nType : {-1, 0, 19, 24}) {
        EXPECT_EQ(CreateCLObjectForList(nType), nullptr) << nType;
        EXPECT_EQ(CreateCLObject(nType), nullptr) << nType;
    }
    EXPECT_EQ(CreateCLObjectForList(CL_SCALE), nullptr);
}

TEST(ObjectFactory, ListClassIsTheClassOfTheListReader)
{
    // Starts below the first code and runs past the highest one in the tables above, so the gaps
    // and both ends are covered too.
    for (int nType = -1; nType <= 25; ++nType) {
        const std::unique_ptr<CCLObject> reader(CreateCLObjectForList(nType));
        const std::type_info* pClass = ListClassOf(nType);
        // The two functions must agree on the unknown codes as well: no reader object means no
        // class.
        if (reader == nullptr) {
            EXPECT_EQ(pClass, nullptr) << nType;
            continue;
        }
        ASSERT_NE(pClass, nullptr) << nType;
        // Applied to a reference to the base, typeid gives the class of the actual object, which
        // is what ListClassOf must name.
        const CCLObject& object = *reader;
        EXPECT_EQ(*pClass, typeid(object)) << nType;
    }
    // Two codes read by one class share it; distinct readers differ.
    EXPECT_EQ(*ListClassOf(CL_DISTANCE), *ListClassOf(CL_LINE));
    EXPECT_NE(*ListClassOf(CL_LINE), *ListClassOf(CL_ANGLE));
}

TEST(ObjectFactory, ListEntryOfCodeTwoLoadsAsLineCarryingItsCode)
{
    CCLDistance element;
    FillBase(element);
    element.m_ptStart = {0.0f, 0.0f};
    element.m_ptEnd = {3.0f, 4.0f};
    // Makes a CCLLine. It can read the record of a CCLDistance because both classes write the same
    // body, four floats from start to end.
    std::unique_ptr<CCLObject> loaded(CreateCLObjectForList(CL_DISTANCE));
    measuretest::Load(*loaded, measuretest::Store(element));
    EXPECT_TRUE(loaded->IsKindOf(RUNTIME_CLASS(CCLLine)));
    // The code comes from the record and replaces the one the CCLLine was built with; it is all
    // that still marks the entry as a distance.
    EXPECT_EQ(loaded->m_nType, CL_DISTANCE);
    EXPECT_EQ(static_cast<CCLLine*>(loaded.get())->m_ptEnd.y, 4.0f);
}

} // namespace
