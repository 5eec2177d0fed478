// The states of the data source through the source manager: each case starts the source in a
// state, sends one triplet and checks the return code, the condition code and the state after
// it, as the source's own answers show it.
#include "SourceFixture.h"

#include "testsupport/MessagePump.h"
#include "testsupport/TempDir.h"

#include "win32/commctrl.h"
#include "win32/dialog.h"
#include "win32/message.h"

#include <cstring>
#include <ostream>
#include <string>

namespace twainsource::test {
namespace {

// What the triplet carries.
enum class Payload {
    Pending,
    // Hands over the same record as HideUI; the test sets the record's ShowUI flag for this value
    // alone. The disable rows use it too.
    ShowUI,
    HideUI,
    Identity,
    Native,
    Memory,
    // Leaves the data pointer null just as Null does. The separate name tells a transfer that has
    // no record from a call that is malformed for lack of one.
    File,
    ImageInfo,
    SetupMem,
    Palette,
    Group,
    Null,
};

// How the fake adapter behaves for the case.
enum class Fault {
    None,
    // Switched on only after the start state is reached, so the triplet is the first call to meet
    // it.
    NoFrame,   // the grab finds no frame
    // 60000 x 60000 is 3,600,000,000 pixels, so even one byte for each is more than a signed
    // 32-bit size can hold.
    HugeFrame, // a picture too large for any block
    NamedFile, // a file name is set before the triplet
};

// One row of the table: where to start, what to send, what to expect. The order of the fields
// matters, as the rows are filled in by position.
struct StateCase {
    const char* name;
    int state;
    TW_UINT32 dg;
    TW_UINT16 dat;
    TW_UINT16 msg;
    Payload payload;
    TW_UINT16 rc;
    // Read with a status call after the triplet. Not compared when newState is 3, because a closed
    // source cannot be asked.
    TW_UINT16 cc;
    int newState;
    // Last, with a default, so that rows for a working camera can leave it out.
    Fault fault = Fault::None;
};

// googletest prints a failing parameter through this operator; without it the report would show
// the bytes of the struct. It must stay in the namespace of StateCase to be found.
std::ostream& operator<<(std::ostream& out, const StateCase& c)
{
    return out << c.name;
}

constexpr TW_UINT32 C = DG_CONTROL;
constexpr TW_UINT32 I = DG_IMAGE;

// Each row runs as a test of its own with a fresh fixture, so the order carries no state over. For
// example CloseFromSix enables without the dialog to reach state 6, closes through the manager,
// expects TWRC_SUCCESS and then finds state 3.
const StateCase kCases[] = {
    // Opening and closing.
    {"OpenFromThree", 3, C, DAT_IDENTITY, MSG_OPENDS, Payload::Identity, TWRC_SUCCESS, TWCC_SUCCESS,
     4},
    {"OpenTwiceIsASequenceError", 4, C, DAT_IDENTITY, MSG_OPENDS, Payload::Identity, TWRC_FAILURE,
     TWCC_SEQERROR, 4},
    {"CloseFromFour", 4, C, DAT_IDENTITY, MSG_CLOSEDS, Payload::Identity, TWRC_SUCCESS,
     TWCC_SUCCESS, 3},
    {"CloseFromFiveEndsTheDialog", 5, C, DAT_IDENTITY, MSG_CLOSEDS, Payload::Identity, TWRC_SUCCESS,
     TWCC_SUCCESS, 3},
    {"CloseFromSix", 6, C, DAT_IDENTITY, MSG_CLOSEDS, Payload::Identity, TWRC_SUCCESS, TWCC_SUCCESS,
     3},
    {"CloseFromSeven", 7, C, DAT_IDENTITY, MSG_CLOSEDS, Payload::Identity, TWRC_SUCCESS,
     TWCC_SUCCESS, 3},
    {"IdentityGetFirstIsOtherMessage", 4, C, DAT_IDENTITY, MSG_GETFIRST, Payload::Identity,
     TWRC_FAILURE, TWCC_BADPROTOCOL, 4},
    // The user interface.
    {"EnableWithDialog", 4, C, DAT_USERINTERFACE, MSG_ENABLEDS, Payload::ShowUI, TWRC_SUCCESS,
     TWCC_SUCCESS, 5},
    {"EnableWithoutDialogOffersAFrame", 4, C, DAT_USERINTERFACE, MSG_ENABLEDS, Payload::HideUI,
     TWRC_SUCCESS, TWCC_SUCCESS, 6},
    {"EnableTwice", 5, C, DAT_USERINTERFACE, MSG_ENABLEDS, Payload::ShowUI, TWRC_FAILURE,
     TWCC_SEQERROR, 5},
    {"EnableUiOnlyIsOtherMessage", 4, C, DAT_USERINTERFACE, MSG_ENABLEDSUIONLY, Payload::ShowUI,
     TWRC_FAILURE, TWCC_BADPROTOCOL, 4},
    {"DisableWhileOpen", 4, C, DAT_USERINTERFACE, MSG_DISABLEDS, Payload::ShowUI, TWRC_FAILURE,
     TWCC_SEQERROR, 4},
    {"DisableFromFive", 5, C, DAT_USERINTERFACE, MSG_DISABLEDS, Payload::ShowUI, TWRC_SUCCESS,
     TWCC_SUCCESS, 4},
    {"DisableFromSix", 6, C, DAT_USERINTERFACE, MSG_DISABLEDS, Payload::ShowUI, TWRC_SUCCESS,
     TWCC_SUCCESS, 4},
    {"DisableFromSeven", 7, C, DAT_USERINTERFACE, MSG_DISABLEDS, Payload::ShowUI, TWRC_SUCCESS,
     TWCC_SUCCESS, 4},
    // Pending transfers.
    {"PendingGetWhileOpen", 4, C, DAT_PENDINGXFERS, MSG_GET, Payload::Pending, TWRC_SUCCESS,
     TWCC_SUCCESS, 4},
    {"EndXferWhileOpen", 4, C, DAT_PENDINGXFERS, MSG_ENDXFER, Payload::Pending, TWRC_FAILURE,
     TWCC_SEQERROR, 4},
    {"EndXferInFiveCountsDownAndFails", 5, C, DAT_PENDINGXFERS, MSG_ENDXFER, Payload::Pending,
     TWRC_FAILURE, TWCC_SEQERROR, 5},
    {"EndXferInSixCountsDownAndFails", 6, C, DAT_PENDINGXFERS, MSG_ENDXFER, Payload::Pending,
     TWRC_FAILURE, TWCC_SEQERROR, 6},
    {"EndXferAfterTheLastFrame", 7, C, DAT_PENDINGXFERS, MSG_ENDXFER, Payload::Pending,
     TWRC_SUCCESS, TWCC_SUCCESS, 5},
    {"ResetInFive", 5, C, DAT_PENDINGXFERS, MSG_RESET, Payload::Pending, TWRC_FAILURE,
     TWCC_SEQERROR, 5},
    {"ResetInSix", 6, C, DAT_PENDINGXFERS, MSG_RESET, Payload::Pending, TWRC_SUCCESS, TWCC_SUCCESS,
     5},
    {"ResetInSeven", 7, C, DAT_PENDINGXFERS, MSG_RESET, Payload::Pending, TWRC_SUCCESS,
     TWCC_SUCCESS, 5},
    {"PendingGetFirstIsOtherMessage", 6, C, DAT_PENDINGXFERS, MSG_GETFIRST, Payload::Pending,
     TWRC_FAILURE, TWCC_BADPROTOCOL, 6},
    // Transfers.
    {"NativeInSix", 6, I, DAT_IMAGENATIVEXFER, MSG_GET, Payload::Native, TWRC_XFERDONE,
     TWCC_SUCCESS, 7},
    {"NativeInFive", 5, I, DAT_IMAGENATIVEXFER, MSG_GET, Payload::Native, TWRC_FAILURE,
     TWCC_SEQERROR, 5},
    {"NativeInSeven", 7, I, DAT_IMAGENATIVEXFER, MSG_GET, Payload::Native, TWRC_FAILURE,
     TWCC_SEQERROR, 7},
    {"NativeWithoutFrame", 6, I, DAT_IMAGENATIVEXFER, MSG_GET, Payload::Native, TWRC_FAILURE,
     TWCC_OPERATIONERROR, 6, Fault::NoFrame},
    {"NativeWithoutMemory", 6, I, DAT_IMAGENATIVEXFER, MSG_GET, Payload::Native, TWRC_FAILURE,
     TWCC_LOWMEMORY, 6, Fault::HugeFrame},
    {"MemoryInSix", 6, I, DAT_IMAGEMEMXFER, MSG_GET, Payload::Memory, TWRC_XFERDONE, TWCC_SUCCESS,
     7},
    {"MemoryOutsideSixIsBadProtocol", 4, I, DAT_IMAGEMEMXFER, MSG_GET, Payload::Memory,
     TWRC_FAILURE, TWCC_BADPROTOCOL, 4},
    {"MemoryInSevenIsBadProtocol", 7, I, DAT_IMAGEMEMXFER, MSG_GET, Payload::Memory, TWRC_FAILURE,
     TWCC_BADPROTOCOL, 7},
    {"MemoryWithoutFrame", 6, I, DAT_IMAGEMEMXFER, MSG_GET, Payload::Memory, TWRC_FAILURE,
     TWCC_OPERATIONERROR, 6, Fault::NoFrame},
    {"FileBeforeAnyName", 6, I, DAT_IMAGEFILEXFER, MSG_GET, Payload::File, TWRC_FAILURE,
     TWCC_OPERATIONERROR, 6},
    {"FileInSix", 6, I, DAT_IMAGEFILEXFER, MSG_GET, Payload::File, TWRC_XFERDONE, TWCC_SUCCESS, 7,
     Fault::NamedFile},
    {"FileWhileOpen", 4, I, DAT_IMAGEFILEXFER, MSG_GET, Payload::File, TWRC_FAILURE, TWCC_SEQERROR,
     4, Fault::NamedFile},
    {"FileWithoutFrame", 6, I, DAT_IMAGEFILEXFER, MSG_GET, Payload::File, TWRC_FAILURE,
     TWCC_OPERATIONERROR, 6, Fault::NoFrame},
    // Records.
    {"ImageInfoInSix", 6, I, DAT_IMAGEINFO, MSG_GET, Payload::ImageInfo, TWRC_SUCCESS, TWCC_SUCCESS,
     6},
    {"ImageInfoWhileOpen", 4, I, DAT_IMAGEINFO, MSG_GET, Payload::ImageInfo, TWRC_FAILURE,
     TWCC_SEQERROR, 4},
    {"SetupMemWhileOpen", 4, C, DAT_SETUPMEMXFER, MSG_GET, Payload::SetupMem, TWRC_SUCCESS,
     TWCC_SUCCESS, 4},
    {"SetupMemInSeven", 7, C, DAT_SETUPMEMXFER, MSG_GET, Payload::SetupMem, TWRC_FAILURE,
     TWCC_SEQERROR, 7},
    {"PaletteWhileOpen", 4, I, DAT_PALETTE8, MSG_GET, Payload::Palette, TWRC_SUCCESS, TWCC_SUCCESS,
     4},
    {"XferGroupSetHasNoEffect", 5, C, DAT_XFERGROUP, MSG_SET, Payload::Group, TWRC_SUCCESS,
     TWCC_SUCCESS, 5},
    // Malformed calls.
    {"NullDataIsABadValue", 6, C, DAT_PENDINGXFERS, MSG_GET, Payload::Null, TWRC_FAILURE,
     TWCC_BADVALUE, 6},
    {"NullImageDataIsABadValue", 6, I, DAT_IMAGENATIVEXFER, MSG_GET, Payload::Null, TWRC_FAILURE,
     TWCC_BADVALUE, 6},
    {"UnknownPairIsBadProtocol", 4, I, DAT_CIECOLOR, MSG_GET, Payload::ImageInfo, TWRC_FAILURE,
     TWCC_BADPROTOCOL, 4},
};

// Takes the parameter from WithParamInterface and not from TestWithParam, because SourceFixture
// already derives from testing::Test and a second copy of that base would make the class
// ambiguous.
class SourceStates : public SourceFixture, public ::testing::WithParamInterface<StateCase> {
protected:
    // Opens the source (naming a file target first when asked) and takes it into state.
    void StartIn(int state, const std::string& fileName)
    {
        // Comes before the check for state 3, so in that state the manager is open and only the
        // source is closed.
        OpenManager();
        if (state == 3) {
            return;
        }
        ASSERT_EQ(OpenSource(), TWRC_SUCCESS);
        if (!fileName.empty()) {
            // The target is set while the source is in state 4, before it is enabled. The record
            // starts zeroed and the copy stops one byte short, so the name is terminated even when
            // it is cut off.
            TW_SETUPFILEXFER target{};
            std::strncpy(target.FileName, fileName.c_str(), sizeof target.FileName - 1);
            ASSERT_EQ(Call(DAT_SETUPFILEXFER, MSG_SET, &target), TWRC_SUCCESS);
        }
        // With the dialog shown the source waits in state 5 for the capture button. Without it a
        // frame is offered at once, which gives state 6; state 7 takes the same way and one step
        // more. State 4 needs neither.
        if (state == 5) {
            ASSERT_EQ(Enable(true), TWRC_SUCCESS);
        } else if (state >= 6) {
            ASSERT_EQ(Enable(false), TWRC_SUCCESS);
        }
        // A finished transfer that has not been ended yet is state 7, so ENDXFER must not be sent
        // here.
        if (state == 7) {
            TransferNative();
        }
        // Checks the start by the source's own answers, so that a wrong start is reported here and
        // not only as a wrong result of the triplet.
        ASSERT_EQ(ProbeState(), state);
    }

