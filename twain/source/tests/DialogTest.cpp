// The source dialog over the fake adapter, driven through window messages as the user's input
// arrives, and the message boxes and the save-file dialog answered through the dialog hook.
#include "SourceFixture.h"

#include "core/Paths.h"
#include "core/StringConv.h"
#include "testsupport/MessagePump.h"
#include "testsupport/TempDir.h"

#include "win32/commctrl.h"
#include "win32/commdlg.h"
#include "win32/dialog.h"
#include "win32/file.h"
#include "win32/input.h"
#include "win32/message.h"
#include "win32/module.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>

namespace twainsource::test {
namespace {

// The tests send this message in the adapter's place. wParam is the parameter id and lParam the
// new value, with the maximum in the high word for parameters that have a range.
constexpr UINT kParamUpdate = WM_TWAIN_PARAM_UPDATE;
// Looked up with GetDlgItem on the dialog, so the preview has to stay a direct child of it that
// carries this id.
constexpr int kPreviewId = 0x55AAAA55;

class SourceDialog : public SourceFixture {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp leaves just that function, so the next line still
        // runs. OpenSource then returns TWRC_FAILURE for a null entry point instead of calling
        // through it.
        SourceFixture::SetUp();
        ASSERT_EQ(OpenSource(), TWRC_SUCCESS);
    }
    HWND Show()
    {
        EXPECT_EQ(Enable(true), TWRC_SUCCESS);
        HWND dialog = Dialog();
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // How often the adapter was asked to set the parameter (to the value, when one is given).
    int SetCount(TwainParamId id) const
    {
        // Counts over the whole log, which no test here clears halfway. Later expectations are
        // therefore running totals, such as 1 and then 2 for two accepted resolution changes.
        return static_cast<int>(std::count_if(Calls().begin(), Calls().end(),
                                              [&](const ParamCall& c) { return c.id == id; }));
    }
    // Returns the adapter's own log by reference, so each use sees the calls made up to that
    // moment. The const_cast is there for the const helpers, and nothing is changed through it.
    const std::vector<ParamCall>& Calls() const
    {
        return const_cast<SourceDialog*>(this)->Fake().setParams;
    }
    std::wstring Text(HWND dialog, int id) const
    {
        // Holds 63 characters and the terminator, and longer text would be cut. A missing control
        // leaves the zeroed buffer, which reads as an empty string.
        WCHAR text[64] = {};
        GetDlgItemTextW(dialog, id, text, 64);
        return text;
    }
    std::pair<int, int> Range(HWND dialog, int upDown) const
    {
        // If the control does not exist, nothing is written through the two pointers and the
        // result is {-1, -1}, which matches none of the expected ranges.
        int lower = -1;
        int upper = -1;
        SendDlgItemMessageW(dialog, upDown, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                            reinterpret_cast<LPARAM>(&upper));
        return {lower, upper};
    }
    LONG Position(HWND dialog, int upDown) const
    {
        return static_cast<LONG>(SendDlgItemMessageW(dialog, upDown, UDM_GETPOS32, 0, 0));
    }
    // CB_SETCURSEL moves the selection without notifying the parent. The CBN_SELCHANGE that a
    // user's choice would cause is therefore sent by hand, after the selection so that the dialog
    // reads the new position.
    void Choose(HWND dialog, int combo, int position)
    {
        SendDlgItemMessageW(dialog, combo, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, combo)));
    }
    // Sent rather than posted, so the dialog has handled the move when this returns. The point (4,
    // 4) lies in the margin above and left of the preview, which starts at (10, 10).
    void MoveMouse(HWND dialog) { SendMessageW(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(4, 4)); }
    // Reads the control's own style bit. IsWindowVisible would also depend on whether the dialog
    // itself is shown.
    static bool Visible(HWND dialog, int id)
    {
        return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
    }
};

