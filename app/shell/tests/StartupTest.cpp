// The application's start-up and exit: each language library, a missing one, the working
// folders, the export options, a command-line file, the About box and Help.
#include "CLumivueView.h"
#include "CMessageDlg.h"
#include "GigEStartup.h"
#include "MeasurementFileSupport.h"
#include "ShellOpen.h"
#include "StartupFixture.h"

#include "mfc/CDocument.h"
#include "mfc/FrameDefs.h"
#include "win32/menu.h"
#include "win32/module.h"
#include "win32/profile.h"
#include "win32/resource.h"

#include <fstream>

// Netlynx's start-up entry points, exported by this test program so that the GigE start can
// be run against the program's own module.
namespace {
// Counts the calls of QMGE_Initialize below. Nothing sets it back to 0, so the counts expected in
// the GigE test are totals for the whole process.
int g_nInitializeCalls = 0;
// What QMGE_GetCameraCount returns. With 0 its count of 3 stands; the GigE test sets 21 to make
// the call fail and puts 0 back at the end.
int g_nCameraCountAnswer = 0;
} // namespace

extern "C" {
// C linkage keeps the name unmangled and default visibility keeps it exported under
// hidden-visibility builds, so a lookup by name in the program's module can find it.
__attribute__((visibility("default"))) int QMGE_Initialize();
__attribute__((visibility("default"))) int QMGE_GetCameraCount(int* pCount);
}

int QMGE_Initialize()
{
    ++g_nInitializeCalls;
    return 0;
}

int QMGE_GetCameraCount(int* pCount)
{
    *pCount = 3;
    // The count has been written even when this result is an error, so a caller that ignored the
    // result would still see 3 cameras.
    return g_nCameraCountAnswer;
}