    testsupport::TempDir m_folder;
};

TEST_P(SourceStates, TripletMovesTheSourceAsTheProtocolSays)
{
    const StateCase& c = GetParam();
    StartIn(c.state, c.fault == Fault::NamedFile ? (m_folder.Path() / "picture.bmp").string() : "");
    // The faults are set after StartIn, so the calls that lead to the start state run with a
    // working camera.
    Fake().givesFrames = c.fault != Fault::NoFrame;
    if (c.fault == Fault::HugeFrame) {
        Fake().width = Fake().height = 60000;
    }

    TW_PENDINGXFERS pending{0xBEEF, 0};
    // The window given here becomes the owner of the source's dialog, which is how Dialog() can
    // find it.
    TW_USERINTERFACE ui{static_cast<TW_BOOL>(c.payload == Payload::ShowUI), 0, AppWindow()};
    // A copy, because the fixture gives its identity out as const while the triplet takes a
    // pointer to a record it may write. strncpy fills the rest of the count with zeros, so nothing
    // of a longer old name is left behind the new one.
    TW_IDENTITY identity = SourceIdentity();
    std::strncpy(identity.ProductName, "PIXTWAIN", sizeof identity.ProductName - 1);
    TW_HANDLE picture = nullptr;
    // 4 << 20 is 4,194,304 bytes. The default picture takes 640 * 3 * 480 = 921,600, so
    // MemoryInSix succeeds without the block having to grow.
    HGLOBAL block = GlobalAlloc(GHND, 4 << 20);
    TW_IMAGEMEMXFER memory{};
    // TWMF_POINTER asks for an address, so the block is locked here and stays locked until the end
    // of the test.
    memory.Memory = {TWMF_APPOWNS | TWMF_POINTER, 4 << 20, GlobalLock(block)};
    TW_IMAGEINFO info{};
    TW_SETUPMEMXFER setup{};
    TW_PALETTE8 palette{};
    TW_UINT32 group = 0;
    TW_MEMREF data = nullptr;
    // A payload added to the enum without a case here would leave data null, and its rows would
    // send a malformed call.
    switch (c.payload) {
    case Payload::Pending:
        data = &pending;
        break;
    case Payload::ShowUI:
    case Payload::HideUI:
        data = &ui;
        break;
    case Payload::Identity:
        data = &identity;
        break;
    case Payload::Native:
        data = &picture;
        break;
    case Payload::Memory:
        data = &memory;
        break;
    case Payload::ImageInfo:
        data = &info;
        break;
    case Payload::SetupMem:
        data = &setup;
        break;
    case Payload::Palette:
        data = &palette;
        break;
    case Payload::Group:
        data = &group;
        break;
    case Payload::File: // the file transfer carries no record
    case Payload::Null:
        break;
    }
    TW_UINT16 rc = 0;
    // From state 3 the source is opened by the fixture's own OpenSource, the call StartIn uses for
    // the other states, and not with the identity built above.
    if (c.state == 3 && c.msg == MSG_OPENDS) {
        rc = OpenSource();
    } else if (c.dat == DAT_IDENTITY && (c.msg == MSG_OPENDS || c.msg == MSG_CLOSEDS)) {
        rc = CallManager(c.dat, c.msg, &identity);
    } else {
        rc = Call(c.dat, c.msg, data, c.dg);
    }
    EXPECT_EQ(rc, c.rc);
    // Only the HugeFrame row has changed the size; it is put back before any further question is
    // asked.
    Fake().width = 640; // the probes read the picture size
    Fake().height = 480;
    if (c.newState == 3) {
        EXPECT_EQ(ProbeState(), 3);
    } else {
        // The condition code is read before the state is probed: reading it clears it, and the
        // probe makes calls of its own that could replace it.
        EXPECT_EQ(SourceStatus(), c.cc);
        EXPECT_EQ(ProbeState(), c.newState);
    }
    // A native picture belongs to the application once it is handed over. The handle stays null in
    // the rows where no picture comes, and there is nothing to free.
    if (picture != nullptr) {
        GlobalFree(picture);
    }
    GlobalUnlock(block);
    GlobalFree(block);
}

INSTANTIATE_TEST_SUITE_P(Table, SourceStates, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StateCase>& param) {
                             // googletest builds the full test name from this, so each name in the
                             // table must be unique and made of letters and digits only.
                             return std::string(param.param.name);
                         });

// Rules that take several calls to show. Every test starts in state 4 with the source open.
class SourceRules : public SourceFixture {
protected:
    void SetUp() override
    {
        // The base must run first, since OpenSource works with what it sets up. A fatal failure in
        // SetUp keeps the test body from running.
        SourceFixture::SetUp();
        ASSERT_EQ(OpenSource(), TWRC_SUCCESS);
    }
    TW_UINT16 EndXfer(TW_UINT16* count)
    {
        // The count starts at a value none of the tests expect, so a source that leaves the record
        // untouched is noticed. It is passed on after a failure too, because a failing call in
        // state 6 still counts down.
        TW_PENDINGXFERS pending{0xBEEF, 0};
        const TW_UINT16 rc = Call(DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
        *count = pending.Count;
        return rc;
    }
};

TEST_F(SourceRules, WithoutTheDialogTheFrameIsOfferedBeforeEnableReturns)
{
    // Drops what came earlier, so the single notification counted below can only come from Enable.
    ClearNotifications();
    ASSERT_EQ(Enable(false), TWRC_SUCCESS);
    ASSERT_EQ(Notifications().size(), 1u);
    EXPECT_EQ(Notifications()[0].msg, MSG_XFERREADY);
    // The application's callback runs nested inside its own enable call, before that call has
    // returned a result.
    EXPECT_TRUE(Notifications()[0].duringCall);
    EXPECT_EQ(ProbeState(), 6);
    EXPECT_NE(Dialog(), nullptr) << "the hidden dialog runs the preview";
    EXPECT_FALSE(IsWindowVisible(Dialog()));
}

TEST_F(SourceRules, PendingFramesCountDownToTheDialogState)
{
    ASSERT_EQ(Enable(true), TWRC_SUCCESS);
    // Two frames for each press of the capture button (the hidden frame count).
    SendDlgItemMessageW(Dialog(), 1001, UDM_SETPOS32, 0, 2);
    // Setting the position from code sends no notification, so the one a user's click would cause
    // is sent by hand. Posted messages are then handled before the button is pressed.
    NMHDR spin{GetDlgItem(Dialog(), 1001), 1001, static_cast<UINT>(UDN_DELTAPOS)};
    SendMessageW(Dialog(), WM_NOTIFY, 1001, reinterpret_cast<LPARAM>(&spin));
    testsupport::PumpPendingMessages();
    PressCapture();
    TW_UINT16 count = 0;
    // The first press offers 2 frames. Ending one in state 6 fails but leaves 1; transferring that
    // one and ending it leaves 0, which is state 5.
    EXPECT_EQ(EndXfer(&count), TWRC_FAILURE) << "ending in state 6 fails";
    EXPECT_EQ(SourceStatus(), TWCC_SEQERROR);
    EXPECT_EQ(count, 1) << "yet counts down";
    EXPECT_EQ(ProbeState(), 6);
    TransferNative();
    EXPECT_EQ(EndXfer(&count), TWRC_SUCCESS);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ProbeState(), 5);