TEST_F(SourceDialog, ShowsTheAdaptersParametersAndStartsThePreview)
{
    HWND dialog = Show();
    ASSERT_NE(dialog, nullptr);
    // The expected values come from SetDefaults in the fixture: parameter 0 packs the value 100
    // with the maximum 5000, which gives this text and the range on the next line.
    EXPECT_EQ(Text(dialog, 1003), L"100");
    EXPECT_EQ(Range(dialog, 1004), std::make_pair(0, 5000));
    EXPECT_EQ(Range(dialog, 1105), std::make_pair(640, 1280));
    EXPECT_EQ(Range(dialog, 1106), std::make_pair(480, 1024));
    EXPECT_EQ(Range(dialog, 1001), std::make_pair(1, 10000));
    // One entry for each element of kResolutions, in the same order, so position 3 is the last
    // one, 1280 * 1024.
    EXPECT_EQ(SendDlgItemMessageW(dialog, 1021, CB_GETCOUNT, 0, 0), 4);
    WCHAR entry[32] = {};
    SendDlgItemMessageW(dialog, 1021, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(entry));
    EXPECT_STREQ(entry, L"1280 * 1024");
    EXPECT_EQ(SendDlgItemMessageW(dialog, 1021, CB_GETCURSEL, 0, 0), 0);
    SendDlgItemMessageW(dialog, 1027, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(entry));
    EXPECT_STREQ(entry, L"Microscope");
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1084), static_cast<UINT>(BST_CHECKED)) << "stretch";
    // Writing the initial values into the edits and combos raises change notifications of its own.
    // An entry here would mean that the dialog sent the adapter's values straight back to it.
    EXPECT_TRUE(Calls().empty()) << "filling the dialog sets nothing";

    HWND preview = GetDlgItem(dialog, kPreviewId);
    ASSERT_NE(preview, nullptr);
    WCHAR name[16] = {};
    GetClassNameW(preview, name, 16);
    EXPECT_STREQ(name, L"PREVIEW");
    RECT rect{};
    GetWindowRect(preview, &rect);
    // GetWindowRect gives screen coordinates. Treating the RECT as two points converts both
    // corners to the dialog's client area, so the checks below do not depend on where the dialog
    // appears.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 10);
    EXPECT_EQ(rect.right - rect.left, 800);
    EXPECT_EQ(rect.bottom - rect.top, 600);
    EXPECT_EQ(Fake().dialogWindow, dialog);
    EXPECT_EQ(Fake().previewWindow, preview);
    // Comparing the whole list also proves that the preview was started once. Its size is that of
    // the selected first resolution, 640 * 480.
    EXPECT_EQ(Fake().calls, std::vector<std::string>{"StartPreview 0 0 640 480"});
    // The preview's messages go to the adapter's scrolling first.
    SendMessageW(preview, WM_HSCROLL, SB_LINERIGHT, 0);
    // Searched for instead of compared with the full list, because the window may have received
    // other messages that were recorded too.
    EXPECT_NE(std::find(Fake().scrollMessages.begin(), Fake().scrollMessages.end(),
                        static_cast<UINT>(WM_HSCROLL)),
              Fake().scrollMessages.end());
}

TEST_F(SourceDialog, ATypedValueReachesTheCameraOnceWhenTheEditLosesFocus)
{
    HWND dialog = Show();
    ASSERT_NE(dialog, nullptr);
    // The edit must hold the focus before its text changes, otherwise the later move to 1029 would
    // not take the focus away from it.
    SetFocus(GetDlgItem(dialog, 1003));
    SetDlgItemTextW(dialog, 1003, L"300");
    EXPECT_EQ(SetCount(TwainParamId::Exposure), 0) << "typing alone sets nothing";
    SetFocus(GetDlgItem(dialog, 1029)); // tabbing away
    ASSERT_EQ(SetCount(TwainParamId::Exposure), 1);
    EXPECT_EQ(Calls().back().value, 300);
    // A mouse move also applies edits that differ from the kept values. The 300 was kept when the
    // focus left, so there is nothing left to send.
    MoveMouse(dialog);
    EXPECT_EQ(Calls().size(), 1u) << "moving the mouse afterwards calls nothing more";

    // The overall gain's edit applies its value like every other.
    SetDlgItemTextW(dialog, 1029, L"40");
    // Edit 1029 has held the focus since the tab step above, so going back to 1003 is what makes
    // it lose the focus and apply 40.
    SetFocus(GetDlgItem(dialog, 1003));
    ASSERT_EQ(SetCount(TwainParamId::OverallGain), 1);
    EXPECT_EQ(Calls().back().value, 40);
}

