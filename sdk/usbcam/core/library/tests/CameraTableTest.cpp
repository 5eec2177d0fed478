// The camera table through the exports: opening, looking up and closing several cameras, the
// full table, unknown handles, cameras without buffers, and a concurrent walker.
#include "LibraryFixture.h"

#include "CameraTable.h"

#include "device/DeviceHooks.h"

#include <atomic>
#include <functional>
#include <set>
#include <thread>

namespace pixlynx::library::test {
namespace {

SHORT PositionOf(HANDLE camera)
{
    // Starts at -1, which is no valid position, so a call that fails without writing shows up in
    // the caller's comparison too.
    SHORT position = -1;
    EXPECT_EQ(QM_GetDeviceID(camera, &position), 0);
    return position;
}

TEST_F(LibraryFixture, OpenedCamerasArePackedAndCloseMovesTheLastIntoTheGap)
{
    PlugMany(3);
    HANDLE a = Open(1);
    HANDLE b = Open(2);
    HANDLE c = Open(3);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    // Three distinct keys give a set of three; a shared key would make it smaller.
    EXPECT_EQ(std::set<HANDLE>({a, b, c}).size(), 3u);
    EXPECT_EQ(PositionOf(a), 1);
    EXPECT_EQ(PositionOf(b), 2);
    EXPECT_EQ(PositionOf(c), 3);

    // Closing the first of three leaves a gap at position 1. The last camera, c, moves into it,
    // and b stays at 2.
    Close(a);
    EXPECT_EQ(Cameras().Count(), 2);
    EXPECT_EQ(PositionOf(c), 1);
    EXPECT_EQ(PositionOf(b), 2);
    // The -1 must survive the call, which shows that a failed lookup does not write the output.
    SHORT position = -1;
    EXPECT_EQ(QM_GetDeviceID(a, &position), 1);
    EXPECT_EQ(position, -1);
    // A key that is already closed gets 1, whereas null counts as a successful close; neither
    // changes the number of open cameras.
    EXPECT_EQ(QM_Uninitialize(a), 1);
    EXPECT_EQ(QM_Uninitialize(nullptr), 0);
    EXPECT_EQ(Cameras().Count(), 2);
}

TEST_F(LibraryFixture, TwoCamerasOfOneModelGetTwoEntriesAndKeepTheirIndex)
{
    PlugMany(2);
    for (int index : {1, 2}) {
        CapInfo info = Vga();
        HANDLE camera = nullptr;
        // Passed by pointer to the open, which could change it; the check below wants the same
        // index back.
        int written = index;
        ASSERT_EQ(QM_Initialize(L"test", &written, &info, &camera), 0);
        EXPECT_EQ(written, index);
        Close(camera);
    }
}

TEST_F(LibraryFixture, HandleKeysAreNeverReusedAfterClose)
{
    Plug();
    std::set<HANDLE> seen;
    // The same camera is opened and closed four times, so a table that reused the freed place's
    // key would repeat one within these rounds.
    for (int round = 0; round < 4; ++round) {
        HANDLE camera = Open(1);
        ASSERT_NE(camera, nullptr);
        // Keys have to fit in 32 bits, even where a handle is wider.
        EXPECT_LE(reinterpret_cast<uintptr_t>(camera), 0xFFFFFFFFu);
        // insert reports false for a key that is already in the set, which is how a repeated one
        // is found.
        EXPECT_TRUE(seen.insert(camera).second) << "key reused in round " << round;
        Close(camera);
    }
}

TEST_F(LibraryFixture, TheNinthCameraIsRefusedWith19AndNotOpened)
{
    // One camera more than the table holds, so the ninth open fails for lack of a place and not
    // for lack of a camera.
    PlugMany(9);
    for (int index = 1; index <= 8; ++index) {
        ASSERT_NE(Open(index), nullptr) << index;
    }
    EXPECT_EQ(Cameras().Count(), 8);
    // The simulated cameras are counted from 0, so element 8 is the ninth. Its command count is
    // taken now to prove later that the refused opens never spoke to it.
    uint64_t blocksBefore = cameras[8]->Counters().commandBlocks;

    CapInfo info = Vga();
    int index = 9;
    // Starts as a non-null value, so the null expected below can only come from the call.
    HANDLE ninth = reinterpret_cast<HANDLE>(0x1234);
    EXPECT_EQ(QM_Initialize(L"test", &index, &info, &ninth), 19);
    EXPECT_EQ(ninth, nullptr);
    // The export that returns the handle directly meets the same full table and can only answer
    // null.
    EXPECT_EQ(QM_GetDeviceHandle(L"test", &index, &info), nullptr);
    EXPECT_EQ(Cameras().Count(), 8);
    EXPECT_EQ(cameras[8]->Counters().commandBlocks, blocksBefore);
}

TEST_F(LibraryFixture, AnIndexWithoutCameraGives3AndLeavesTheTableAlone)
{
    Plug();
    // A value no export returns here, so the 3 below must have been written by the open.
    int code = -100;
    EXPECT_EQ(Open(2, &code), nullptr);
    EXPECT_EQ(code, 3);
    CapInfo info = Vga();
    int index = 2;
    EXPECT_EQ(QM_GetDeviceHandle(L"test", &index, &info), nullptr);
    // Both refused opens must have given back the place they claimed, and neither may leave an
    // entry.
    EXPECT_EQ(Cameras().Count(), 0);
}

// Exports that take a handle, each called with the given handle.
struct HandleCall {
    // Printed when an expectation fails, since the loop below runs the same line for every export.
    const char* name;
    std::function<int(HANDLE)> call;
};

std::vector<HandleCall> HandleCalls()
{
    // Static because the lambdas capture nothing and run after this function has returned. The
    // pointers they pass are valid, so an answer of 1 cannot be blamed on a bad argument.
    static BYTE buffer[512];
    static CapInfo info;
    static int value;
    static WCHAR name[PIXLYNX_NAME_CHARS];
    static char version[8];
    static const WORD registers[1] = {0x1E};
    return {
        {"QM_GetFriendlyName", [](HANDLE h) { return QM_GetFriendlyName(h, name); }},
        {"QM_GetDeviceType", [](HANDLE h) { return QM_GetDeviceType(h, &value); }},
        {"QM_GetDeviceColorType", [](HANDLE h) { return QM_GetDeviceColorType(h, &value); }},
        {"QM_SetCameraIndex", [](HANDLE h) { return QM_SetCameraIndex(h, 2); }},
        {"QM_GetIsMoved", [](HANDLE h) { return QM_GetIsMoved(h, &value); }},
        {"QM_LiveStart", [](HANDLE h) { return QM_LiveStart(h, 0, 0); }},
        {"QM_StartView",
         [](HANDLE h) { return QM_StartView(h, L"v", 0, 0, 0, 640, 480, nullptr, 0); }},
        {"QM_StopView", [](HANDLE h) { return QM_StopView(h); }},
        {"QM_LiveStop", [](HANDLE h) { return QM_LiveStop(h); }},
        {"QM_SetBinZoom", [](HANDLE h) { return QM_SetBinZoom(h, 7); }},
        {"QM_GetRgbFrame", [](HANDLE h) { return QM_GetRgbFrame(h, nullptr, buffer, 1); }},
        {"QM_GetFrameFromAF", [](HANDLE h) { return QM_GetFrameFromAF(h, 0, buffer, 1); }},
        {"QM_SetCapInfo", [](HANDLE h) { return QM_SetCapInfo(h, &info); }},
        {"QM_GetCapInfo", [](HANDLE h) { return QM_GetCapInfo(h, &info); }},
        {"QM_SetGainR", [](HANDLE h) { return QM_SetGainR(h, 12); }},
        {"QM_SetIO", [](HANDLE h) { return QM_SetIO(h, 1); }},
        {"QM_GetSerialNumber", [](HANDLE h) { return QM_GetSerialNumber(h, buffer); }},
        {"QM_SetSerialNumber",
         [](HANDLE h) { return QM_SetSerialNumber(h, buffer, CBaseDevice::kSerialWriteGuard); }},
        {"QM_EEProm_Set", [](HANDLE h) { return QM_EEProm_Set(h, buffer); }},
        {"QM_EEProm_GetByte", [](HANDLE h) { return QM_EEProm_GetByte(h, 0, 4, buffer); }},
        {"QM_WriteDataToDevice", [](HANDLE h) { return QM_WriteDataToDevice(h, buffer, 0, 8); }},
        {"QM_Write_Register",
         [](HANDLE h) { return QM_Write_Register(h, registers, registers, 1); }},
        {"QM_SetBufToCamera", [](HANDLE h) { return QM_SetBufToCamera(h, buffer); }},
        {"QM_SetClearPic", [](HANDLE h) { return QM_SetClearPic(h); }},
        {"QM_GetDeviceVertion", [](HANDLE h) { return QM_GetDeviceVertion(h, version); }},
        {"QM_GetDriverVertion", [](HANDLE h) { return QM_GetDriverVertion(h, version); }},
        {"QM_SetDoAE", [](HANDLE h) { return QM_SetDoAE(h, 1, 0, nullptr, nullptr); }},
        {"QM_SetGamma", [](HANDLE h) { return QM_SetGamma(h, 10); }},
        {"QM_SetLight", [](HANDLE h) { return QM_SetLight(h, 40); }},
        {"QM_SetBadPntValue", [](HANDLE h) { return QM_SetBadPntValue(h, 20); }},
        {"QM_SetFps", [](HANDLE h) { return QM_SetFps(h, 30); }},
        {"QM_GetBlackGray", [](HANDLE h) { return QM_GetBlackGray(h, &value, &value); }},
        {"QM_UpdateDeviceProgram", [](HANDLE h) { return QM_UpdateDeviceProgram(h, 1, nullptr); }},
        {"QM_GetDeviceID",
         [](HANDLE h) {
             SHORT position = 0;
             return QM_GetDeviceID(h, &position);
         }},
    };
}

TEST_F(LibraryFixture, AnUnknownHandleIsAnswered1AndChangesNothing)
{
    PlugMany(2);
    HANDLE open = Open(1);
    HANDLE closed = Open(2);
    ASSERT_NE(open, nullptr);
    ASSERT_NE(closed, nullptr);
    Close(closed);
    // Taken after both opens and the close, so that any later command to the first camera comes
    // from the calls under test.
    size_t commandsBefore = cameras[0]->CommandLog().size();
    auto stateBefore = usbsim::StateOf(*cameras[0]);

    // Three ways to be unknown: null, a number that was not handed out, and a key that was valid
    // until its camera closed.
    HANDLE unknown[] = {nullptr, reinterpret_cast<HANDLE>(0x7FFF1234), closed};
    for (HANDLE handle : unknown) {
        for (const HandleCall& export_ : HandleCalls()) {
            EXPECT_EQ(export_.call(handle), 1) << export_.name << " with " << handle;
        }
    }
    // No call may have reached the camera that is still open, for instance by falling back to the
    // first table entry.
    EXPECT_EQ(cameras[0]->CommandLog().size(), commandsBefore);
    // The list includes a serial number write with the correct guard value and an output write, so
    // these two fields would show a call that got through.
    EXPECT_EQ(usbsim::StateOf(*cameras[0]).serialNumber, stateBefore.serialNumber);
    EXPECT_EQ(usbsim::StateOf(*cameras[0]).io, stateBefore.io);
    EXPECT_EQ(Cameras().Count(), 1);
    EXPECT_EQ(PositionOf(open), 1);

    // Live start only confirms the handle.
    EXPECT_EQ(QM_LiveStart(open, 0, 0), 0);
    EXPECT_EQ(cameras[0]->CommandLog().size(), commandsBefore);
}

// Model-only operations keep the base camera's answer, "not supported", rather than success.
TEST_F(LibraryFixture, ModelOnlyCallsAnswer10ForTheBaseCamera)
{
    Plug();
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    // The bin zoom is the exception: the base camera answers it with -1, not 10.
    EXPECT_EQ(QM_SetBinZoom(camera, 4), -1);
    EXPECT_EQ(QM_SetFps(camera, 30), 10);
    EXPECT_EQ(QM_SetTriggerDelayTime(camera, 5), 10);
}

TEST_F(LibraryFixture, ACameraWithoutBuffersStaysOpenButAnswers19ForFramesViewAndSettings)
{
    Plug();
    // Every frame-sized allocation fails; the small ones of the open succeed.
    pixlynx::device::SetAllocationFailureForTesting([](size_t bytes) { return bytes >= 65536; });
    int code = 0;
    HANDLE camera = Open(1, &code);
    // The hook is global, so it is removed right after the open, before an assertion can end the
    // test and leave it set for the next one.
    pixlynx::device::SetAllocationFailureForTesting({});
    ASSERT_NE(camera, nullptr);
    // The open reports 19 and still returns a handle, because the driver opened and only the large
    // buffers are missing.
    EXPECT_EQ(code, 19);
    EXPECT_EQ(Cameras().Count(), 1);

    // Far too small for a frame, which does no harm because the calls must be refused before they
    // write to it.
    BYTE rgb[16];
    CapInfo info = Vga();
    EXPECT_EQ(QM_GetRgbFrame(camera, nullptr, rgb, 1), 19);
    EXPECT_EQ(QM_GetFrameFromAF(camera, 0, rgb, 1), 19);
    EXPECT_EQ(QM_GetRawFrameToBmp(camera, nullptr, L"x.bmp"), 19);
    EXPECT_EQ(QM_StartView(camera, L"v", 0, 0, 0, 640, 480, nullptr, 0), 19);
    EXPECT_EQ(QM_CaptureToAvi(camera, 1, L"x.avi"), 19);
    // Settings are refused as well as frames, even with a complete and valid CapInfo.
    EXPECT_EQ(QM_SetCapInfo(camera, &info), 19);
    EXPECT_EQ(QM_SetParamFlip(camera, 4), 19);
    EXPECT_EQ(QM_SetMCResolution(camera, 0, 0, 64, 64), 19);
    // Identity and the command channel still work, and the camera closes normally.
    int type = 0;
    EXPECT_EQ(QM_GetDeviceType(camera, &type), 0);
    EXPECT_EQ(type, 3);
    BYTE serial[16] = {};
    EXPECT_EQ(QM_GetSerialNumber(camera, serial), 0);
    Close(camera);
}

// A walker on another thread, as the hot-plug handler walks the table, while cameras open
// and close: every device it sees stays alive while it uses it.
TEST_F(LibraryFixture, TheTableCanBeWalkedWhileCamerasOpenAndClose)
{
    PlugMany(2);
    // Atomic because the test thread sets it while the walker reads it.
    std::atomic<bool> done{false};
    std::atomic<uint64_t> seen{0};
    std::thread walker([&] {
        while (!done.load()) {
            // Devices() is asked anew on each pass, so the walker keeps meeting cameras that were
            // just opened or are about to close.
            for (const auto& device : Cameras().Devices()) {
                // The lookup may find nothing if the camera closed after the list was taken. That
                // is allowed, so the result is added up and not asserted.
                seen += Cameras().Find(device->GetHandleKey()).device ? 1 : 0;
                seen += device->GetDeviceType() == 3 ? 1 : 0;
            }
        }
    });
    for (int round = 0; round < 10; ++round) {
        HANDLE a = Open(1);
        HANDLE b = Open(2);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        Close(a);
        Close(b);
    }
    // Has to come before the join, because the walker loops until it sees the flag.
    done = true;
    walker.join();
    EXPECT_EQ(Cameras().Count(), 0);
    // With the last camera closed, the shared frame lock must be gone too.
    EXPECT_EQ(Cameras().FrameLock(), nullptr);
}

TEST_F(LibraryFixture, TheLibraryWideLockExistsWhileACameraIsOpenAndIsSharedByAll)
{
    PlugMany(2);
    EXPECT_EQ(Cameras().FrameLock(), nullptr);
    HANDLE a = Open(1);
    HANDLE b = Open(2);
    // Keeps a reference of its own, so the address compared below stays valid while cameras close.
    auto lock = Cameras().FrameLock();
    ASSERT_NE(lock, nullptr);
    // The addresses are compared because both devices must use the very same lock, not two equal
    // ones.
    EXPECT_EQ(&Cameras().Find(a).device->FrameLock(), lock.get());
    EXPECT_EQ(&Cameras().Find(b).device->FrameLock(), lock.get());
    Close(a);
    // One camera is still open, so the lock must be kept and not replaced.
    EXPECT_EQ(Cameras().FrameLock(), lock);
    Close(b);
    // The test still holds the old lock, so null here shows that the table has let go of it.
    EXPECT_EQ(Cameras().FrameLock(), nullptr);
}

// Needs no fixture, since these answers do not depend on a plugged or open camera.
TEST(LibraryExports, FixedAnswersOfTheCompatibilityExports)
{
    EXPECT_EQ(QM_InitCamera(0, 0), -1);
    EXPECT_EQ(QM_InitCamera(5, 9), -1);
    EXPECT_EQ(QM_UnInitCamera(0), 0);
    EXPECT_EQ(QM_UnInitCamera(77), 0);
    // The handle belongs to no camera, so even an export that does nothing else has to answer 1.
    EXPECT_EQ(QM_LiveStart(reinterpret_cast<HANDLE>(0x5151), 0, 0), 1);
    WCHAR name[PIXLYNX_NAME_CHARS];
    // A marker that an accidental write would replace; the last check looks for it.
    name[0] = L'#';
    // 0 and 9 lie just outside the valid indexes 1 to 8, one on each side.
    EXPECT_EQ(QM_GetCameraName(0, name), -1);
    EXPECT_EQ(QM_GetCameraName(9, name), -1);
    EXPECT_EQ(name[0], L'#');
}

} // namespace
} // namespace pixlynx::library::test
