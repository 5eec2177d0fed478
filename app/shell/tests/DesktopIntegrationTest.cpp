// The desktop side of the measurement-file association: Exec-line quoting, the user's data
// folder, and the written files as the desktop's own tools judge them.
#include "DesktopIntegration.h"
#include "AssociationFixture.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace {

using shelltest::AssociationFixture;
using shelltest::ScopedEnv;

// Splits an Exec value into its arguments the way a desktop reads it: first the escapes of a
// string value, then the quoting rules, then "%%" as a literal percent sign. Field codes stay
// as they are. Returns nothing for a malformed line (unbalanced quote, bad escape).
std::optional<std::vector<std::string>> ParseExec(const std::string& value)
{
    // The string escapes must be undone before the quotes are looked at, because the quoting's own
    // backslashes are themselves escaped in the file. For /a"b the file holds "/a\\"b"; this pass
    // turns it into "/a\"b", and the next one into /a"b.
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            text += value[i];
            continue;
        }
        // Steps on to the escaped character; a backslash that ends the value has none.
        if (++i == value.size())
            return std::nullopt;
        switch (value[i]) {
        case 's':
            text += ' ';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        case '\\':
            text += '\\';
            break;
        // A single backslash before a quote, dollar sign or backtick ends here too: at this level
        // it has to be doubled.
        default:
            return std::nullopt;
        }
    }
    std::vector<std::string> arguments;
    std::string current;
    // Kept apart from the text collected so far, so that "" counts as an empty argument while a
    // run of blanks adds none.
    bool inArgument = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == ' ') {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            inArgument = true;
            // Leaves with i on the closing quote, which the outer loop then steps over. Text that
            // follows without a blank joins the same argument.
            for (++i;; ++i) {
                if (i == text.size())
                    return std::nullopt;
                if (text[i] == '"')
                    break;
                // Inside quotes a backslash may stand only before a quote, backtick, dollar sign
                // or another backslash. The index moves on to that character, which is then added
                // without its backslash.
                if (text[i] == '\\') {
                    if (++i == text.size() ||
                        std::string("\"`$\\").find(text[i]) == std::string::npos)
                        return std::nullopt;
                }
                current += text[i];
            }
        } else {
            inArgument = true;
            current += c;
        }
    }
    // The last argument has no blank after it to close it.
    if (inArgument)
        arguments.push_back(current);
    // Percent signs come last, when the arguments are already separate. Only an argument that is
    // exactly %f stays a field code; a single percent sign anywhere else makes the line malformed,
    // which is how an unescaped one in a program path shows up.
    for (std::string& argument : arguments) {
        if (argument == "%f")
            continue;
        std::string literal;
        for (size_t i = 0; i < argument.size(); ++i) {
            // For /100%% the index moves from the first percent sign to the second, and only that
            // one is added, giving /100%. The end is tested first, so the index never runs past
            // the argument.
            if (argument[i] == '%' && (i + 1 == argument.size() || argument[++i] != '%'))
                return std::nullopt;
            literal += argument[i];
        }
        argument = literal;
    }
    return arguments;
}

struct QuoteCase {
    const char* argument;
    const char* quoted;
};

TEST(DesktopIntegration, QuotesEveryReservedCharacter)
{
    // The right side is the text as it stands in the file. A reserved character gets two
    // backslashes, one from the quoting and one escaping that; a backslash itself becomes four. A
    // tab or line break needs only the string escape, a percent sign is doubled, and UTF-8 bytes
    // pass unchanged. One raw string has its own delimiter because its text contains a parenthesis
    // followed by a quote.
    const QuoteCase cases[] = {
        {"/opt/Lumivue", R"("/opt/Lumivue")"},
        {"/opt/Lumi vue/bin", R"("/opt/Lumi vue/bin")"},
        {R"(/a"b)", R"("/a\\"b")"},
        {"/a`id`", R"("/a\\`id\\`")"},
        {"/a$HOME", R"("/a\\$HOME")"},
        {R"(/a\b)", R"("/a\\\\b")"},
        {"/100%", R"("/100%%")"},
        {"/it's;&|<>~*?#()", R"x("/it's;&|<>~*?#()")x"},
        {"/tab\there", R"("/tab\there")"},
        {"/line\nbreak", R"("/line\nbreak")"},
        {"/\xE5\x9B\xBE\xE5\x83\x8F", "\"/\xE5\x9B\xBE\xE5\x83\x8F\""},
    };
    for (const QuoteCase& c : cases) {
        SCOPED_TRACE(c.argument);
        std::string quoted;
        ASSERT_TRUE(shell::QuoteExecArgument(c.argument, &quoted));
        EXPECT_EQ(quoted, c.quoted);
        // Reading the value back also checks the table itself: a wrong expected string would not
        // return the argument.
        EXPECT_EQ(ParseExec(quoted), std::vector<std::string>{c.argument});
    }
    // Filled beforehand, so that the empty result shows the refusal clearing it. The bell
    // character has none of the escapes that ParseExec knows.
    std::string quoted = "left over";
    EXPECT_FALSE(shell::QuoteExecArgument("/bell\a", &quoted));
    EXPECT_TRUE(quoted.empty());
}

TEST(DesktopIntegration, ExecLineNeverCarriesAnotherArgument)
{
    // Each path holds something that would end the quoted part, start a field code or invite a
    // shell expansion if it were copied as it is. In the second, the inner quote and blank would
    // split off --config as an argument of its own.
    const char* programs[] = {
        "/opt/Lumivue",
        R"(/opt/x" --config=/tmp/evil "/Lumivue)",
        R"(/opt/x\" %f "/Lumivue)",
        "/opt/$(rm -rf ~)/`reboot`/Lumivue",
        "/opt/%f %u %%/Lumivue",
        R"(/opt/trailing\)",
    };
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        std::string line;
        ASSERT_TRUE(shell::BuildExecLine(program, &line));
        EXPECT_EQ(ParseExec(line), (std::vector<std::string>{program, "%f"})) << line;
    }
    std::string line;
    // The program must be given by an absolute path.
    EXPECT_FALSE(shell::BuildExecLine("relative/Lumivue", &line));
    EXPECT_FALSE(shell::BuildExecLine("", &line));
}

