// The parameter sets of each camera family: folders, names, listing, and the parameter-file
// dialog saving, overwriting, refusing and deleting sets, answered through the dialog hook.
#include "params/ParamFiles.h"
#include "CameraTestSupport.h"
#include "IniSettings.h"
#include "params/CParamFileDlg.h"

#include "core/StringConv.h"
#include "user/Application.h"
#include "user/DialogHook.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace cameratest {
namespace {

namespace fs = std::filesystem;
using Dlg = CParamFileDlg;

// Checks the folders, names, listing and damage test of the parameter sets, then the dialog that
// saves and deletes them. Each test works in a program folder of its own, in which it creates the
// family folders and files it needs. For the dialog, Run registers a function with the dialog
// hook, fills a CParamFileDlg and runs it modally; the function works on the open window and
// returns the button that ends it. Run then copies the dialog's results into the fixture, where
// they are compared with the files on disk.
std::string Utf8(const CString& text)
{
    return platform::core::WideToUtf8(std::wstring_view(text.GetString(), text.GetLength()));
}

// Plain strings can be sorted, compared and printed by the test framework.
std::vector<std::string> Names(const std::vector<CString>& names)
{
    std::vector<std::string> out;
    for (const CString& name : names)
        out.push_back(Utf8(name));
    return out;
}

std::wstring Text(HWND hDlg, int nId)
{
    WCHAR text[128] = {};
    ::GetDlgItemTextW(hDlg, nId, text, 128);
    return text;
}

// The message is sent, not posted, so the handler has finished when this returns and the test can
// look at the window at once. It goes to the dialog itself and therefore reaches the handler even
// if the button is disabled.
void Press(HWND hDlg, int nId)
{
    ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, nId)));
}

class ParamFilesTest : public ::testing::Test {
protected:
    void SetUp() override { platform::user::EnsureApplication(); }

    // Builds the path without creating anything; tests of a missing folder rely on that, the
    // others call MakeFolder.
    fs::path Folder(const char* pszFamily) const
    {
        return m_folder.Dir().Path() / "Params" / pszFamily;
    }
    fs::path MakeFolder(const char* pszFamily) const
    {
        fs::create_directories(Folder(pszFamily));
        return Folder(pszFamily);
    }
    // An integer of a set file, read as the cameras read their sets; -1 when missing.
    static int Key(const fs::path& file, const wchar_t* pszSection, const wchar_t* pszKey)
    {
        CIniSettings set;
        set.path = CString(file.wstring().c_str());
        int nValue = 0;
        // The default of -1 marks a missing key, so the tests do not use -1 as a stored value.
        set.ReadInt(&nValue, pszSection, pszKey, -1);
        return nValue;
    }

    ScopedAppFolder m_folder;
};

TEST_F(ParamFilesTest, EachFamilyHasItsFolderAndSection)
{
    struct Case {
        WCHAR chKind;
        const char* pszSection;
    };
    // The letters '0' and '3' share one folder and one section, so a set saved for one is also
    // listed for the other.
    for (const Case& c :
         {Case{L'0', "CMOSE"}, Case{L'1', "CCD"}, Case{L'2', "GIGE"}, Case{L'3', "CMOSE"}}) {
        EXPECT_EQ(Utf8(params::ParamSection(c.chKind)), c.pszSection);
        EXPECT_EQ(Utf8(params::ParamFolder(c.chKind)),
                  Utf8(m_folder.Folder()) + "Params/" + c.pszSection + "/");
    }
    EXPECT_TRUE(params::ParamFolder(L'4').IsEmpty());
    // The name is a valid one, so the empty path is due to the letter.
    EXPECT_TRUE(params::ParamFilePath(L'7', L"Bright").IsEmpty());
    EXPECT_EQ(Utf8(params::ParamFilePath(L'1', L"Bright")),
              Utf8(m_folder.Folder()) + "Params/CCD/Bright.ini");
}

