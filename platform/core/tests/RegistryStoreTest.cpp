// The registry file: its text, persistence across re-reading and across processes, faults in
// the file, the default location and a store that cannot be written.
#include "RegistryFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

// Checks the registry's file as well as its behaviour: what text is written, what is read back
// from it, and what happens when other processes, damage or missing permissions interfere. The
// tests write through the registry functions, then inspect the file or switch to another one with
// UseFile, so that results come from the text and not from memory. The helpers open and close
// their own key on each call, which lets them run equally in the test process and in forked
// children.
class RegistryStore : public RegistryFixture {
protected:
    // Points the registry at another file, which makes the process read it afresh.
    void UseFile(const std::string& name)
    {
        // m_file moves along with the variable so that FileText reads the file in use. TearDown
        // restores from m_previous and is not affected.
        m_file = (m_dir.Path() / name).string();
        setenv("SCOPYRA_REGISTRY_FILE", m_file.c_str(), 1);
    }

    // The suffix reaches files beside the current one, such as "case1.corrupt". Only the file name
    // is passed on, as ReadFile is called with names inside the temporary folder.
    std::string FileText(const std::string& suffix = "") const
    {
        return m_dir.ReadFile(std::filesystem::path(m_file + suffix).filename().string());
    }

    // Runs body in a child process; true when it exited with status 0.
    template <class Body>
    static bool InChild(Body body)
    {
        // The child starts with a copy of the parent's memory, including any registry state
        // already loaded. It leaves through _exit, which skips exit handlers and the flushing of
        // inherited output buffers.
        pid_t pid = fork();
        if (pid == 0)
            _exit(body() ? 0 : 1);
        int status = 0;
        // The order matters: a failed fork gives -1 and must not reach waitpid, where -1 means any
        // child. A child killed by a signal counts as a failure too.
        return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }

    // 0xFFFFFFFF stands for a missing key, a missing value or any other error, so tests must not
    // store that number. The key is opened and not created, so a query leaves no trace in the
    // store.
    static DWORD QueryDword(LPCWSTR path, LPCWSTR name)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return 0xFFFFFFFF;
        DWORD value = 0xFFFFFFFF;
        DWORD size = sizeof value;
        if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS)
            value = 0xFFFFFFFF;
        RegCloseKey(key);
        return value;
    }

    // Creates the path when it is missing. The handle is closed whether or not the value could be
    // set, and both kinds of failure come back as false.
    static bool WriteDword(LPCWSTR path, LPCWSTR name, DWORD value)
    {
        HKEY key = nullptr;
        if (RegCreateKeyW(HKEY_CURRENT_USER, path, &key) != ERROR_SUCCESS)
            return false;
        bool ok = SetDword(key, name, value) == ERROR_SUCCESS;
        RegCloseKey(key);
        return ok;
    }
};

