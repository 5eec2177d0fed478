// Every kind of fault in a script fails the compilation with "file:line: error: ...".
#include "ResourceCompiler.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

namespace {

// One faulty script and the error it must cause. The name becomes part of the test's name, and the
// line counts from 1 within the script text.
struct ErrorCase {
    const char* name;
    const char* script;
    int line;
    const char* message; // a part of the expected message
};

// A block that lacks its 'end' is expected at the line that opens it, while a fault inside a block
// is expected at its own line. Range cases sit outside the limits of the stored types, such as
// 70000 for a 16-bit id or 40000 for a signed 16-bit coordinate. Names must be unique and made of
// letters, digits and underscores, because GoogleTest builds test names from them.
const ErrorCase kCases[] = {
    {"UnknownStatement", "strings\nend\nwindow 5\n", 3, "unknown statement 'window'"},
    {"BlockWithoutEnd", "strings\n  1 \"a\"\n", 1, "string table has no 'end'"},
    {"BlockCutByNextStatement", "menu 1\n  item 5 \"a\"\nstrings\nend\n", 1, "menu has no 'end'"},
    {"EndWithoutBlock", "end\n", 1, "'end' without an open block"},
    {"DuplicateDialog", "dialog 5 at 0 0 size 1 1\nend\n\ndialog 5 at 0 0 size 2 2\nend\n", 4,
     "duplicate dialog 5 (first defined at line 1)"},
    {"DuplicateString", "strings\n 7 \"a\"\n 7 \"b\"\nend\n", 3, "duplicate string 7"},
    {"DuplicateStringAcrossTables", "strings\n 7 \"a\"\nend\nstrings\n 7 \"b\"\nend\n", 5,
     "duplicate string 7"},
    {"DuplicateControlId",
     "dialog 5 at 0 0 size 1 1\n control BUTTON 1 \"a\" at 0 0 size 1 1\n"
     " control EDIT 1 \"\" at 0 0 size 1 1\nend\n",
     3, "duplicate control id 1"},
    {"UnknownStyle",
     "dialog 5 at 0 0 size 1 1\n control BUTTON 1 \"a\" at 0 0 size 1 1 style BS_PUSHBUTON\nend\n",
     2, "unknown style name 'BS_PUSHBUTON'"},
    {"StyleOfAnotherClass",
     "dialog 5 at 0 0 size 1 1\n control EDIT 1 \"\" at 0 0 size 1 1 style BS_DEFPUSHBUTTON\nend\n",
     2, "'BS_DEFPUSHBUTTON' is not a style of class EDIT"},
    {"ClassStyleOnCustomClass",
     "dialog 5 at 0 0 size 1 1\n control Foo 1 \"\" at 0 0 size 1 1 style ES_NUMBER\nend\n", 2,
     "takes WS_*, WS_EX_* styles and numbers"},
    {"ControlStyleOnDialog", "dialog 5 at 0 0 size 1 1\n style SS_ICON\nend\n", 2,
     "is not a style of a dialog"},
    {"IdOutOfRange", "menu 70000\nend\n", 1, "bad menu id '70000'"},
    {"IdZero", "dialog 0 at 0 0 size 1 1\nend\n", 1, "bad dialog id '0'"},
    {"NotANumber", "strings\n 12a \"x\"\nend\n", 2, "bad string id '12a'"},
    {"CoordinateOutOfRange", "dialog 5 at 0 40000 size 1 1\nend\n", 1, "bad y '40000'"},
    {"NegativeSize", "dialog 5 at 0 0 size -1 1\nend\n", 1, "bad width '-1'"},
    {"MissingFile", "bitmap 5 \"no-such.bmp\"\n", 1, "cannot read file"},
    {"NotABmp", "bitmap 5 \"icon.png\"\n", 1, "bitmaps must be BMP files"},
    {"TruncatedBmp", "bitmap 5 \"truncated.bmp\"\n", 1, "pixels run past the end"},
    {"PngWithBadCrc", "icon 5 \"badcrc.png\"\n", 1, "bad CRC"},
    {"TextNotClosed", "strings\n 1 \"abc\nend\n", 2, "text not closed"},
    {"UnknownEscape", "strings\n 1 \"a\\qb\"\nend\n", 2, "unknown escape '\\q'"},
    {"BadCodePointEscape", "strings\n 1 \"\\u{D800}\"\nend\n", 2, "is not a character"},
    {"IllFormedUtf8", "strings\n 1 \"\xC3\x28\"\nend\n", 2, "ill-formed UTF-8"},
    {"UnknownKey", "accelerators 1\n Ctrl+VK_F25 5\nend\n", 2, "unknown key 'VK_F25'"},
    {"UnknownModifier", "accelerators 1\n Control+N 5\nend\n", 2, "bad or repeated modifier"},
    {"DuplicateAccelerator", "accelerators 1\n Ctrl+N 5\n Ctrl+N 6\nend\n", 3,
     "duplicate key (first defined at line 2)"},
    {"BadVersion", "version\n fileversion 1.0.0\nend\n", 2, "bad version '1.0.0'"},
    {"VersionPartTooLarge", "version\n fileversion 1.0.0.65536\nend\n", 2, "bad version"},
    {"VersionWithoutFileVersion", "version\n productversion 1.0.0.0\nend\n", 1,
     "version has no 'fileversion'"},
    {"UnknownMenuFlag", "menu 1\n item 5 \"a\" greyed\nend\n", 2, "unknown menu flag 'greyed'"},
    {"UnknownMenuEntry", "menu 1\n entry 5 \"a\"\nend\n", 2, "unknown menu entry 'entry'"},
    {"MissingIconReference",
     "dialog 5 at 0 0 size 1 1\n control STATIC -1 @128 at 0 0 size 1 1 style SS_ICON\nend\n", 2,
     "no icon 128 in the script"},
    {"ImageReferenceOnAButton",
     "dialog 5 at 0 0 size 1 1\n control BUTTON 1 @128 at 0 0 size 1 1\nend\n", 2,
     "an @id text is for STATIC controls"},
    {"TrailingWords", "toolbar 5 size 16 15 extra\nend\n", 1, "unexpected 'extra'"},
    {"WordsAfterEnd", "strings\n 1 \"a\"\nend strings\n", 3, "unexpected 'strings'"},
    {"DuplicateCaption", "dialog 5 at 0 0 size 1 1\n caption \"a\"\n caption \"b\"\nend\n", 3,
     "duplicate caption"},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name where it
// would otherwise dump the bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class RcErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RcErrorTest, FailsWithFileAndLine)
{
    const ErrorCase& c = GetParam();
    // The script is passed as text, and the path given with it is what the messages must start
    // with. RC_TEST_DATA is the folder for the relative image names in the cases.
    rc::CompileResult result = rc::CompileText(c.script, "lang/bad.rcs", RC_TEST_DATA);
    ASSERT_FALSE(result.Ok());
    // A failed compilation must not hand out a partly filled table.
    EXPECT_TRUE(result.table.empty());
    const std::string prefix = "lang/bad.rcs:" + std::to_string(c.line) + ": error: ";
    bool found = false;
    std::string all;
    for (const rc::Diagnostic& error : result.errors) {
        std::string text = error.Format();
        all += text + "\n";
        // The call to rfind with position 0 tests whether the text starts with the prefix. One
        // matching error is enough, so a case may cause further errors without failing.
        found = found || (text.rfind(prefix, 0) == 0 && text.find(c.message) != std::string::npos);
    }
    EXPECT_TRUE(found) << "expected " << prefix << "..." << c.message << "\ngot:\n" << all;
}

// Names each instance after its case, which gives Cases/RcErrorTest.FailsWithFileAndLine/IdZero,
// for example, in place of a running number.
INSTANTIATE_TEST_SUITE_P(Cases, RcErrorTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(RcErrorReportTest, OneRunReportsEveryFaultAndRecoversAfterABadBlock)
{
    const char* script = "dialog x at 0 0 size 1 1\n" // 1: bad id: the block is skipped
                         " control BUTTON 1 \"a\" at 0 0 size 1 1\n"
                         "end\n"
                         "strings\n" // 4
                         " 1 \"a\"\n"
                         " 2 bad\n" // 6
                         "end\n"
                         "menu 9\n"              // 8
                         " popup \"x\" greyed\n" // 9: bad flag: the popup is skipped
                         "  item 1 \"y\"\n"
                         " end\n"
                         " item 2 \"z\" checkd\n" // 12
                         "end\n";
    rc::CompileResult result = rc::CompileText(script, "s.rcs", RC_TEST_DATA);
    std::vector<int> lines;
    for (const rc::Diagnostic& error : result.errors)
        lines.push_back(error.line);
    // Compares the whole list, so an extra error, a second one on the same line or a different
    // order fails the test.
    EXPECT_EQ(lines, (std::vector<int>{1, 6, 9, 12}));
}

// The program itself: faults go to stderr with the exit status 1 and leave no output; a good
// script writes the module source and a dependency file naming its images.
class RcProgramTest : public ::testing::Test {
protected:
    // Runs the compiler as a separate process on the given script and returns its exit status, or
    // -1 when it did not exit normally, for instance when a signal ended it.
    int Run(const std::string& script)
    {
        // The stream is a temporary that closes at the end of this statement, so the script is
        // fully written before the program reads it.
        std::ofstream(m_dir.Path() / "in.rcs") << script;
        // The quotes keep paths with blanks in one piece for the shell, and the redirection saves
        // the messages for the tests to read.
        std::string command = std::string(RC_PROGRAM) + " '" + (m_dir.Path() / "in.rcs").string() +
                              "' -o '" + Out().string() + "' -d '" + Dep().string() + "' 2>'" +
                              (m_dir.Path() / "stderr").string() + "'";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::path Out() const { return m_dir.Path() / "out.cpp"; }
    std::filesystem::path Dep() const { return m_dir.Path() / "out.d"; }

    // GoogleTest makes a new fixture object for each test, so each one works with its own TempDir.
    testsupport::TempDir m_dir;
};

TEST_F(RcProgramTest, FaultExitsWithStatusOneAndFileLine)
{
    // Status 1 stands for a faulty script; a wrong command line would give 2.
    EXPECT_EQ(Run("strings\n 1 \"a\"\n 1 \"b\"\nend\n"), 1);
    std::string err = m_dir.ReadFile("stderr");
    // Searches within the text, because the folder's path comes before the file name in the
    // message.
    EXPECT_NE(err.find("in.rcs:3: error: duplicate string 1"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(Out()));
}

TEST_F(RcProgramTest, GoodScriptWritesSourceAndDependencies)
{
    // The script lies in the temporary folder, so the image is named by its path under
    // RC_TEST_DATA.
    std::string image = std::string(RC_TEST_DATA) + "/rgb.bmp";
    EXPECT_EQ(Run("strings\n 1 \"a\"\nend\nbitmap 2 \"" + image + "\"\n"), 0);
    EXPECT_TRUE(std::filesystem::exists(Out()));
    std::string deps = m_dir.ReadFile("out.d");
    // The dependency file escapes blanks, '#', '$' and backslashes, so this search for the plain
    // path relies on RC_TEST_DATA having none of them.
    EXPECT_NE(deps.find(image), std::string::npos) << deps;
}

} // namespace
