// The DXF reader: files written by ezdxf (LF and CR LF line ends) read as ezdxf reads them back,
// and small byte fixtures for every rejection and reading rule.
#include "CDxfDocument.h"

#include "core/StringConv.h"
#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A header naming the four variables, then an ENTITIES section holding body.
std::string File(const std::string& body, const std::string& header = "")
{
    // An empty header selects the default one. Its extents -1, -2, 30 and 40 all differ, so an
    // exchange of x and y or of minimum and maximum cannot pass unseen.
    return "0\nSECTION\n2\nHEADER\n" +
           (header.empty() ? "9\n$INSUNITS\n70\n4\n9\n$DIMALTF\n40\n2.5\n9\n$EXTMIN\n10\n-1\n20\n"
                             "-2\n9\n$EXTMAX\n10\n30\n20\n40\n"
                           : header) +
           "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
}

// Expects text with bare LF ends; an existing CR LF would come out with two CRs.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Runs from (1, 2) to (3, 4) with z groups and no colour group. The coordinates differ so that a
// mixed-up group code shows.
const std::string kLine = "0\nLINE\n8\n0\n10\n1\n20\n2\n30\n0\n11\n3\n21\n4\n31\n0\n";
const std::string kCircle = "0\nCIRCLE\n8\n0\n10\n5\n20\n6\n40\n7\n";

// Kinds in the order of the file. With no entities the loop does not run, so the null pointer from
// Entities() is not touched.
std::vector<int> Kinds(const CDxfDocument& doc)
{
    std::vector<int> kinds;
    for (int i = 0; i < doc.m_nEntityCount; ++i)
        kinds.push_back(doc.Entities()[i].kind);
    return kinds;
}

TEST(DxfDocument, HeaderAndEntitiesOfASmallFile)
{
    // Both forms of line end must give the same values.
    for (bool bCrLf : {false, true}) {
        SCOPED_TRACE(bCrLf);
        CDxfDocument doc;
        const std::string bytes = File(kLine + kCircle);
        const std::string text = bCrLf ? WithCrLf(bytes) : bytes;
        ASSERT_TRUE(doc.LoadBytes(text.data(), text.size()));
        EXPECT_EQ(doc.m_nUnitCode, 4);
        // 2.5 has an exact binary form, so the comparison needs no tolerance. It also differs from
        // the default 1.0 that Clear() must bring back below.
        EXPECT_EQ(doc.m_dDimAltF, 2.5);
        EXPECT_EQ(doc.m_dExtents[0], -2.0); // EXTMIN y
        EXPECT_EQ(doc.m_dExtents[1], -1.0); // EXTMIN x
        EXPECT_EQ(doc.m_dExtents[2], 40.0); // EXTMAX y
        EXPECT_EQ(doc.m_dExtents[3], 30.0); // EXTMAX x
        ASSERT_EQ(Kinds(doc), (std::vector<int>{CDxfDocument::kLine, CDxfDocument::kCircle}));
        const DxfEntity& line = doc.Entities()[0];
        EXPECT_EQ(line.line.x1, 1.0);
        EXPECT_EQ(line.line.y2, 4.0);
        EXPECT_EQ(doc.Entities()[1].circle.radius, 7.0);
        doc.Clear();
        EXPECT_EQ(doc.m_nEntityCount, 0);
        EXPECT_EQ(doc.Entities(), nullptr);
        EXPECT_EQ(doc.m_dDimAltF, 1.0);
    }
}