namespace shelltest {
namespace {

std::wstring MenuText(HMENU hMenu, UINT nPosition)
{
    // Zeroed, so a menu or position that does not exist gives an empty string; a text longer than
    // 127 characters is cut.
    WCHAR text[128] = {};
    ::GetMenuStringW(hMenu, nPosition, text, 128, MF_BYPOSITION);
    return text;
}

void WriteFile(const std::filesystem::path& path, const char* pszText)
{
    // An ofstream creates no folders and would fail without a word if the parent were missing.
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed before the function returns.
    std::ofstream(path) << pszText;
}

struct LanguageCase {
    int nLanguage;
    const wchar_t* pszFileMenu;
};

class StartupLanguageTest : public StartupFixture,
                            public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(StartupLanguageTest, StartsWithTheLanguageLibraryAndShowsTheMainWindow)
{
    // Has to come before Start, which picks the library from this option.
    SetOption(L"LAN", std::to_wstring(GetParam().nLanguage));
    ASSERT_TRUE(Start(L""));
    EXPECT_EQ(m_pApp->m_nLanguage, GetParam().nLanguage);
    ASSERT_NE(m_pApp->m_hLanguageDll, nullptr);
    // Menus, strings and dialogs are loaded through this handle, so it has to be the language
    // library and not the program.
    EXPECT_EQ(AfxGetResourceHandle(), m_pApp->m_hLanguageDll);

    CFrameWnd* pFrame = MainFrame();
    ASSERT_NE(pFrame, nullptr);
    WCHAR title[64] = {};
    ::GetWindowTextW(pFrame->m_hWnd, title, 64);
    EXPECT_STREQ(title, L"Scopyra Viewer");
    EXPECT_TRUE(::IsWindowVisible(pFrame->m_hWnd));
    EXPECT_EQ(MenuText(::GetMenu(pFrame->m_hWnd), 0), GetParam().pszFileMenu);
    EXPECT_NE(View(), nullptr);
    EXPECT_EQ(m_pApp->GetOpenDocumentCount(), 1);
    // Checked before Exit, whose confirmation would itself be a shown dialog.
    EXPECT_TRUE(platform::user::ShownDialogs().empty());

    // The folders fall back under the program folder and are written back.
    const std::wstring folder(ProgramFolderText().GetString());
    EXPECT_EQ(Option(L"AviF"), folder + L"Video Capture/");
    EXPECT_EQ(Option(L"PicF"), folder + L"Photos/");
    EXPECT_EQ(Option(L"XWF"), folder + L"Files/");
    EXPECT_EQ(m_pApp->m_strConfigPath, CString((folder + L"Config.ini").c_str()));
    // A missing association is registered with the program folder (the open command names the
    // test program, which lives elsewhere).
    EXPECT_EQ(StringValue(L"Qmmk File\\DefaultIcon", nullptr), folder + L"qmmk.ico");

    // Kept apart because an MFC frame deletes itself with its window: after Exit pFrame dangles,
    // while the handle can still be given to IsWindow.
    HWND hWnd = pFrame->m_hWnd;
    // Exit asks for confirmation first.
    platform::user::AnswerDialog(CMessageDlg::IDD, platform::user::PressButton(IDOK), 1);
    // The answer is in place before the command is sent, because the confirmation runs inside this
    // call. TRUE means that a handler took the command.
    EXPECT_TRUE(m_pApp->OnCmdMsg(ID_APP_EXIT, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(::IsWindow(hWnd)) << "Exit closes the main window";
    Stop();
    EXPECT_EQ(m_pApp->m_hLanguageDll, nullptr);
    // GetModuleHandleW gives null for a library that is not loaded, so this also fails when the
    // exit leaves no resource handle at all.
    EXPECT_NE(AfxGetResourceHandle(), GetModuleHandleW(L"Lan_0.dll"));
}

INSTANTIATE_TEST_SUITE_P(Languages, StartupLanguageTest,
                         ::testing::Values(LanguageCase{0, L"&File"},
                                           LanguageCase{1, L"文件(&F)"}));

TEST_F(StartupFixture, MissingLanguageLibraryEndsSilently)
{
    SetOption(L"LAN", L"7");
    // Set to a value other than the member's default of 0, so that an exit that wrote the unread
    // member back would be noticed.
    SetOption(L"ExportExcelPic", L"1");
    EXPECT_FALSE(Start(L""));
    EXPECT_EQ(m_pApp->m_nLanguage, 7);
    EXPECT_EQ(m_pApp->m_hLanguageDll, nullptr);
    EXPECT_EQ(m_pApp->m_pMainWnd, nullptr);
    EXPECT_TRUE(platform::user::ShownDialogs().empty()) << "no message";
    // MFC runs the exit code after a failed start too, so the test does the same before it looks
    // at the options.
    Stop();
    // Nothing after the language step ran, and the exit does not overwrite the options it never
    // read.
    EXPECT_EQ(Option(L"AviF"), L"<missing>");
    EXPECT_EQ(Option(L"ExportExcelPic"), L"1");
    // The key was never set; finding it still absent shows that the exit did not add a default
    // either.
    EXPECT_EQ(Option(L"ExportExcelOne"), L"<missing>");
}

// Covers three stored values: a folder that exists (PicF), a path that does not (AviF) and the
// text "NULL" (XWF). The last two are replaced by the folders under the program folder.
TEST_F(StartupFixture, FoldersThatExistStayAndOthersFallBack)
{
    const std::filesystem::path pictures = m_dir.Path() / "my pictures";
    std::filesystem::create_directories(pictures);
    // The folder options end with a slash, as the fallback values do, so the stored text can be
    // compared unchanged.
    const std::wstring picturesText = pictures.wstring() + L"/";
    SetOption(L"PicF", picturesText);
    SetOption(L"AviF", (m_dir.Path() / "gone").wstring() + L"/");
    SetOption(L"XWF", L"NULL");
    ASSERT_TRUE(Start(L""));
    const std::wstring folder(ProgramFolderText().GetString());
    EXPECT_EQ(m_pApp->m_strPictureFolder, CString(picturesText.c_str()));
    EXPECT_EQ(Option(L"PicF"), picturesText);
    EXPECT_EQ(m_pApp->GetVideoFolder(), CString((folder + L"Video Capture/").c_str()));
    EXPECT_EQ(Option(L"AviF"), folder + L"Video Capture/");
    EXPECT_EQ(Option(L"XWF"), folder + L"Files/");
    EXPECT_FALSE(std::filesystem::exists(ProgramDir() / "Video Capture")) << "nothing is created";
}

TEST_F(StartupFixture, ExportOptionsAreReadAndTheExcelOnesWrittenBack)
{
    SetOption(L"ExportWordPicAutoSize", L"1");
    SetOption(L"DrawAD", L"1");
    SetOption(L"ExportExcelPic", L"1");
    SetOption(L"ExportExcelOneFile", L"/data/book.xlsx");
    ASSERT_TRUE(Start(L""));
    EXPECT_EQ(m_pApp->m_bExportWordPicAutoSize, 1);
    EXPECT_EQ(m_pApp->m_bDrawAD, 1);
    EXPECT_EQ(m_pApp->m_bExportExcelPic, 1);
    EXPECT_EQ(m_pApp->m_bExportExcelOne, 0);
    EXPECT_EQ(m_pApp->m_strExportExcelOneFile, CString(L"/data/book.xlsx"));

    // Each member now differs from its stored option, which shows what the exit writes:
    // ExportExcelPic goes from "1" to "0", while DrawAD stays "1" although the member is 0.
    m_pApp->m_bExportWordPicAutoSize = 0;
    m_pApp->m_bDrawAD = 0;
    m_pApp->m_bExportExcelPic = 0;
    m_pApp->m_bExportExcelOne = 1;
    m_pApp->m_bExportExcelOneDefault = 1;
    m_pApp->m_strExportExcelOneFile = L"/data/other.xlsx";
    Stop();
    EXPECT_EQ(Option(L"ExportExcelPic"), L"0");
    EXPECT_EQ(Option(L"ExportExcelOne"), L"1");
    EXPECT_EQ(Option(L"ExportExcelOneDefault"), L"1");
    EXPECT_EQ(Option(L"ExportExcelOneFile"), L"/data/other.xlsx");
    EXPECT_EQ(Option(L"ExportWordPicAutoSize"), L"1") << "not written back";
    EXPECT_EQ(Option(L"DrawAD"), L"1") << "not written back";
}

struct CommandLineCase {
    const char* pszFile;
    bool bQuoted;
    bool bReachesView;
};

class StartupCommandLineTest : public StartupFixture,
                               public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(StartupCommandLineTest, OnlyAMeasurementFileReachesTheView)
{
    const std::filesystem::path file = m_dir.Path() / "sample data" / GetParam().pszFile;
    std::filesystem::create_directories(file.parent_path());
    // The same measurement content goes under each name, the .bmp ones included, so the name alone
    // decides whether the view gets the file.
    WriteMeasurementFile(file.wstring(), 8, 6, RGB(10, 20, 30));
    const std::wstring path = file.wstring();
    // The folder "sample data" has a space in it, so the unquoted cases also show that the command
    // line is taken as one path and not split.
    ASSERT_TRUE(Start(GetParam().bQuoted ? L"\"" + path + L"\"" : path));
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->GetDocument()->GetPathName(), CString(path.c_str()))
        << "the file opens as the document";
    std::vector<CString> expected;
    // For the .bmp names the expected list stays empty, although the document above did take their
    // path.
    if (GetParam().bReachesView)
        expected.emplace_back(path.c_str());
    EXPECT_EQ(OpenMeasurementFiles(*View()), expected);
}

// "CELLS.QMMK" shows that the extension is compared without regard to case, and "qmmk.bmp" that
// "qmmk" counts as the extension only, not as the file's name.
INSTANTIATE_TEST_SUITE_P(Files, StartupCommandLineTest,
                         ::testing::Values(CommandLineCase{"cells 1.qmmk", true, true},
                                           CommandLineCase{"cells 1.qmmk", false, true},
                                           CommandLineCase{"CELLS.QMMK", true, true},
                                           CommandLineCase{"picture.bmp", true, false},
                                           CommandLineCase{"qmmk.bmp", false, false}));

TEST_F(StartupFixture, CommandLineFileThatCannotBeOpenedEndsTheStartUp)
{
    // Set up before Start, because the message box appears inside it and needs its answer there.
    platform::user::AnswerMessageBox(platform::user::ChooseButton(IDOK));
    EXPECT_FALSE(Start((m_dir.Path() / "absent.qmmk").wstring()));
    const auto shown = platform::user::ShownDialogs();
    ASSERT_EQ(shown.size(), 1u) << "the class library's own message";
    EXPECT_EQ(shown[0].kind, platform::user::ShownKind::MessageBox);
}

TEST_F(StartupFixture, AboutShowsTheProgramVersion)
{
    ASSERT_TRUE(Start(L""));
    EXPECT_EQ(m_pApp->GetFileVersion(), CString(L"1.2.3.4"));
    std::wstring version;
    std::wstring product;
    // The callback runs while the box is open, the one time its controls can be read. It copies
    // both texts out, and its IDOK closes the box.
    platform::user::AnswerDialog(
        224,
        [&](HWND hDlg) {
            WCHAR text[128] = {};
            ::GetDlgItemTextW(hDlg, 1123, text, 128);
            version = text;
            ::GetDlgItemTextW(hDlg, 1124, text, 128);
            product = text;
            return IDOK;
        },
        1);
    EXPECT_TRUE(m_pApp->OnCmdMsg(ID_APP_ABOUT, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(version, L"Version: 1.2.3.4");
    EXPECT_EQ(product, L"Scopyra Viewer");
}

TEST_F(StartupFixture, HelpOpensTheHelpFileOfTheLanguageWhenItIsThere)
{
    std::vector<CString> opened;
    // Takes the place of the real opener, so no help viewer is started and the path asked for is
    // recorded.
    shell::SetDocumentOpenerForTesting([&](const CString& strPath) {
        opened.push_back(strPath);
        return true;
    });
    SetOption(L"LAN", L"1");
    ASSERT_TRUE(Start(L""));
    EXPECT_TRUE(m_pApp->OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(opened.empty()) << "no help file installed";

    WriteFile(ProgramDir() / "Help" / "HELP_1.chm", "help");
    // Both languages' files are there, so opening HELP_1 is a choice by language and not just the
    // one file found.
    WriteFile(ProgramDir() / "Help" / "HELP_0.chm", "help");
    m_pApp->OnHelp();
    // The opener refers to the local vector above and must not stay installed after this test
    // returns.
    shell::SetDocumentOpenerForTesting(nullptr);
    const CString expected((ProgramDir().wstring() + L"/Help/HELP_1.chm").c_str());
    EXPECT_EQ(opened, std::vector<CString>{expected});
}

TEST_F(StartupFixture, GigEStartsOnlyWhenSoftTypeTurnsItOn)
{
    EXPECT_FALSE(shell::IsGigEEnabled(ProgramFolderText())) << "no SoftType.ini";
    const std::wstring softType = ProgramDir().wstring() + L"/SoftType.ini";
    ::WritePrivateProfileStringW(L"Soft", L"Type", L"2", softType.c_str());
    EXPECT_FALSE(shell::IsGigEEnabled(ProgramFolderText()));
    ::WritePrivateProfileStringW(L"Soft", L"Type", L"1", softType.c_str());
    EXPECT_TRUE(shell::IsGigEEnabled(ProgramFolderText()));

    // A null module has no entry points to look up: the answer is no cameras, and the initialise
    // function is not called.
    EXPECT_EQ(shell::StartGigECameras(nullptr), 0) << "without Netlynx GigE stays off";
    EXPECT_EQ(g_nInitializeCalls, 0);
    // This program exports the two entry points.
    HMODULE hProgram = GetModuleHandleW(nullptr);
    EXPECT_EQ(shell::StartGigECameras(hProgram), 3);
    // The count of the last start is remembered, so it can be asked for without starting again.
    EXPECT_EQ(shell::GigECameraBound(), 3);
    EXPECT_EQ(g_nInitializeCalls, 1);
    g_nCameraCountAnswer = 21;
    // The entry point still writes 3 here but returns 21; the start goes by the result, gives 0
    // and also replaces the remembered 3.
    EXPECT_EQ(shell::StartGigECameras(hProgram), 0) << "a failed count leaves no camera";
    EXPECT_EQ(shell::GigECameraBound(), 0);
    g_nCameraCountAnswer = 0;
}

} // namespace
} // namespace shelltest