TEST_F(ParamFilesTest, NamesThatLeaveTheFamilysFolderAreRefused)
{
    // A single dot is allowed. "x.ini" is a name like the others and would be stored in the file
    // "x.ini.ini".
    for (const wchar_t* pszName : {L"Bright", L"a.b", L"Set 1", L"x.ini"})
        EXPECT_TRUE(params::IsValidParamName(pszName)) << Utf8(pszName);
    // Two dots in a row are refused wherever they stand, so "x..y" fails although it would stay
    // inside the folder.
    for (const wchar_t* pszName :
         {L"", L"..", L"../Config", L"../../Config", L"sub/x", L"a\\b", L"/etc/passwd", L"x..y"}) {
        EXPECT_FALSE(params::IsValidParamName(pszName)) << Utf8(pszName);
        EXPECT_TRUE(params::ParamFilePath(L'0', pszName).IsEmpty()) << Utf8(pszName);
    }
}

// A set that exists but holds no section of its family, or a value that is not a whole number,
// cannot be read as a set; a missing file can (its keys read as their defaults).
TEST_F(ParamFilesTest, DamagedSetsAreTold)
{
    const fs::path folder = MakeFolder("GIGE");
    // A sign is accepted, so -3 passes; "2x0" fails at the letter and an empty value for want of a
    // digit. A section without entries counts as damaged, like a missing one. The content is a
    // char pointer, so the last text is written up to its zero byte.
    const struct {
        const char* content;
        bool damaged;
    } cases[] = {{"[GIGE]\nExposure=200\nGain_R=-3\n", false},
                 {"[CCD]\nExposure=200\n", true},
                 {"[GIGE]\n", true},
                 {"[GIGE]\nExposure=2x0\n", true},
                 {"[GIGE]\nExposure=\n", true},
                 {"\x7f\x45\x4c\x46\x01\x02\x00\xff", true}};
    for (const auto& c : cases) {
        const fs::path path = folder / "set.ini";
        // The temporary stream replaces the previous case's content and is closed at the end of
        // the statement, so the file is complete before it is examined.
        std::ofstream(path, std::ios::binary) << c.content;
        EXPECT_EQ(params::IsDamagedParamFile(CString(path.wstring().c_str()), L"GIGE"), c.damaged)
            << c.content;
    }
    EXPECT_FALSE(
        params::IsDamagedParamFile(CString((folder / "none.ini").wstring().c_str()), L"GIGE"));
    EXPECT_FALSE(params::IsDamagedParamFile(CString(folder.wstring().c_str()), L"GIGE"))
        << "a folder";
}

TEST_F(ParamFilesTest, ListsSetFilesOnly)
{
    const fs::path folder = MakeFolder("CCD");
    m_folder.Dir().WriteFile("Params/CCD/a.b.ini", "");
    m_folder.Dir().WriteFile("Params/CCD/Bright.ini", "");
    m_folder.Dir().WriteFile("Params/CCD/notes.txt", "");
    m_folder.Dir().WriteFile("Params/CCD/Bright.lvf", "");
    // A folder with the right extension must not be taken for a set.
    fs::create_directory(folder / "x.ini");
    std::vector<std::string> names = Names(params::ScanParamFiles(params::ParamFolder(L'1')));
    // The file system decides the order of the listing, so it is sorted before comparing; upper
    // case sorts first, which puts "Bright" before "a.b".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Bright", "a.b"}));
    EXPECT_TRUE(params::ScanParamFiles(params::ParamFolder(L'2')).empty()) << "no GIGE folder";
}