TEST_F(SourceDialog, ATypedValueReachesTheCameraWhenTheMouseMoves)
{
    HWND dialog = Show();
    ASSERT_NE(dialog, nullptr);
    // No focus change takes part here, so the mouse move alone has to find that the text differs
    // from the kept value. After 777 is sent it becomes the kept value, and the second move sends
    // nothing.
    SetDlgItemTextW(dialog, 1012, L"777"); // red gain
    MoveMouse(dialog);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].id, TwainParamId::RedGain);
    EXPECT_EQ(Calls()[0].value, 777);
    MoveMouse(dialog);
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(SourceDialog, ASpinStepReachesTheCameraThroughThePostedUpdate)
{
    HWND dialog = Show();
    ASSERT_NE(dialog, nullptr);
    // The key goes to the up-down control itself. The dialog answers the step with a posted
    // message, so the log stays empty until the queue is pumped. The default exposure of 100 then
    // arrives as 101.
    SendDlgItemMessageW(dialog, 1004, WM_KEYDOWN, VK_UP, 0);
    EXPECT_TRUE(Calls().empty()) << "the step is read after the control moved";
    testsupport::PumpPendingMessages();
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].id, TwainParamId::Exposure);
    EXPECT_EQ(Calls()[0].value, 101);
}

TEST_F(SourceDialog, TheResolutionSnapsBackWhileTheExposureRunsByItself)
{
    HWND dialog = Show();
    ASSERT_NE(dialog, nullptr);
    // Position 0 is already selected, so this checks that a notification without a real change
    // does not reach the adapter.
    Choose(dialog, 1021, 0);
    EXPECT_TRUE(Calls().empty()) << "the same resolution again";
    Choose(dialog, 1021, 2);
    ASSERT_EQ(SetCount(TwainParamId::ResolutionIndex), 1);
    EXPECT_EQ(Calls().back().value, 2);

    // BM_CLICK toggles the check box and notifies the dialog as a real click does, which sets
    // continuous auto exposure to 1. From here on the dialog refuses resolution and subsampling
    // changes.
    SendDlgItemMessageW(dialog, 1087, BM_CLICK, 0, 0);
    ASSERT_EQ(SetCount(TwainParamId::ContinuousAutoExposure), 1);
    EXPECT_EQ(Calls().back().value, 1);
    Choose(dialog, 1021, 3);
    EXPECT_EQ(SetCount(TwainParamId::ResolutionIndex), 1);
    // The combo returns to the last accepted position, 2, not to the position 0 it had at the
    // start.
    EXPECT_EQ(SendDlgItemMessageW(dialog, 1021, CB_GETCURSEL, 0, 0), 2) << "snapped back";
    Choose(dialog, 1085, 1);
    EXPECT_EQ(SetCount(TwainParamId::Subsampling), 0);
    EXPECT_EQ(SendDlgItemMessageW(dialog, 1085, CB_GETCURSEL, 0, 0), 0);

    // The adapter switches it off; changes go through again.
    SendMessageW(dialog, kParamUpdate, 23, 0);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1087), static_cast<UINT>(BST_UNCHECKED));
    Choose(dialog, 1021, 3);
    EXPECT_EQ(SetCount(TwainParamId::ResolutionIndex), 2);
}

TEST_F(SourceDialog, CaptureOffersOneFrameOnce)
{
    HWND dialog = Show();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(ProbeState(), 5);
    // Drops whatever arrived while the source was opened and enabled, so the sizes and indexes
    // below count from the first press.
    ClearNotifications();
    PressCapture();
    ASSERT_EQ(Notifications().size(), 1u);
    EXPECT_EQ(Notifications()[0].msg, MSG_XFERREADY);
    TW_PENDINGXFERS pending{};
    ASSERT_EQ(Call(DAT_PENDINGXFERS, MSG_GET, &pending), TWRC_SUCCESS);
    EXPECT_EQ(pending.Count, 1);
    EXPECT_EQ(ProbeState(), 6);
    PressCapture();
    EXPECT_EQ(Notifications().size(), 1u) << "no second offer while one is pending";
    // Takes the picture but does not end the transfer, so the source stays in state 7 for the next
    // press and for the cancel below.
    TransferNative();
    PressCapture();
    EXPECT_EQ(Notifications().size(), 1u) << "nor while a picture is transferred";
    EXPECT_EQ(ProbeState(), 7);

    SendDlgItemMessageW(dialog, IDCANCEL, BM_CLICK, 0, 0);
    // The list was not cleared again, so the close request is the second entry, after the one
    // MSG_XFERREADY.
    ASSERT_EQ(Notifications().size(), 2u);
    EXPECT_EQ(Notifications()[1].msg, MSG_CLOSEDSREQ);
}