TEST(DesktopIntegration, DataFolderFollowsTheBaseDirectoryRules)
{
    testsupport::TempDir home;
    // Sets HOME to a known folder, so the fallback does not depend on the account that runs the
    // test.
    ScopedEnv homeEnv("HOME", home.Path().string());
    const std::string fallback = home.Path().string() + "/.local/share";
    // Only an absolute value is used; an empty or relative one gives way to the folder under HOME.
    const std::pair<const char*, std::string> cases[] = {
        {"/srv/data", "/srv/data"},
        {"", fallback},
        {"relative/data", fallback},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        ScopedEnv data("XDG_DATA_HOME", value);
        EXPECT_EQ(shell::UserDataFolder(), expected);
    }
}

TEST(DesktopIntegration, OnlyPlainExtensionsNameFiles)
{
    ScopedEnv data("XDG_DATA_HOME", "/srv/data");
    std::string package, entry;
    // The extension is lowered for the file names, so .QMMK and .qmmk share one pair of files.
    ASSERT_TRUE(shell::AssociationFiles(".QMMK", &package, &entry));
    EXPECT_EQ(package, "/srv/data/mime/packages/lumivue-qmmk.xml");
    EXPECT_EQ(entry, "/srv/data/applications/lumivue-qmmk.desktop");
    // The extension becomes part of two file names, so it needs a dot with something after it, and
    // a slash, blank or quote is refused. With "./../x" the name would otherwise lead into another
    // folder.
    for (const char* extension : {"qmmk", ".", "", "./../x", ".a/b", ".a b", ".a\"b"}) {
        SCOPED_TRACE(extension);
        EXPECT_FALSE(shell::AssociationFiles(extension, &package, &entry));
    }
}