    // The second press offers 2 frames again. This time the first is transferred before it is
    // ended, so the call succeeds, leaves 1 and returns to state 6 and not 5.
    PressCapture();
    TransferNative();
    EXPECT_EQ(EndXfer(&count), TWRC_SUCCESS);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ProbeState(), 6) << "another frame is pending";
    TW_PENDINGXFERS pending{};
    // Asking for the count does not change it: it still reads 1, and the frame can be transferred
    // afterwards.
    EXPECT_EQ(Call(DAT_PENDINGXFERS, MSG_GET, &pending), TWRC_SUCCESS);
    EXPECT_EQ(pending.Count, 1);
    TransferNative();
    EXPECT_EQ(EndXfer(&count), TWRC_SUCCESS);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ProbeState(), 5);
}

TEST_F(SourceRules, ControlOperationsKeepTheLastConditionAndImageOperationsStartClean)
{
    TW_UINT16 count = 0;
    ASSERT_EQ(EndXfer(&count), TWRC_FAILURE); // in state 4
    TW_UINT32 group = 0;
    // Succeeds between the failure and the status call, so a source that reset its code on every
    // success would answer TWCC_SUCCESS below.
    ASSERT_EQ(Call(DAT_XFERGROUP, MSG_GET, &group), TWRC_SUCCESS);
    EXPECT_EQ(group, static_cast<TW_UINT32>(DG_IMAGE));
    EXPECT_EQ(SourceStatus(), TWCC_SEQERROR) << "a later control success keeps the code";
    EXPECT_EQ(SourceStatus(), TWCC_SUCCESS) << "reading clears it";

    ASSERT_EQ(EndXfer(&count), TWRC_FAILURE);
    TW_IMAGELAYOUT layout{};
    // The same order as above with an image operation in the middle: the failure before it is
    // forgotten, although nobody has read the code.
    ASSERT_EQ(Call(DAT_IMAGELAYOUT, MSG_GET, &layout, DG_IMAGE), TWRC_SUCCESS);
    EXPECT_EQ(SourceStatus(), TWCC_SUCCESS) << "an image operation starts clean";
    TW_IMAGEINFO info{};
    // Starting clean does not hide the operation's own failure: state 4 has no frame to describe,
    // so it sets a new code.
    ASSERT_EQ(Call(DAT_IMAGEINFO, MSG_GET, &info, DG_IMAGE), TWRC_FAILURE);
    EXPECT_EQ(SourceStatus(), TWCC_SEQERROR);
}