TEST_F(RegistryStore, TextRoundTripsEveryKindOfNameAndValue)
{
    HKEY type = Create(HKEY_CLASSES_ROOT, L"Qmmk File");
    ASSERT_EQ(SetText(type, nullptr, L"Qmmk File"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(type, L"BrowserFlags", 8), ERROR_SUCCESS);
    RegCloseKey(Create(type, L"shell\\open")); // empty keys survive too
    // These strings hold characters the file format uses itself, such as brackets, quotes,
    // backslashes and line ends, along with control and non-ASCII characters. Unescaped, they
    // would break a header or a value line.
    const std::wstring oddKey = L"100% [a]\x6d4b\t";
    const std::wstring oddName = L"say \"hi\"\\ \n\r\x01\x7f \x3bcm";
    const std::wstring oddText = L"C:\\x \"q\"\ttab\x1b end";
    HKEY odd = Create(HKEY_CURRENT_USER, (L"Software\\" + oddKey).c_str());
    ASSERT_EQ(SetText(odd, oddName.c_str(), oddText), ERROR_SUCCESS);
    ASSERT_EQ(SetText(odd, L"Expand", L"%HOME%", REG_EXPAND_SZ), ERROR_SUCCESS);
    const BYTE blob[] = {0, 1, 0xfe};
    ASSERT_EQ(RegSetValueExW(odd, L"Blob", 0, REG_BINARY, blob, 3), ERROR_SUCCESS);
    // Three bytes under an eight-byte type are accepted and kept as they are. In the file the type
    // appears as a hex number, hex(b) for 11, while REG_BINARY is plain hex.
    ASSERT_EQ(RegSetValueExW(odd, L"Quad", 0, REG_QWORD, blob, 3), ERROR_SUCCESS);
    RegCloseKey(odd);
    RegCloseKey(type);

    const std::string text = FileText();
    EXPECT_EQ(text.substr(0, text.find('\n')), "scopyra-registry 1");
    // The default value is written as @, and a DWORD as eight hex digits. Values follow their
    // key's header directly, in the order they were set.
    EXPECT_NE(text.find("[HKEY_CLASSES_ROOT\\Qmmk File]\n@=\"Qmmk File\"\n"
                        "\"BrowserFlags\"=dword:00000008\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[HKEY_CLASSES_ROOT\\Qmmk File\\shell\\open]\n"), std::string::npos);
    EXPECT_NE(text.find("\"Blob\"=hex:00,01,fe\n\"Quad\"=hex(b):00,01,fe\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\nend\n"));

    // The copy has a new path, so the checks below depend on parsing the text and not on what this
    // process still remembers.
    std::filesystem::copy_file(m_file, m_dir.Path() / "copy");
    UseFile("copy");
    HKEY reread = nullptr;
    ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, (L"Software\\" + oddKey).c_str(), &reread),
              ERROR_SUCCESS);
    EXPECT_EQ(QueryText(reread, oddName.c_str()), oddText);
    EXPECT_EQ(QueryText(reread, L"Expand"), L"%HOME%");
    BYTE read[8];
    DWORD size = sizeof read;
    DWORD kind = 0;
    ASSERT_EQ(RegQueryValueExW(reread, L"Quad", nullptr, &kind, read, &size), ERROR_SUCCESS);
    EXPECT_EQ(kind, static_cast<DWORD>(REG_QWORD));
    // The s suffix keeps the leading zero byte; as a plain C string the expected text would be
    // empty.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(read), size), "\0\1\xfe"s);
    WCHAR name[256];
    DWORD length = 256;
    EXPECT_EQ(
        RegEnumKeyExW(HKEY_CURRENT_USER, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
        ERROR_SUCCESS);
    RegCloseKey(reread);
    HKEY open = nullptr;
    EXPECT_EQ(RegOpenKeyW(HKEY_CLASSES_ROOT, L"Qmmk File\\shell\\open", &open), ERROR_SUCCESS);
    RegCloseKey(open);
    EXPECT_EQ(FileText(), text) << "reading and writing back changes nothing";
}

TEST_F(RegistryStore, ProcessesSeeEachOthersWrites)
{
    ASSERT_TRUE(WriteDword(L"Software\\Shared", L"Value", 1));
    EXPECT_EQ(QueryDword(L"Software\\Shared", L"Value"), 1u); // this process holds a copy now
    // The child inherits the parent's loaded copy and then changes the file. The parent must
    // notice this by itself, as nothing tells it to read again, and return 2 instead of its
    // remembered 1.
    ASSERT_TRUE(InChild([] {
        return QueryDword(L"Software\\Shared", L"Value") == 1u &&
               WriteDword(L"Software\\Shared", L"Value", 2);
    }));
    EXPECT_EQ(QueryDword(L"Software\\Shared", L"Value"), 2u);

    // An edit made to the file by other means is read as well.
    m_dir.WriteFile("registry", "scopyra-registry 1\n[HKEY_CURRENT_USER\\Software\\Shared]\n"
                                "\"Value\"=dword:00000003\nend\n");
    EXPECT_EQ(QueryDword(L"Software\\Shared", L"Value"), 3u);
}