// The dialog, run on values of one family; act runs inside it and returns the button to press.
class ParamFileDlgTest : public ParamFilesTest {
protected:
    // The numbers differ from one another, so a value written under the wrong key is noticed. The
    // exposure time 12.5 and the exposure 777 are unrelated on purpose of the check: the first is
    // shown, the second is saved. The colour gains stay below 255 and so pass in every family.
    ParamFileValues Values(WCHAR chKind)
    {
        ParamFileValues values;
        values.exposureTime = 12.5;
        values.exposureUnit = L"ms";
        values.gamma = 20;
        values.contrast = 30;
        values.gainAD = 40;
        values.gainR = 101;
        values.gainG = 102;
        values.gainB = 103;
        values.flipMode = 2;
        values.colorMode = 1;
        values.exposure = 777;
        values.kindLetter = chKind;
        values.sharpness = 3;
        values.saturation = 9;
        return values;
    }
    // The answer has to be registered before DoModal, which does not return until the dialog ends.
    // The results are copied because the dialog object ends with this function.
    INT_PTR Run(ParamFileValues values, const std::function<int(HWND)>& act)
    {
        platform::user::AnswerDialog(Dlg::IDD, act, 1);
        CParamFileDlg dlg;
        dlg.SetValues(std::move(values));
        dlg.m_nAvgR = 11;
        dlg.m_nAvgG = 12;
        dlg.m_nAvgB = 13;
        dlg.m_nLightAverage = 1;
        dlg.m_nVideoWidth = 1280;
        dlg.m_nVideoHeight = 960;
        const INT_PTR nResult = dlg.DoModal();
        m_nSaved = dlg.m_nSavedIndex;
        m_nCurrent = dlg.m_nCurrentIndex;
        m_strLvf = dlg.m_strLvfPath;
        return nResult;
    }
    // The returned function keeps the pointer, not the text, so the name must outlive the run, as
    // a literal does.
    static std::function<int(HWND)> SaveAs(const wchar_t* pszName)
    {
        return [pszName](HWND hDlg) {
            ::SetDlgItemTextW(hDlg, Dlg::IDC_NAME, pszName);
            return IDOK;
        };
    }
    // Counts exact texts among the dialogs recorded so far, over several runs of the dialog within
    // one test.
    int MessageBoxesSaying(const wchar_t* pszText) const
    {
        int n = 0;
        for (const auto& shown : platform::user::ShownDialogs())
            n += shown.kind == platform::user::ShownKind::MessageBox && shown.text == pszText;
        return n;
    }
    // Finds the expected position by a scan of its own, so the tests need not assume an order of
    // the files.
    int PositionOf(WCHAR chKind, const wchar_t* pszName) const
    {
        const auto names = params::ScanParamFiles(params::ParamFolder(chKind));
        const auto it = std::find(names.begin(), names.end(), CString(pszName));
        return it == names.end() ? -1 : static_cast<int>(it - names.begin());
    }

    ScopedLanguage m_language{0};
    platform::user::DialogHookScope m_hook;
    // The dialog reports -1 or a position, so -2 left here means that Run did not get as far as
    // copying the results.
    int m_nSaved = -2;
    int m_nCurrent = -2;
    CString m_strLvf;
};

TEST_F(ParamFileDlgTest, SavesACcdSetWithItsLightAverageKeys)
{
    MakeFolder("CCD");
    ASSERT_EQ(Run(Values(L'1'), SaveAs(L"Bright")), IDOK);
    const fs::path file = Folder("CCD") / "Bright.ini";
    ASSERT_TRUE(fs::exists(file));
    struct Expected {
        const wchar_t* pszKey;
        int nValue;
    };
    // Several keys share one source: the sharpness 3 appears three times, the gain 40 and the
    // contrast 30 twice each.
    for (const Expected& e : {Expected{L"Exposure", 777},    Expected{L"Gain_R", 101},
                              Expected{L"Gain_G", 102},      Expected{L"Gain_B", 103},
                              Expected{L"Gain_AD", 40},      Expected{L"Contrast", 30},
                              Expected{L"Gamma", 20},        Expected{L"FilpKinds", 2},
                              Expected{L"ColorKinds", 1},    Expected{L"Sharpness", 3},
                              Expected{L"Saturation", 9},    Expected{L"AVGR", 11},
                              Expected{L"AVGG", 12},         Expected{L"AVGB", 13},
                              Expected{L"LAVG", 1},          Expected{L"VideoWidth", 1280},
                              Expected{L"VideoHeight", 960}, Expected{L"MicroSaturation", 9},
                              Expected{L"MicroSharp", 3},    Expected{L"MicroContrast", 30},
                              Expected{L"MicroGain", 40},    Expected{L"MicroHDR", 3},
                              Expected{L"MicroGainR", 101},  Expected{L"MicroGainB", 103},
                              Expected{L"MicroAELight", 20}, Expected{L"MicroColorMode", 1}})
        EXPECT_EQ(Key(file, L"CCD", e.pszKey), e.nValue) << Utf8(e.pszKey);
    // The new set is the sole one in the folder and so has position 0; no current set was given,
    // which stays -1.
    EXPECT_EQ(m_nSaved, 0);
    EXPECT_EQ(m_nCurrent, -1);
    // The dialog reports where the light-average table belongs; writing that file is left to the
    // caller.
    EXPECT_EQ(Utf8(m_strLvf), (Folder("CCD") / "Bright.lvf").string());
}

