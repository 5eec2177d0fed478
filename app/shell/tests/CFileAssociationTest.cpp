// CFileAssociation over a private registry file and user data folder: the entries it writes,
// how it tells this program's registration from another's, and removal.
#include "CFileAssociation.h"
#include "AssociationFixture.h"

#include <fstream>
#include <sstream>

namespace {

using shelltest::AssociationFixture;

constexpr WCHAR kExtension[] = L".qmmk";
constexpr WCHAR kCommandKey[] = L"Qmmk File\\shell\\open\\command";

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class FileAssociation : public AssociationFixture {
protected:
    // The marker the program passes: its folder with the trailing separator.
    CString Marker() const { return CString(ProgramFolder().c_str()); }
};

TEST_F(FileAssociation, RegisterWritesExactlyTheEntriesOfTheTable)
{
    CFileAssociation association;
    EXPECT_FALSE(association.IsRegistered(kExtension)) << "no marker yet";
    CFileAssociation tested(kExtension, Marker());
    EXPECT_FALSE(tested.GetRegistered()) << "empty registry";

    ASSERT_TRUE(association.Register(kExtension, Marker()));
    EXPECT_TRUE(association.GetRegistered());

    EXPECT_EQ(SubKeys(L""), (std::vector<std::wstring>{L".qmmk", L"Qmmk File"}));
    EXPECT_TRUE(SubKeys(L".qmmk").empty());
    EXPECT_EQ(StringValue(L".qmmk", nullptr), L"Qmmk File");
    EXPECT_EQ(SubKeys(L"Qmmk File"), (std::vector<std::wstring>{L"DefaultIcon", L"shell"}));
    EXPECT_EQ(StringValue(L"Qmmk File", nullptr), L"Qmmk File");
    EXPECT_EQ(DwordValue(L"Qmmk File", L"BrowserFlags"), 8u);
    EXPECT_EQ(DwordValue(L"Qmmk File", L"EditFlags"), 0u);
    EXPECT_EQ(StringValue(L"Qmmk File\\DefaultIcon", nullptr), ProgramFolder() + L"qmmk.ico");
    EXPECT_EQ(SubKeys(L"Qmmk File\\shell"), std::vector<std::wstring>{L"open"});
    EXPECT_EQ(SubKeys(L"Qmmk File\\shell\\open"), std::vector<std::wstring>{L"command"});

    // The whole command with its terminating null is stored, in WCHARs.
    DWORD size = 0;
    const std::wstring command = ProgramPath() + L" \"%1\"";
    EXPECT_EQ(StringValue(kCommandKey, nullptr, &size), command);
    EXPECT_EQ(size, (command.size() + 1) * sizeof(WCHAR));

    const std::string package = ReadText(MimePackage());
    EXPECT_NE(package.find("<mime-type type=\"application/x-qmmk\">"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.qmmk\"/>"), std::string::npos);
    const std::string entry = ReadText(DesktopEntry());
    const std::string program = platform::core::WideToUtf8(ProgramPath());
    EXPECT_NE(entry.find("\nExec=\"" + program + "\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=application/x-qmmk;\n"), std::string::npos) << entry;
}

TEST_F(FileAssociation, OnlyThisProgramsCompleteRegistrationCounts)
{
    ASSERT_TRUE(CFileAssociation().Register(kExtension, Marker()));

    EXPECT_TRUE(CFileAssociation(kExtension, Marker()).GetRegistered());
    EXPECT_FALSE(CFileAssociation(kExtension, L"/some/other/copy/").GetRegistered());
    CFileAssociation unmarked;
    EXPECT_FALSE(unmarked.IsRegistered(kExtension)) << "an empty marker always tests false";

    // Without its desktop entry the association does not work for the user.
    std::filesystem::remove(DesktopEntry());
    EXPECT_FALSE(CFileAssociation(kExtension, Marker()).GetRegistered());
}

TEST_F(FileAssociation, RegisteringAgainReplacesAnEarlierRegistration)
{
    // A registration of another copy, with keys this program never writes.
    SetString(L".qmmk", nullptr, L"Qmmk File");
    SetString(L".qmmk\\ShellNew", nullptr, L"stale");
    SetString(kCommandKey, nullptr, L"/old/copy/Lumivue \"%1\"");
    SetString(L"Qmmk File\\shell\\edit\\command", nullptr, L"/old/copy/Editor \"%1\"");
    SetString(L"Qmmk File\\shell\\open\\ddeexec", nullptr, L"[open]");
    ASSERT_FALSE(CFileAssociation(kExtension, Marker()).GetRegistered());

    CFileAssociation association;
    ASSERT_TRUE(association.Register(kExtension, Marker()));
    EXPECT_TRUE(SubKeys(L".qmmk").empty());
    EXPECT_EQ(SubKeys(L"Qmmk File\\shell"), std::vector<std::wstring>{L"open"});
    EXPECT_EQ(SubKeys(L"Qmmk File\\shell\\open"), std::vector<std::wstring>{L"command"});
    EXPECT_TRUE(CFileAssociation(kExtension, Marker()).GetRegistered());
}

TEST_F(FileAssociation, UnregisterRemovesEverythingOnceAndLeavesOtherKeys)
{
    SetString(L".txt", nullptr, L"txtfile");
    CFileAssociation association;
    ASSERT_TRUE(association.Register(kExtension, Marker()));

    EXPECT_TRUE(association.Unregister(kExtension));
    EXPECT_EQ(SubKeys(L""), std::vector<std::wstring>{L".txt"});
    EXPECT_FALSE(std::filesystem::exists(MimePackage()));
    EXPECT_FALSE(std::filesystem::exists(DesktopEntry()));
    EXPECT_FALSE(CFileAssociation(kExtension, Marker()).GetRegistered());

    EXPECT_FALSE(association.Unregister(kExtension));
    EXPECT_EQ(SubKeys(L""), std::vector<std::wstring>{L".txt"});
    EXPECT_EQ(StringValue(L".txt", nullptr), L"txtfile");
}

// The type name is read from the registry: one that is empty would name HKEY_CLASSES_ROOT
// itself, and deleting it with its subkeys would wipe every file type of the user.
TEST_F(FileAssociation, TypeNameThatIsNoPlainKeyNameDeletesNothing)
{
    for (const std::wstring typeName : {L"", L"Other\\Sub", L"\\"}) {
        SCOPED_TRACE(platform::core::WideToUtf8(typeName));
        SetString(L".txt", nullptr, L"txtfile");
        SetString(L"Other\\Sub", nullptr, L"kept");
        SetString(L".qmmk", nullptr, typeName);

        CFileAssociation association;
        EXPECT_FALSE(association.Unregister(kExtension));
        EXPECT_EQ(StringValue(L".txt", nullptr), L"txtfile");
        EXPECT_EQ(StringValue(L"Other\\Sub", nullptr), L"kept");
        EXPECT_EQ(StringValue(L".qmmk", nullptr), typeName);
        EXPECT_FALSE(CFileAssociation(kExtension, Marker()).GetRegistered());
    }
}

// The command is read whole: a registration whose command does not fit a 260-byte buffer is
// still recognised, so a program in a deep folder is not registered anew at every start.
TEST_F(FileAssociation, LongOpenCommandIsStillRecognised)
{
    ASSERT_TRUE(CFileAssociation().Register(kExtension, Marker()));
    const std::wstring longCommand = ProgramFolder() + std::wstring(300, L'd') + L"/Lumivue \"%1\"";
    SetString(kCommandKey, nullptr, longCommand);
    EXPECT_TRUE(CFileAssociation(kExtension, Marker()).GetRegistered());
}

TEST_F(FileAssociation, EmptyArgumentsRegisterNothing)
{
    CFileAssociation association;
    EXPECT_FALSE(association.Register(L"", Marker()));
    EXPECT_FALSE(association.Register(kExtension, L""));
    EXPECT_FALSE(association.Unregister(L""));
    EXPECT_TRUE(SubKeys(L"").empty());
    EXPECT_FALSE(std::filesystem::exists(DataFolder()));
}

} // namespace