TEST_F(SourceRules, AnotherApplicationIsTurnedAwayUntouched)
{
    // In state 6 the owner's native transfer would succeed, so the refusal below depends on who is
    // calling.
    ASSERT_EQ(Enable(false), TWRC_SUCCESS);
    TW_UINT16 count = 0;
    ASSERT_EQ(EndXfer(&count), TWRC_FAILURE); // leaves TWCC_SEQERROR
    TW_IDENTITY other{};
    std::strncpy(other.ProductName, "Another application", sizeof other.ProductName - 1);
    HWND window = AppWindow();
    // The other application opens the manager in its own right, so its later calls are not refused
    // for want of that step.
    ASSERT_EQ(CallFrom(&other, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &window),
              TWRC_SUCCESS);
    TW_IDENTITY source = SourceIdentity();
    TW_HANDLE picture = nullptr;
    EXPECT_EQ(CallFrom(&other, &source, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &picture),
              TWRC_FAILURE);
    EXPECT_EQ(picture, nullptr);
    TW_STATUS status{};
    // Were this status call answered, it would read and clear the code that belongs to the first
    // application.
    EXPECT_EQ(CallFrom(&other, &source, DG_CONTROL, DAT_STATUS, MSG_GET, &status), TWRC_FAILURE);
    EXPECT_EQ(CallFrom(&other, nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &window),
              TWRC_SUCCESS);
    EXPECT_EQ(SourceStatus(), TWCC_SEQERROR) << "the code of the source's own application";
    EXPECT_EQ(ProbeState(), 6);
}

} // namespace
} // namespace twainsource::test