TEST_F(ParamFileDlgTest, SavesACmosSetWithoutLightAverageValues)
{
    MakeFolder("CMOSE");
    ASSERT_EQ(Run(Values(L'0'), SaveAs(L"Bright")), IDOK);
    const fs::path file = Folder("CMOSE") / "Bright.ini";
    EXPECT_EQ(Key(file, L"CMOSE", L"Exposure"), 777);
    // The value 11 was handed to the dialog here too, so -1 shows that it was left out for this
    // family, while LAVG is still written.
    EXPECT_EQ(Key(file, L"CMOSE", L"AVGR"), -1);
    EXPECT_EQ(Key(file, L"CMOSE", L"LAVG"), 1);
    EXPECT_EQ(Key(file, L"CCD", L"Exposure"), -1) << "all keys lie in the family's section";
}

TEST_F(ParamFileDlgTest, SavingAnExistingNameOverwritesItAndReportsItsPosition)
{
    MakeFolder("GIGE");
    m_folder.Dir().WriteFile("Params/GIGE/Alpha.ini", "[GIGE]\nExposure=1\n");
    m_folder.Dir().WriteFile("Params/GIGE/Bright.ini", "[GIGE]\nExposure=2\nGain_R=5\n");
    ParamFileValues values = Values(L'2');
    values.currentIndex = PositionOf(L'2', L"Alpha");
    std::wstring shownName;
    ASSERT_EQ(Run(values,
                  [&](HWND hDlg) {
                      // The name is read before it is replaced, while it still shows what the
                      // dialog put there at opening.
                      shownName = Text(hDlg, Dlg::IDC_NAME);
                      ::SetDlgItemTextW(hDlg, Dlg::IDC_NAME, L"Bright");
                      return IDOK;
                  }),
              IDOK);
    EXPECT_EQ(shownName, L"Alpha") << "the current set is selected at opening";
    EXPECT_EQ(Key(Folder("GIGE") / "Bright.ini", L"GIGE", L"Exposure"), 777);
    // The old file held 5 under this key, so 101 proves that the set was overwritten and not
    // merely found.
    EXPECT_EQ(Key(Folder("GIGE") / "Bright.ini", L"GIGE", L"Gain_R"), 101);
    EXPECT_EQ(Key(Folder("GIGE") / "Alpha.ini", L"GIGE", L"Exposure"), 1);
    EXPECT_EQ(m_nSaved, PositionOf(L'2', L"Bright"));
    EXPECT_EQ(m_nCurrent, PositionOf(L'2', L"Alpha"));
}