TEST_F(SourceDialog, AdapterReportsUpdateTheirOwnControls)
{
    HWND dialog = Show();
    ASSERT_NE(dialog, nullptr);
    // The low word is the value and the high word the maximum: 6000 * 65536 + 345 = 393216345.
    // Parameter 2 belongs to edit 1009 and its up-down 1010.
    SendMessageW(dialog, kParamUpdate, 2, (6000 << 16) | 345);
    EXPECT_EQ(Text(dialog, 1009), L"345");
    EXPECT_EQ(Range(dialog, 1010), std::make_pair(0, 6000));
    // The move would send any edit that differs from its kept value. A report must therefore
    // update both the text and the kept value, or the camera's own value would be sent back to it.
    MoveMouse(dialog);
    EXPECT_TRUE(Calls().empty()) << "the reported value is the kept one";

    std::vector<LONG> before;
    // The up-downs other than 1107, which the next report addresses. Their positions are compared
    // before and after, so a report that lands on the wrong control shows up.
    for (int upDown : {1004, 1007, 1010, 1013, 1016, 1019, 1094, 1105, 1106, 1030}) {
        before.push_back(Position(dialog, upDown));
    }
    SendMessageW(dialog, kParamUpdate, 33, (900 << 16) | 77);
    EXPECT_EQ(Position(dialog, 1107), 77);
    EXPECT_EQ(Range(dialog, 1107), std::make_pair(0, 900));
    std::vector<LONG> after;
    for (int upDown : {1004, 1007, 1010, 1013, 1016, 1019, 1094, 1105, 1106, 1030}) {
        after.push_back(Position(dialog, upDown));
    }
    EXPECT_EQ(after, before) << "only the AD control changes";
    MoveMouse(dialog);
    EXPECT_TRUE(Calls().empty());

    // Reports for check boxes and combos carry a plain value without a maximum: 1 checks the box,
    // and 2 is the combo position to select.
    SendMessageW(dialog, kParamUpdate, 25, 1);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1092), static_cast<UINT>(BST_CHECKED));
    SendMessageW(dialog, kParamUpdate, 12, 2);
    EXPECT_EQ(SendDlgItemMessageW(dialog, 1028, CB_GETCURSEL, 0, 0), 2);
}

// One camera model for the parameterised test. The name becomes part of the test's name, so it has
// to be unique and made of letters, digits or underscores.
struct ModelCase {
    const char* name;
    LONG micro;
};

// googletest prints parameters with this operator, so a failure shows the model's name instead of
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ModelCase& c)
{
    return out << c.name;
}

class MicroModels : public SourceDialog, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(MicroModels, ShowTheirOwnLabelsAndControls)
{
    // Exactly 1 selects the micro layout. The case with the value 3 guards against a check for any
    // nonzero value.
    const bool micro = GetParam().micro == 1;
    // Has to be set before Show, because the layout is decided when the dialog comes up. The
    // source is already open by then, so setting it after SetUp is early enough.
    Fake().params[35] = GetParam().micro;
    HWND dialog = Show();
    ASSERT_NE(dialog, nullptr);
    for (int label : {1033, 1034, 1109}) {
        EXPECT_EQ(Visible(dialog, label), micro) << label;
    }
    for (int control : {1020, 1017, 1108, 1104}) {
        EXPECT_EQ(Visible(dialog, control), !micro) << control;
    }
    // These controls are disabled on a micro model, while the group above is hidden, so the
    // enabled state is checked here and not the visibility.
    for (int control : {1009, 1010, 1032}) {
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, control)) != FALSE, !micro) << control;
    }
    // The texts are expected for every model, since a hidden label still keeps its text.
    EXPECT_EQ(Text(dialog, 1033), L"饱和度");
    EXPECT_EQ(Text(dialog, 1034), L"HDR");
    EXPECT_EQ(Text(dialog, 1109), L"目标亮度");
}

INSTANTIATE_TEST_SUITE_P(Models, MicroModels,
                         ::testing::Values(ModelCase{"Micro", 1}, ModelCase{"Other", 0},
                                           ModelCase{"OtherValue", 3}),
                         [](const ::testing::TestParamInfo<ModelCase>& param) {
                             // The returned name ends the full test name, as in
                             // Models/MicroModels.ShowTheirOwnLabelsAndControls/Micro.
                             return std::string(param.param.name);
                         });