TEST(DxfDocument, RejectionsLeaveTheDefaults)
{
    // Unit code 6 differs from the default 4, so a rejected file that left its units behind would
    // be noticed.
    const std::string kHeaderWithoutDimAltF =
        "9\n$INSUNITS\n70\n6\n9\n$EXTMIN\n10\n1\n20\n1\n9\n$EXTMAX\n10\n3\n20\n3\n";
    // The first text is exactly 32 bytes long, so the cut at 32 removes nothing. For the trailing
    // blank, substr(10) drops the regular "0\nSECTION\n" so that the altered pair takes its place.
    // In the file without a complete entity the line lacks its end point and the circle its
    // radius.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"32 bytes exactly", std::string("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1").substr(0, 32)},
        {"one line end in the first 32 bytes",
         "0 SECTION 2 HEADER 9 $INSUNITS 70\n4" + File(kLine)},
        {"first pair not 0/SECTION", "999\ncomment\n" + File(kLine)},
        {"value SECTION with a trailing blank", "0\nSECTION \n" + File(kLine).substr(10)},
        {"header without $DIMALTF", File(kLine, kHeaderWithoutDimAltF)},
        {"no ENTITIES pair", "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n9\n$DIMALTF\n40\n1\n9\n"
                             "$EXTMIN\n10\n0\n9\n$EXTMAX\n10\n1\n0\nENDSEC\n" +
                                 kLine},
        {"no complete entity", File("0\nLINE\n10\n1\n20\n2\n0\nCIRCLE\n10\n1\n20\n2\n")},
        {"an empty file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDxfDocument doc;
        // A value that no case contains: finding 4 afterwards proves that a rejection writes the
        // defaults back and does not just leave the members alone.
        doc.m_nUnitCode = 99;
        EXPECT_FALSE(doc.LoadBytes(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(doc.m_nEntityCount, 0);
        EXPECT_EQ(doc.Entities(), nullptr);
        EXPECT_EQ(doc.m_nUnitCode, 4);
        EXPECT_EQ(doc.m_dDimAltF, 1.0);
    }
}

TEST(DxfDocument, ReadingRules)
{
    // Without the z groups 30 and 31 the line ends at group 21, and the next 0 pair already
    // belongs to the follower. A reader waiting for z values would swallow the circle.
    const std::string k2dLine = "0\nLINE\n10\n1\n20\n2\n11\n3\n21\n4\n";
    // Only the value of a group 0 starts an entity, so LINE as a layer (8) or as text (1) must
    // not. The arc without group 51 is dropped while the line behind it is still read, so an
    // incomplete entity does not end the reading.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<int> kinds;
    } cases[] = {
        {"a 2-D line keeps its follower",
         File(k2dLine + kCircle),
         {CDxfDocument::kLine, CDxfDocument::kCircle}},
        {"a layer named LINE starts nothing",
         File("0\nTEXT\n8\nLINE\n10\n0\n20\n0\n1\nLINE\n" + kCircle),
         {CDxfDocument::kCircle}},
        {"reading stops at ENDSEC",
         File(kCircle + "0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n" + kLine),
         {CDxfDocument::kCircle}},
        {"an entity cut off by the end of the file is dropped",
         File("").substr(0, File("").size() - 14) + kCircle +
             "0\nARC\n10\n1\n20\n1\n40\n1\n50\n0\n",
         {CDxfDocument::kCircle}},
        {"an arc needs both angles",
         File("0\nARC\n10\n1\n20\n1\n40\n1\n50\n0\n" + kLine),
         {CDxfDocument::kLine}},
        {"a line of 5000 bytes is cut and the reading goes on",
         File("999\n" + std::string(5000, 'x') + "\n" + kLine),
         {CDxfDocument::kLine}},
        {"group codes with blanks",
         File("  0\nLINE\n 10\n1\n 20\n2\n 11\n3\n 21\n4\n"),
         {CDxfDocument::kLine}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDxfDocument doc;
        EXPECT_TRUE(doc.LoadBytes(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(Kinds(doc), c.kinds);
    }
}

TEST(DxfDocument, ColourAfterTheDefiningGroupsCounts)
{
    // The circle carries its colour after the radius that completes it, the arc before its centre,
    // and the line has none. An entity therefore may not be closed as soon as its geometry is
    // complete, and the line must get 0 and not the circle's 3.
    const std::string bytes = File("0\nCIRCLE\n10\n5\n20\n6\n40\n7\n62\n3\n" + kLine +
                                   "0\nARC\n62\n256\n10\n1\n20\n1\n40\n1\n50\n0\n51\n90\n");
    CDxfDocument doc;
    ASSERT_TRUE(doc.LoadBytes(bytes.data(), bytes.size()));
    ASSERT_EQ(doc.m_nEntityCount, 3);
    EXPECT_EQ(doc.Entities()[0].colour, 3);
    EXPECT_EQ(doc.Entities()[1].colour, 0);
    EXPECT_EQ(doc.Entities()[2].colour, 256);
    EXPECT_EQ(doc.Entities()[2].arc.endAngle, 90.0);
}

// Header names count wherever they stand, a name seen twice counts twice, and a value pair
// of another code is left for the next name.
TEST(DxfDocument, HeaderNamesCountWhereverTheyStand)
{
    // There is no $DIMALTF here, yet the file loads: $INSUNITS stands twice and brings the count
    // of names to four. Its second mention has no value, so the 1 of the first remains, and
    // $EXTMAX has no values at all.
    const std::string twice = "9\n$INSUNITS\n70\n1\n9\n$INSUNITS\n9\n$EXTMIN\n10\n7\n20\n8\n9\n"
                              "$EXTMAX\n";
    const std::string bytes = File(kLine, twice);
    CDxfDocument doc;
    ASSERT_TRUE(doc.LoadBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(doc.m_nUnitCode, 1);
    EXPECT_EQ(doc.m_dExtents[1], 7.0);
    // Nothing in the header sets this value, so the default stays.
    EXPECT_EQ(doc.m_dDimAltF, 1.0);
}

TEST(DxfDocument, LoadOpensTheFileByItsOwnPath)
{
    testsupport::TempDir dir;
    const std::string bytes = File(kLine);
    // The name is UTF-8 with a two-byte and a three-byte character, so a conversion through a
    // narrow code page would miss the file. The dot ends the last hex escape, which would
    // otherwise take in the d as another digit.
    const std::string name = "Zeichnung \xc3\xa4\xe5\x9b\xbe.dxf";
    dir.WriteFile(name, bytes);
    const std::wstring path = platform::core::Utf8ToWide((dir.Path() / name).string());
    CDxfDocument doc;
    EXPECT_TRUE(doc.Load(path.c_str()));
    EXPECT_EQ(doc.m_nEntityCount, 1);
    // The same object is used again: a failed load must also drop the entity from the load before
    // it.
    EXPECT_FALSE(doc.Load(dir.WidePath("missing.dxf").c_str()));
    EXPECT_EQ(doc.m_nEntityCount, 0);
}

// Only the exit status counts; the import error is discarded because a missing module is an
// expected case that leads to a skip.
bool HaveEzdxf()
{
    return testsupport::RunTool(std::string(testsupport::kPython) +
                                " -c 'import ezdxf' 2>/dev/null")
               .status == 0;
}

TEST(DxfDocument, ReadsWhatEzdxfWritesAsEzdxfReadsItBack)
{
    if (!HaveEzdxf())
        GTEST_SKIP() << "/usr/bin/python3 with python3-ezdxf not installed: check skipped";
    testsupport::TempDir dir;
    for (const char* pszEnds : {"lf", "crlf"}) {
        SCOPED_TRACE(pszEnds);
        const std::string path = (dir.Path() / (std::string(pszEnds) + ".dxf")).string();
        // The script writes the drawing to the path and its output lists what the document must
        // contain: the word HEADER, the unit code and five numbers, then for each entity its kind,
        // its colour and its values.
        const testsupport::ToolResult written = testsupport::RunTool(
            std::string(testsupport::kPython) + " " +
            testsupport::Quoted(std::string(ANALYSIS_TEST_DATA) + "/dxf_write.py") + " " +
            testsupport::Quoted(path) + " " + pszEnds);
        ASSERT_EQ(written.status, 0);
        CDxfDocument doc;
        ASSERT_TRUE(doc.Load(CString(dir.WidePath(std::string(pszEnds) + ".dxf").c_str())));
        std::istringstream lines(written.output);
        std::string header;
        int nUnits = 0;
        // In the order of the listing: DIMALTF, then EXTMIN x and y, then EXTMAX x and y. The
        // document keeps y before x, hence the crossed indices below.
        double headerValues[5] = {};
        lines >> header >> nUnits;
        for (double& v : headerValues)
            lines >> v;
        ASSERT_EQ(header, "HEADER");
        EXPECT_EQ(doc.m_nUnitCode, nUnits);
        EXPECT_EQ(doc.m_dDimAltF, headerValues[0]);
        EXPECT_EQ(doc.m_dExtents[1], headerValues[1]); // EXTMIN x
        EXPECT_EQ(doc.m_dExtents[0], headerValues[2]); // EXTMIN y
        EXPECT_EQ(doc.m_dExtents[3], headerValues[3]); // EXTMAX x
        EXPECT_EQ(doc.m_dExtents[2], headerValues[4]); // EXTMAX y
        std::string kind;
        int i = 0;
        // Ends when the listing has no further kind and colour to read. The index is declared
        // outside so that the total can be compared afterwards.
        for (int colour = 0; lines >> kind >> colour; ++i) {
            SCOPED_TRACE(i);
            // Fatal, because the next line would otherwise index past the entities.
            ASSERT_LT(i, doc.m_nEntityCount);
            const DxfEntity& e = doc.Entities()[i];
            EXPECT_EQ(e.colour, colour);
            // A line has two points, a circle a centre and a radius, and an arc two angles in
            // addition. A wrong count would shift the reading of all following entities.
            const int count = kind == "LINE" ? 4 : kind == "CIRCLE" ? 3 : 5;
            std::vector<double> values(static_cast<size_t>(count));
            for (double& v : values)
                lines >> v;
            if (kind == "LINE") {
                EXPECT_EQ(e.kind, CDxfDocument::kLine);
                EXPECT_EQ(std::vector<double>({e.line.x1, e.line.y1, e.line.x2, e.line.y2}),
                          values);
            } else if (kind == "CIRCLE") {
                EXPECT_EQ(e.kind, CDxfDocument::kCircle);
                EXPECT_EQ(std::vector<double>({e.circle.x, e.circle.y, e.circle.radius}), values);
            } else {
                EXPECT_EQ(e.kind, CDxfDocument::kArc);
                EXPECT_EQ(std::vector<double>(
                              {e.arc.x, e.arc.y, e.arc.radius, e.arc.startAngle, e.arc.endAngle}),
                          values);
            }
        }
        // The loop only catches entities that are lacking; this catches surplus ones. The fixed 5
        // below keeps a shortened listing from agreeing with an equally shortened reading.
        EXPECT_EQ(i, doc.m_nEntityCount);
        EXPECT_EQ(i, 5);
    }
}

} // namespace