TEST_F(ParamFileDlgTest, RefusedAndEmptyNamesWriteNothing)
{
    MakeFolder("CCD");
    // These two files are where "../../Config" and "../Config" would lead from Params/CCD once
    // ".ini" is added, so a name that slipped through would change one of them.
    m_folder.Dir().WriteFile("Config.ini", "[Option]\nLAN=0\n");
    m_folder.Dir().WriteFile("Params/Config.ini", "kept");
    platform::user::AnswerMessageBox(platform::user::ChooseButton(IDOK));
    for (const wchar_t* pszName : {L"../../Config", L"../Config", L"sub/x", L"a\\b", L".."}) {
        ASSERT_EQ(Run(Values(L'1'),
                      [&](HWND hDlg) {
                          ::SetDlgItemTextW(hDlg, Dlg::IDC_NAME, pszName);
                          Press(hDlg, IDOK);
                          // No set is listed, so the delete button is disabled; Press still
                          // reaches its handler, which has to refuse the name by itself.
                          Press(hDlg, Dlg::IDC_DELETE);
                          return IDCANCEL;
                      }),
                  IDCANCEL)
            << Utf8(pszName);
    }
    // Five names with two refusals each make 10.
    EXPECT_EQ(MessageBoxesSaying(L"Invalid Name"), 10) << "once for saving, once for deleting";
    EXPECT_EQ(m_folder.Dir().ReadFile("Config.ini"), "[Option]\nLAN=0\n");
    EXPECT_EQ(m_folder.Dir().ReadFile("Params/Config.ini"), "kept");
    EXPECT_TRUE(params::ScanParamFiles(params::ParamFolder(L'1')).empty());

    // Without a current set the name field starts empty, so pressing OK at once gives the other
    // message.
    ASSERT_EQ(Run(Values(L'1'),
                  [](HWND hDlg) {
                      Press(hDlg, IDOK);
                      return IDCANCEL;
                  }),
              IDCANCEL);
    EXPECT_EQ(MessageBoxesSaying(L"No Name"), 1);
}

TEST_F(ParamFileDlgTest, AMissingFamilyFolderKeepsTheDialogOpenAndWritesNothing)
{
    bool bStillOpen = false;
    ASSERT_EQ(Run(Values(L'2'),
                  [&](HWND hDlg) {
                      ::SetDlgItemTextW(hDlg, Dlg::IDC_NAME, L"Bright");
                      Press(hDlg, IDOK);
                      // The state is taken inside the function, because the window is gone once
                      // Run returns.
                      bStillOpen = ::IsWindow(hDlg) && ::IsWindowVisible(hDlg);
                      return IDCANCEL;
                  }),
              IDCANCEL);
    EXPECT_TRUE(bStillOpen);
    // The path was built before the file could not be created and has to be emptied again, or the
    // caller would save a table there.
    EXPECT_TRUE(m_strLvf.IsEmpty());
    EXPECT_FALSE(fs::exists(Folder("GIGE")));
}

TEST_F(ParamFileDlgTest, AValueOutsideItsLimitsIsReportedAndNotSaved)
{
    MakeFolder("CCD");
    platform::user::AnswerMessageBox(platform::user::ChooseButton(IDOK));
    ParamFileValues values = Values(L'1');
    // The field accepts 1 to 63. The dialog still opens with 70 in it, and the value is refused
    // when OK reads the fields.
    values.contrast = 70;
    ASSERT_EQ(Run(values,
                  [](HWND hDlg) {
                      ::SetDlgItemTextW(hDlg, Dlg::IDC_NAME, L"Bright");
                      Press(hDlg, IDOK);
                      return IDCANCEL;
                  }),
              IDCANCEL);
    EXPECT_FALSE(fs::exists(Folder("CCD") / "Bright.ini"));
    // The contrast is read before the name, so the name stays empty after the failure; the dialog
    // must stop there and not complain about a missing name too.
    EXPECT_EQ(MessageBoxesSaying(L"No Name"), 0);
    bool bWarned = false;
    // The wording of the warning belongs to the framework, so just the limit 63 is looked for in
    // it.
    for (const auto& shown : platform::user::ShownDialogs())
        bWarned = bWarned || (shown.kind == platform::user::ShownKind::MessageBox &&
                              shown.text.find(L"63") != std::wstring::npos);
    EXPECT_TRUE(bWarned);
}