TEST_F(SourceDialog, DisablingEndsTheConnectionAndEnablingOpensANewOne)
{
    ASSERT_NE(Show(), nullptr);
    TW_USERINTERFACE ui{0, 0, AppWindow()};
    ASSERT_EQ(Call(DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
    EXPECT_EQ(Dialog(), nullptr);
    // The order matters: the preview stops before the adapter that draws it is released.
    EXPECT_EQ(Fake().calls,
              (std::vector<std::string>{"StartPreview 0 0 640 480", "StopPreview", "Release"}));
    EXPECT_EQ(ProbeState(), 4);
    ASSERT_NE(Show(), nullptr);
    // The first adapter was released on disabling, so the second enabling has to make another one,
    // although the source itself stayed open in state 4.
    EXPECT_EQ(Fake().made, 2);
    EXPECT_EQ(ProbeState(), 5);
    EXPECT_EQ(Fake().calls.back(), "StartPreview 0 0 640 480");
}

TEST_F(SourceDialog, ClosingWithTheDialogUpEndsTheDialogFirst)
{
    ASSERT_NE(Show(), nullptr);
    // Closes straight from the enabled state, without MSG_DISABLEDS, so the source has to do the
    // disabling steps itself. CloseSource also clears the open flag, which keeps TearDown from
    // closing a second time.
    CloseSource();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Fake().calls,
              (std::vector<std::string>{"StartPreview 0 0 640 480", "StopPreview", "Release"}));
    EXPECT_EQ(Fake().released, Fake().made);
}

TEST_F(SourceDialog, ProcessEventTakesOnlyTheDialogsMessages)
{
    HWND dialog = Show();
    ASSERT_NE(dialog, nullptr);
    MSG own{GetDlgItem(dialog, 1003), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    // The nonzero start value tells a written MSG_NULL, which is 0, from a field that was left
    // alone.
    TW_EVENT event{&own, 0x1234};
    EXPECT_EQ(Call(DAT_EVENT, MSG_PROCESSEVENT, &event), TWRC_DSEVENT);
    EXPECT_EQ(event.TWMessage, MSG_NULL);
    MSG other{AppWindow(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    event = {&other, 0x1234};
    EXPECT_EQ(Call(DAT_EVENT, MSG_PROCESSEVENT, &event), TWRC_NOTDSEVENT);
    EXPECT_EQ(event.TWMessage, 0x1234) << "left as it was";
    // An event without a message must be turned down without reading through the null pointer.
    event = {nullptr, 0x1234};
    EXPECT_EQ(Call(DAT_EVENT, MSG_PROCESSEVENT, &event), TWRC_NOTDSEVENT);
}

// --- Through the dialog hook ------------------------------------------------------------------

class SourceMessages : public SourceFixture {};

TEST_F(SourceMessages, ACameraThatDoesNotOpenIsReportedAndReleased)
{
    struct Case {
        const char* name;
        bool refusesToMake;
        bool hasResolutions;
    } cases[] = {{"no adapter", true, true}, {"no resolution list", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the box of the previous round, so that exactly one shown dialog can be expected
        // each time. The strict setting and the answer are then given again, before OpenSource,
        // since the box appears during that call.
        platform::user::ResetDialogHook();
        platform::user::SetStrictDialogs(true);
        platform::user::AnswerMessageBox(platform::user::ChooseButton(IDOK));
        Fake().refusesToMake = c.refusesToMake;
        Fake().hasResolutions = c.hasResolutions;
        EXPECT_EQ(OpenSource(), TWRC_FAILURE);
        // The source did not open, so the condition code is asked from the manager.
        EXPECT_EQ(ManagerStatus(), TWCC_SEQERROR);
        const auto shown = platform::user::ShownDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, platform::user::ShownKind::MessageBox);
        EXPECT_EQ(shown[0].text, L"Can't Open Device!");
        EXPECT_EQ(shown[0].caption, L"Error");
        // Both counters run on across the two rounds, so the check compares them with each other
        // and not with a fixed number.
        EXPECT_EQ(Fake().released, Fake().made) << "a made adapter is released again";
    }
}

TEST_F(SourceMessages, AMissingAdapterLibraryIsNamed)
{
    // The source alone in a folder, called directly.
    testsupport::TempDir folder;
    const std::filesystem::path copy = folder.Path() / "Pixtwain.ds";
    std::filesystem::copy_file(
        platform::core::WideToUtf8(platform::core::ProgramFolder() + L"twain_32/Pixtwain.ds"),
        copy);
    // Loaded by its full path so that this copy runs and looks for its adapter library in the
    // temporary folder. The folder object outlives the FreeLibrary at the end, so the file is no
    // longer loaded when the folder goes.
    HMODULE source = LoadLibraryW(platform::core::Utf8ToWide(copy.string()).c_str());
    ASSERT_NE(source, nullptr);
    auto entry = reinterpret_cast<DSENTRYPROC>(GetProcAddress(source, "DS_Entry"));
    ASSERT_NE(entry, nullptr);
    platform::user::AnswerMessageBox(platform::user::ChooseButton(IDOK));
    TW_IDENTITY application{};
    // The test stands in for the source manager here, so it has to give both identities their ids
    // itself.
    application.Id = 7;
    TW_IDENTITY identity{};
    identity.Id = 8;
    EXPECT_EQ(entry(&application, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &identity), TWRC_FAILURE);
    TW_STATUS status{};
    EXPECT_EQ(entry(&application, DG_CONTROL, DAT_STATUS, MSG_GET, &status), TWRC_SUCCESS);
    EXPECT_EQ(status.ConditionCode, TWCC_SEQERROR);
    const auto shown = platform::user::ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"Can't run");
    EXPECT_EQ(shown[0].text, platform::core::Utf8ToWide((folder.Path() / "Pixtwain.DLL").string() +
                                                        ",Can't find or relative dll file"));
    FreeLibrary(source);
}

TEST_F(SourceMessages, TheSaveFileDialogNamesAFileWithoutSettingTheTarget)
{
    ASSERT_EQ(OpenSource(), TWRC_SUCCESS);
    testsupport::TempDir folder;
    const std::string chosen = (folder.Path() / "chosen.BMP").string();
    // Registered before the call, because the source shows the dialog while it handles MSG_GET and
    // waits for the answer.
    platform::user::AnswerCommonDialog(
        platform::user::ShownKind::SaveFile,
        [&](const platform::user::ShownDialog&) {
            platform::user::CommonDialogResult result;
            result.files = {platform::core::Utf8ToWide(chosen)};
            return result;
        },
        1);
    TW_SETUPFILEXFER setup{};
    // Starts as another format, so that TWFF_BMP afterwards proves the source wrote the field.
    setup.Format = TWFF_TIFF;
    ASSERT_EQ(Call(DAT_SETUPFILEXFER, MSG_GET, &setup), TWRC_SUCCESS);
    EXPECT_STREQ(setup.FileName, chosen.c_str());
    EXPECT_EQ(setup.Format, TWFF_BMP);
    const auto shown = platform::user::ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, platform::user::ShownKind::SaveFile);
    EXPECT_EQ(shown[0].caption, L"Save Image File");
    EXPECT_EQ(shown[0].filter, L"Image Files|*.BMP|All Files|*.*");
    // Masks out the four flags of interest, so further flags do not fail the test, but each of the
    // four has to be set.
    EXPECT_EQ(shown[0].flags & (OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                                OFN_NOREADONLYRETURN),
              static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                                 OFN_NOREADONLYRETURN));

    // Cancelled: a failure that leaves the condition code alone.
    platform::user::AnswerCommonDialog(platform::user::ShownKind::SaveFile,
                                       [](const platform::user::ShownDialog&) {
                                           return platform::user::CommonDialogResult::Cancel();
                                       });
    EXPECT_EQ(Call(DAT_SETUPFILEXFER, MSG_GETCURRENT, &setup), TWRC_FAILURE);
    EXPECT_EQ(SourceStatus(), TWCC_SUCCESS);
    // The chosen name did not become the target.
    ASSERT_EQ(Enable(false), TWRC_SUCCESS);
    // MSG_SET was not sent in this test, so the failed transfer and the absent file together show
    // that asking for a name stores nothing.
    EXPECT_EQ(Call(DAT_IMAGEFILEXFER, MSG_GET, nullptr, DG_IMAGE), TWRC_FAILURE);
    EXPECT_FALSE(std::filesystem::exists(chosen));
}

} // namespace
} // namespace twainsource::test