TEST_F(RegistryStore, ConcurrentProcessesLoseNoWrites)
{
    // Three children write 15 values each into one key, 45 in all. A process that saved its own
    // older view of the file would wipe out values the others had just added.
    constexpr int kChildren = 3;
    constexpr int kWrites = 15;
    std::vector<pid_t> children;
    for (int c = 0; c < kChildren; ++c) {
        pid_t pid = fork();
        // The child ends inside this block. Otherwise it would continue the loop, fork children of
        // its own and run the parent's checks.
        if (pid == 0) {
            bool ok = true;
            for (int i = 0; i < kWrites; ++i) {
                std::wstring name = L"v" + std::to_wstring(c) + L"_" + std::to_wstring(i);
                // The write stands before "&& ok", so it still runs after an earlier one has
                // failed.
                ok = WriteDword(L"Software\\Busy", name.c_str(), static_cast<DWORD>(i)) && ok;
            }
            _exit(ok ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        children.push_back(pid);
    }
    // Every child has to be finished before the values are read, or a write still on its way would
    // look lost.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int c = 0; c < kChildren; ++c) {
        for (int i = 0; i < kWrites; ++i) {
            std::wstring name = L"v" + std::to_wstring(c) + L"_" + std::to_wstring(i);
            // A lost value reads as 0xFFFFFFFF, which cannot be mistaken for the expected 0 to 14.
            EXPECT_EQ(QueryDword(L"Software\\Busy", name.c_str()), static_cast<DWORD>(i))
                << c << "/" << i;
        }
    }
}

// One damaged file and what should survive of it: goodLoaded is for the value placed before the
// fault, laterLoaded for the one after it.
struct CorruptCase {
    const char* what;
    std::string body; // after the format line
    bool goodLoaded;
    bool laterLoaded;
};

TEST_F(RegistryStore, CorruptFileLoadsUpToTheFaultAndIsKeptAside)
{
    const std::string head =
        "scopyra-registry 1\n[HKEY_CURRENT_USER\\A]\n\"Good\"=dword:00000001\n";
    const std::string later = "\"Later\"=dword:00000002\n";
    // Loading stops at the first fault, so a valid line after it is not read either. "Cut at a
    // line end" still yields both values, as only the closing "end" is missing, yet the file
    // counts as damaged. In the last case, substr(19) drops the 18 characters of the format line
    // and its line break, so nothing is loaded.
    const CorruptCase cases[] = {
        {"well formed", head + later + "end\n", true, true},
        {"junk line", head + "#junk\n" + later + "end\n", true, false},
        {"cut inside a line", head + "\"Later\"=dword:000", true, false},
        {"cut at a line end", head + later, true, true},
        {"bad escape", head + "\"L\\q\"=\"x\"\n" + later + "end\n", true, false},
        {"bad hex", head + "\"L\"=hex:0g\n" + later + "end\n", true, false},
        {"dangling comma", head + "\"L\"=hex:01,\n" + later + "end\n", true, false},
        {"short dword", head + "\"L\"=dword:1\n" + later + "end\n", true, false},
        {"text type as bytes", head + "\"L\"=hex(1):41,00\n" + later + "end\n", true, false},
        {"unterminated text", head + "\"L\"=\"open\n" + later + "end\n", true, false},
        {"unknown root", head + "[HKEY_ELSEWHERE\\A]\n" + later + "end\n", true, false},
        {"empty key name", head + "[HKEY_CURRENT_USER\\A\\\\B]\n" + later + "end\n", true, false},
        {"key name too long",
         head + "[HKEY_CURRENT_USER\\" + std::string(256, 'k') + "]\n" + later + "end\n", true,
         false},
        {"NUL bytes", head + "\0\0\0\n"s + later + "end\n", true, false},
        {"binary junk",
         "\x7f"
         "ELF\x02\x01\x01\0\0\0"s +
             head + later,
         false, false},
        {"no format line", head.substr(19) + later + "end\n", false, false},
    };
    int n = 0;
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "case" + std::to_string(n++);
        m_dir.WriteFile(name, c.body);
        UseFile(name);
        EXPECT_EQ(QueryDword(L"A", L"Good"), c.goodLoaded ? 1u : 0xFFFFFFFFu);
        EXPECT_EQ(QueryDword(L"A", L"Later"), c.laterLoaded ? 2u : 0xFFFFFFFFu);

        ASSERT_TRUE(WriteDword(L"B", L"New", 5));
        // n was already raised for this round, so 1 means the first row. The well-formed case must
        // therefore stay first in the table.
        const bool wellFormed = n == 1;
        EXPECT_EQ(std::filesystem::exists(m_file + ".corrupt"), !wellFormed);
        if (!wellFormed) {
            EXPECT_EQ(FileText(".corrupt"), c.body) << "the bad file is kept as it was";
        }
        // The file rewritten by WriteDword is read again under a new name. This shows that the
        // values saved from the damaged file were stored together with the new one, and that the
        // result parses.
        std::filesystem::copy_file(m_file, m_file + ".reread");
        UseFile(name + ".reread");
        EXPECT_EQ(QueryDword(L"A", L"Good"), c.goodLoaded ? 1u : 0xFFFFFFFFu);
        EXPECT_EQ(QueryDword(L"B", L"New"), 5u);
    }
}