TEST_F(ParamFileDlgTest, DeletingTheCurrentSetLeavesNoCurrentSet)
{
    MakeFolder("CMOSE");
    for (const char* name : {"Alpha.ini", "Bright.ini", "Cold.ini"})
        m_folder.Dir().WriteFile(std::string("Params/CMOSE/") + name, "[CMOSE]\nExposure=1\n");
    m_folder.Dir().WriteFile("Params/CMOSE/Bright.lvf", "table");
    ParamFileValues values = Values(L'0');
    values.currentIndex = PositionOf(L'0', L"Bright");
    ASSERT_EQ(Run(values,
                  [](HWND hDlg) {
                      // The current name already stands in the field at opening, so nothing has to
                      // be typed before deleting.
                      Press(hDlg, Dlg::IDC_DELETE);
                      return IDCANCEL;
                  }),
              IDCANCEL);
    EXPECT_FALSE(fs::exists(Folder("CMOSE") / "Bright.ini"));
    EXPECT_TRUE(fs::exists(Folder("CMOSE") / "Bright.lvf")) << "the companion stays";
    EXPECT_EQ(m_nSaved, -1);
    EXPECT_EQ(m_nCurrent, -1);

    // Deleting another set keeps the current one, at its position in the new list.
    values.currentIndex = PositionOf(L'0', L"Cold");
    // "Bright" is gone since the first run. Deleting "Alpha" leaves "Cold" as the sole set, at
    // position 0, whatever its position was before.
    ASSERT_EQ(Run(values,
                  [](HWND hDlg) {
                      ::SetDlgItemTextW(hDlg, Dlg::IDC_NAME, L"Alpha");
                      Press(hDlg, Dlg::IDC_DELETE);
                      return IDCANCEL;
                  }),
              IDCANCEL);
    EXPECT_FALSE(fs::exists(Folder("CMOSE") / "Alpha.ini"));
    EXPECT_EQ(m_nCurrent, 0);
    // Nothing was saved, yet the saved position follows the current one, so a caller reading
    // either value gets the set still in use.
    EXPECT_EQ(m_nSaved, 0);
}

// What one camera family should show. A null sharpness label means that the text is not compared.
struct KindCase {
    WCHAR chKind;
    int nColorModes;
    const wchar_t* pszGainLabel;
    const wchar_t* pszSharpnessLabel;
    bool bGammaShown;
};

// The parameter pairs a language number with a family, so that the labels are checked in both
// languages.
class ParamFileDlgKindTest : public ParamFileDlgTest,
                             public ::testing::WithParamInterface<std::tuple<int, KindCase>> {};