// The installed files as the desktop's tools read them.
class DesktopFiles : public AssociationFixture {
protected:
    // The path of a program on PATH, or empty.
    static std::string FindProgram(const std::string& name)
    {
        const char* path = std::getenv("PATH");
        // getenv returns null for an unset PATH, and a stream cannot be built from that.
        std::istringstream folders(path != nullptr ? path : "");
        for (std::string folder; std::getline(folders, folder, ':');) {
            std::string candidate = folder + "/" + name;
            if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        return std::string();
    }

    // Runs a command line (its arguments are paths of the test's own folder, free of
    // characters a shell would interpret) and returns its exit status and output.
    static std::pair<int, std::string> Run(const std::string& command)
    {
        std::string output;
        // The shell started by popen merges the error stream into the output, so a tool's
        // complaints appear in the failure message.
        FILE* pipe = popen((command + " 2>&1").c_str(), "r");
        if (pipe == nullptr)
            return {-1, output};
        char buffer[512];
        // Reads to the end before closing, so the tool can write all its output without being cut
        // off.
        while (size_t n = fread(buffer, 1, sizeof(buffer), pipe))
            output.append(buffer, n);
        // An exit status lies between 0 and 255, so -1 marks a pipe that did not open or a tool
        // that did not exit normally.
        int status = pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }

    static std::string ReadText(const std::filesystem::path& path)
    {
        // A file that cannot be opened gives an empty text, so a missing file shows up as a failed
        // comparison or search.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Combines blank, quotes, dollar sign, backticks, backslash and percent sign in one path.
    static constexpr const char* kAwkwardProgram =
        R"(/opt/Lumi vue "2"/$HOME/`id`/back\slash/100%/Lumivue)";
};

TEST_F(DesktopFiles, DesktopEntryPassesDesktopFileValidate)
{
    // Installs before looking for the validator, so this step is tested even where the tool is
    // absent and the rest is skipped.
    ASSERT_TRUE(shell::InstallDesktopAssociation(".qmmk", "Qmmk File", kAwkwardProgram));
    const std::string validator = FindProgram("desktop-file-validate");
    if (validator.empty())
        GTEST_SKIP() << "desktop-file-validate is not installed; the desktop entry is unchecked";
    auto [status, output] = Run(validator + " " + DesktopEntry().string());
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("error"), std::string::npos) << output;

    std::string exec;
    std::istringstream lines(ReadText(DesktopEntry()));
    for (std::string line; std::getline(lines, line);) {
        // Drops the five characters of "Exec=" and keeps the raw value, escapes included, as
        // ParseExec expects it.
        if (line.rfind("Exec=", 0) == 0)
            exec = line.substr(5);
    }
    EXPECT_EQ(ParseExec(exec), (std::vector<std::string>{kAwkwardProgram, "%f"})) << exec;
}

// A real launcher reads the entry: the program in an awkward folder receives the opened file,
// itself an awkward name, as its one and only argument.
TEST_F(DesktopFiles, LauncherPassesTheFileAsTheOnlyArgument)
{
    const std::string gio = FindProgram("gio");
    if (gio.empty())
        GTEST_SKIP() << "gio is not installed; no launcher has read the desktop entry";
    const std::filesystem::path folder =
        m_dir.Path() / "Lumi vue \"2\"" / "$HOME" / "`id`" / "back\\slash";
    std::filesystem::create_directories(folder);
    const std::filesystem::path program = folder / "Lumivue";
    // The script writes each argument in brackets on its own line, so a split file name would show
    // as several lines. It writes to a temporary name and renames that when finished, so the wait
    // below cannot see a half-written file. The stream is a temporary and closes the script before
    // it is launched.
    std::ofstream(program) << "#!/bin/sh\nprintf '[%s]\\n' \"$@\" > \"$0.tmp\" && "
                              "mv \"$0.tmp\" \"$0.args\"\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    ASSERT_TRUE(shell::InstallDesktopAssociation(".qmmk", "Qmmk File", program.string()));

    const std::string file = m_dir.Path().string() + "/my file $(touch x) `y` %f.qmmk";
    // The single quotes keep the shell of Run from expanding the dollar sign and backticks, so gio
    // receives the name unchanged.
    auto [status, output] = Run(gio + " launch " + DesktopEntry().string() + " '" + file + "'");
    ASSERT_EQ(status, 0) << output;
    const std::filesystem::path args = program.string() + ".args";
    // The launcher may return before the program has written its arguments, hence the wait. If ten
    // seconds pass without the file, the comparison below fails on an empty text.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(args) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ReadText(args), "[" + file + "]\n");
}

TEST_F(DesktopFiles, MimeDatabaseLearnsAndForgetsTheType)
{
    if (FindProgram("update-mime-database").empty())
        GTEST_SKIP() << "update-mime-database is not installed; the MIME package is unchecked";
    ASSERT_TRUE(shell::InstallDesktopAssociation(".qmmk", "Qmmk File", "/opt/Lumivue"));
    // The tool rebuilt the database from our package: the glob and the type's own file exist.
    EXPECT_NE(ReadText(DataFolder() / "mime/globs2").find("application/x-qmmk:*.qmmk"),
              std::string::npos);
    const std::string type = ReadText(DataFolder() / "mime/application/x-qmmk.xml");
    EXPECT_NE(type.find("<comment>Qmmk File</comment>"), std::string::npos) << type;
    EXPECT_TRUE(shell::IsDesktopAssociationInstalled(".qmmk"));

    ASSERT_TRUE(shell::RemoveDesktopAssociation(".qmmk"));
    EXPECT_FALSE(shell::IsDesktopAssociationInstalled(".qmmk"));
    // Holds whether the tool rewrote the list without the type or left no list at all, since
    // ReadText gives an empty text for a missing file.
    EXPECT_EQ(ReadText(DataFolder() / "mime/globs2").find("x-qmmk"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "mime/application/x-qmmk.xml"));
}

TEST_F(DesktopFiles, DataFolderThatIsNoFolderFails)
{
    // A plain file takes the folder's name, so the subfolders for the package and the entry cannot
    // be created.
    std::ofstream(DataFolder()) << "a file where the data folder belongs";
    EXPECT_FALSE(shell::InstallDesktopAssociation(".qmmk", "Qmmk File", "/opt/Lumivue"));
    EXPECT_FALSE(shell::IsDesktopAssociationInstalled(".qmmk"));
    // The failed installation must leave the file in place rather than replace it with a folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(DataFolder()));
}

} // namespace
