// The calibration table of "scale.ini": the value texts, damaged stored numbers, deleting an
// entry, and the files as Debian's configparser reads them.
#include "DialogsTestSupport.h"

#include "dialogs/CalibrationTable.h"

#include "testsupport/OutsideTools.h"

#include <cmath>

namespace dialogstest {
namespace {

using CalibrationTableTest = DialogsTest;

// Checks the calibration table directly, without dialogs: values go to text and back, and
// hand-written files are loaded, changed through the table and compared key by key. Missing keys
// show up as "NULL" in these comparisons. The last test leaves the program's own reader aside and
// has Python parse what was written, so that a writer and reader sharing the same mistake would
// still be noticed.
TEST(CalibrationValueText, KeepsSevenSignificantDigitsWithoutAnExponent)
{
    const struct {
        float value;
        const wchar_t* text;
    } cases[] = {
        {0.5f, L"0.500000"},           {0.25f, L"0.250000"},   {0.1f, L"0.100000"},
        {12.75f, L"12.750000"},        {0.05f, L"0.05000000"}, {1.36e-5f, L"0.00001360000"},
        {2.5e-7f, L"0.0000002500000"},
    };
    for (const auto& c : cases) {
        const CString strText = measure::FormatCalibrationValue(c.value);
        EXPECT_EQ(strText, CString(c.text)) << c.value;
        EXPECT_EQ(strText.Find(L'e'), -1);
        const double back = measure::ParseCalibrationValue(strText);
        // The tolerance is relative, so tiny values are held to the same precision as large ones.
        // Seven significant digits are off by at most 5e-7 of the value, which leaves room for
        // float rounding.
        EXPECT_NEAR(back, c.value, c.value * 1e-6) << c.value;
    }
}

// Stored numbers that are missing, not numbers, not finite or not above 0 count as missing;
// a huge but finite value stays what it is.
TEST_F(CalibrationTableTest, DamagedValuesAndTickSpacingsReadAsMissing)
{
    // 1e30 fits a float and is kept. 1e300 is finite only as a double, and narrowing it leaves the
    // float range, so it has to read as missing.
    WriteFile("scale.ini", "[Scale]\nCount=6\n"
                           "[scl_1]\nValue=1e30\nRulerScale=-5\n"
                           "[scl_2]\nValue=nan\nRulerScale=0\n"
                           "[scl_3]\nValue=-2.5\nRulerScale=abc\n"
                           "[scl_4]\nValue=inf\nRulerScale=25\n"
                           "[scl_5]\nValue=1e300\n"
                           "[scl_6]\nValue=0.000000\n");
    CalibrationTable table;
    ASSERT_EQ(table.GetCount(), 6);
    EXPECT_FLOAT_EQ(table.ReadValue(1), 1e30f);
    for (int n = 2; n <= 6; ++n)
        EXPECT_EQ(table.ReadValue(n), 1.0f) << n;
    // Reading past the count is allowed and gives the default.
    EXPECT_EQ(table.ReadValue(7), 1.0f) << "missing section";
    // Only section 4 stores a positive spacing, 25; negative, zero, non-numeric and absent ones
    // become 10.
    const int scales[] = {10, 10, 10, 25, 10, 10};
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(table.ReadRulerScale(n), scales[n - 1]) << n;
    // The file is replaced under the same table object, so the count must come from the new file
    // and not from the earlier read.
    WriteFile("scale.ini", "[Scale]\nCount=-4\n");
    EXPECT_EQ(table.GetCount(), 0);
}

// The entries after the deleted one move down with their own tick spacing; the last section
// keeps nothing.
TEST_F(CalibrationTableTest, DeletingTheSecondOfFourMovesEveryKeyOfTheLaterEntries)
{
    // Section 3 deliberately has no RulerScale while section 2 has 22: after the move, 22 must not
    // be left behind for "c". Section 3 is also the only one with grid keys, to show that they
    // move along.
    WriteFile("scale.ini", "[Scale]\nCount=4\n"
                           "[scl_1]\nName=a\nValue=0.100000\nRank=1\nUnit=mm\nRulerScale=11\n"
                           "[scl_2]\nName=b\nValue=0.200000\nRank=2\nUnit=mm\nRulerScale=22\n"
                           "[scl_3]\nName=c\nValue=0.300000\nRank=3\nUnit=cm\nReso=64 * 48\n"
                           "GridW=5.000000\nGridH=6\nGColor=255\n"
                           "[scl_4]\nName=d\nValue=0.400000\nRank=4\nUnit=inch\nRulerScale=44\n");
    CalibrationTable table;
    table.DeleteEntry(2);
    EXPECT_EQ(table.GetCount(), 3);
    const struct {
        const wchar_t* section;
        const wchar_t* name;
        const wchar_t* rank;
        const wchar_t* rulerScale;
    } expected[] = {{L"scl_1", L"a", L"1", L"11"},
                    {L"scl_2", L"c", L"2", L"NULL"},
                    {L"scl_3", L"d", L"3", L"44"}};
    for (const auto& e : expected) {
        EXPECT_EQ(Scale(e.section, L"Name"), e.name);
        // Ranks are renumbered, not copied: "c" had rank 3 and now has 2.
        EXPECT_EQ(Scale(e.section, L"Rank"), e.rank);
        EXPECT_EQ(Scale(e.section, L"RulerScale"), e.rulerScale) << e.section;
    }
    EXPECT_EQ(Scale(L"scl_2", L"Reso"), L"64 * 48");
    // Values move as raw text, so "5.000000" is not reformatted.
    EXPECT_EQ(Scale(L"scl_2", L"GridW"), L"5.000000");
    EXPECT_EQ(Scale(L"scl_2", L"GColor"), L"255");
    // The section freed at the end must be empty, or a later entry written there would inherit its
    // tick spacing.
    for (const wchar_t* key : {L"Name", L"Value", L"Rank", L"Unit", L"RulerScale"})
        EXPECT_EQ(Scale(L"scl_4", key), L"NULL") << key;

    // Section 4 was valid before the first deletion; with three entries left it is out of range,
    // as is 0.
    table.DeleteEntry(0);
    table.DeleteEntry(4);
    EXPECT_EQ(table.GetCount(), 3) << "outside 1..Count nothing changes";
}

// What the program writes reads back in Debian's configparser with the exact value texts.
TEST_F(CalibrationTableTest, WrittenEntriesReadBackInConfigparser)
{
    if (!testsupport::HaveProgram(testsupport::kPython))
        GTEST_SKIP() << "Debian's python3 is missing: the files are not read back";
    CalibrationTable table;
    table.WriteEntry(1, 1, L"Lens \u03bcA", 1.36e-5f, L"\u03bcm", SIZE{640, 480});
    // WriteEntry does not write this key, so the script would fail on a missing RulerScale without
    // this call.
    table.WriteRulerScale(1, 25);
    // Interpolation is off so that a percent sign stays plain text, and optionxform keeps the case
    // of the keys, which configparser otherwise lowers. An unreadable file raises no error in
    // read(); the section lookup after it then fails and gives a non-zero status.
    const std::string script =
        "import configparser, sys\n"
        "c = configparser.ConfigParser(interpolation=None)\n"
        "c.optionxform = str\n"
        "c.read(sys.argv[1], encoding='utf-8')\n"
        "s = c['scl_1']\n"
        "print('|'.join([c['Scale']['Count'], s['Name'], s['Value'], s['Rank'], s['Unit'],"
        " s['Reso'], s['GridW'], s['GridH'], s['GColor'], s['RulerScale']]))\n";
    m_folder.WriteFile("read.py", script);
    const testsupport::ToolResult result = testsupport::RunTool(
        std::string(testsupport::kPython) + " " + (m_folder.Path() / "read.py").string() + " " +
        testsupport::Quoted((m_folder.Path() / "scale.ini").string()));
    ASSERT_EQ(result.status, 0) << result.output;
    // The literal is split because a hex escape takes in every hex digit that follows: "\xbcA"
    // would be read as one escape.
    EXPECT_EQ(result.output, "1|Lens \xce\xbc"
                             "A|0.00001360000|1|\xce\xbcm|640 * 480|10|10|16777215|25\n");
}

} // namespace
} // namespace dialogstest