TEST_P(ParamFileDlgKindTest, AdaptsItsFieldsToTheFamily)
{
    // Replaces the language 0 of the base fixture until the test ends, so the dialog and the text
    // loaded at the end use the same one.
    ScopedLanguage language(std::get<0>(GetParam()));
    ASSERT_TRUE(language.Loaded());
    const KindCase& c = std::get<1>(GetParam());
    // The start values differ from the expected counts and positions, so a function that was not
    // run cannot pass unnoticed.
    int nColorModes = -1, nFlipModes = -1, nFlip = -1;
    std::wstring gainLabel, sharpnessLabel, gammaLabel, exposure, unit;
    bool bGammaShown = false;
    Run(Values(c.chKind), [&](HWND hDlg) {
        nColorModes =
            static_cast<int>(::SendDlgItemMessageW(hDlg, Dlg::IDC_COLOR_MODE, CB_GETCOUNT, 0, 0));
        nFlipModes =
            static_cast<int>(::SendDlgItemMessageW(hDlg, Dlg::IDC_FLIP, CB_GETCOUNT, 0, 0));
        nFlip = static_cast<int>(::SendDlgItemMessageW(hDlg, Dlg::IDC_FLIP, CB_GETCURSEL, 0, 0));
        gainLabel = Text(hDlg, Dlg::IDC_GAIN_AD_LABEL);
        sharpnessLabel = Text(hDlg, Dlg::IDC_SHARPNESS_LABEL);
        gammaLabel = Text(hDlg, Dlg::IDC_GAMMA_LABEL);
        bGammaShown = ::IsWindowVisible(::GetDlgItem(hDlg, Dlg::IDC_GAMMA));
        exposure = Text(hDlg, Dlg::IDC_EXPOSURE);
        unit = Text(hDlg, Dlg::IDC_EXPOSURE_UNIT);
        return IDCANCEL;
    });
    EXPECT_EQ(nColorModes, c.nColorModes);
    EXPECT_EQ(nFlipModes, 4);
    // The selection can take effect only once the list has its entries, so this also covers the
    // second filling of the fields at opening.
    EXPECT_EQ(nFlip, 2);
    EXPECT_EQ(exposure, L"12.500");
    EXPECT_EQ(unit, L"ms");
    EXPECT_EQ(gainLabel, c.pszGainLabel);
    if (c.pszSharpnessLabel != nullptr) {
        EXPECT_EQ(sharpnessLabel, c.pszSharpnessLabel);
    }
    EXPECT_EQ(bGammaShown, c.bGammaShown);
    if (c.chKind == L'3') {
        CString strBest;
        strBest.LoadString(CParamFileDlg::IDS_BEST_BRIGHTNESS);
        // Without this check a text missing from the resources would match an empty label.
        EXPECT_FALSE(strBest.IsEmpty());
        EXPECT_EQ(gammaLabel, std::wstring(strBest.GetString()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Families, ParamFileDlgKindTest,
    ::testing::Combine(::testing::Values(0, 1),
                       ::testing::Values(KindCase{L'0', 5, L"Gain:", nullptr, true},
                                         KindCase{L'1', 5, L"AD:", nullptr, true},
                                         KindCase{L'2', 6, L"AD:", nullptr, false},
                                         KindCase{L'3', 5, L"Gain:", L"HDR:", true})),
    [](const auto& testInfo) {
        // Two languages and four families give eight tests with names such as "Lan1_Kind3". Test
        // names may hold letters, digits and underscores, so the letter is narrowed to a plain
        // character.
        return "Lan" + std::to_string(std::get<0>(testInfo.param)) + "_Kind" +
               static_cast<char>(std::get<1>(testInfo.param).chKind);
    });

TEST_F(ParamFileDlgTest, DeleteIsOfferedOnlyForAListedName)
{
    MakeFolder("CCD");
    m_folder.Dir().WriteFile("Params/CCD/Bright.ini", "");
    // Each flag starts as the opposite of what is expected, so it has to be set inside the dialog
    // for the test to pass.
    bool bAtOpen = true, bListed = false, bUnlisted = true;
    Run(Values(L'1'), [&](HWND hDlg) {
        HWND hDelete = ::GetDlgItem(hDlg, Dlg::IDC_DELETE);
        bAtOpen = ::IsWindowEnabled(hDelete);
        // Setting the text from code does not send the edit notification a typing user would
        // cause, so it is sent by hand with the combo box as its source.
        HWND hName = ::GetDlgItem(hDlg, Dlg::IDC_NAME);
        ::SetDlgItemTextW(hDlg, Dlg::IDC_NAME, L"Bright");
        ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(Dlg::IDC_NAME, CBN_EDITUPDATE),
                       reinterpret_cast<LPARAM>(hName));
        bListed = ::IsWindowEnabled(hDelete);
        ::SetDlgItemTextW(hDlg, Dlg::IDC_NAME, L"Brigh");
        ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(Dlg::IDC_NAME, CBN_EDITUPDATE),
                       reinterpret_cast<LPARAM>(hName));
        // "Brigh" is the beginning of a listed name; the whole name has to match before deleting
        // is offered.
        bUnlisted = ::IsWindowEnabled(hDelete);
        return IDCANCEL;
    });
    EXPECT_FALSE(bAtOpen) << "no current set";
    EXPECT_TRUE(bListed);
    EXPECT_FALSE(bUnlisted);
}

} // namespace
} // namespace cameratest