TEST_F(RegistryStore, DefaultLocationIsTheUsersConfigFolder)
{
    // Without this variable the store falls back to the user's folders. TearDown puts the variable
    // right afterwards.
    unsetenv("SCOPYRA_REGISTRY_FILE");
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Copied before the variables change, as the pointers from getenv may not outlive setenv.
    const std::string savedHome = home != nullptr ? home : "";
    const std::string savedXdg = xdg != nullptr ? xdg : "";
    const std::filesystem::path base = m_dir.Path();

    setenv("XDG_CONFIG_HOME", (base / "xdg").c_str(), 1);
    EXPECT_TRUE(WriteDword(L"Where", L"Xdg", 1));
    // With XDG_CONFIG_HOME gone, the location comes from HOME with ".config" added. The test
    // creates neither folder, so the store has to make the whole path.
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", (base / "home").c_str(), 1);
    EXPECT_TRUE(WriteDword(L"Where", L"Home", 1));

    setenv("HOME", savedHome.c_str(), 1);
    if (!savedXdg.empty())
        setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    EXPECT_TRUE(std::filesystem::exists(base / "xdg/scopyra/registry"));
    EXPECT_TRUE(std::filesystem::exists(base / "home/.config/scopyra/registry"));
    // The mask drops special bits such as set-group-ID. What remains must be 0700: full access for
    // the owner and none for others.
    EXPECT_EQ(std::filesystem::status(base / "home/.config/scopyra").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(RegistryStore, UnwritableStoreReportsTheFailureAndKeepsNoPhantomValue)
{
    ASSERT_TRUE(WriteDword(L"Software\\Fixed", L"Old", 1));
    const std::string before = FileText();
    std::filesystem::permissions(m_file, std::filesystem::perms::owner_read);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, L"Software\\Fixed", &key), ERROR_SUCCESS);
    // Opening the key worked on the read-only file; only the change is refused. The error must
    // come from this call and not at some later save.
    EXPECT_EQ(SetDword(key, L"New", 2), ERROR_ACCESS_DENIED);
    // The refused value must not linger in this process's memory, where a query would find it
    // although the file never received it.
    EXPECT_EQ(QueryDword(L"Software\\Fixed", L"New"), 0xFFFFFFFFu);
    EXPECT_EQ(QueryDword(L"Software\\Fixed", L"Old"), 1u);
    EXPECT_EQ(FileText(), before);
    RegCloseKey(key);
}

} // namespace
