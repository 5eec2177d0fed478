// The RGB565 cameras and the 16-bit sensor camera over a simulated camera: the settings records
// they send, their gains, their buffers and a resize that runs out of memory.
#include "DeviceFixture.h"

#include "models/CQM50016Device.h"
#include "models/CQM80C_SP16.h"
#include "models/CQMNewChip.h"
#include "models/ModelFactory.h"
#include "models/SixteenBitBuffers.h"
#include "pipeline/RadialWeights.h"
#include "protocol/DeviceTypes.h"
#include "protocol/Sensor36Record.h"
#include "testsupport/TempDir.h"
#include "wdm/KernelHost.h"
#include "win32/window.h"

#include <chrono>
#include <string>
#include <vector>

namespace pixlynx::device::test {
namespace {

using protocol::Sensor36Record;

// The buffers of a 16-bit camera, by their sizes.
template <class Model>
class Exposed : public Model {
public:
    using Model::m_CropBuffer;
    using Model::m_OutputRgb;
    using Model::m_RotationBuffers;
    using Model::m_SpareRaw;
};

// A name in Exposed must exist in each model it wraps, or the template does not compile. The extra
// buffer is therefore opened up here, for this model only.
class Test50016 : public Exposed<CQM50016Device> {
public:
    using CQM50016Device::m_ExtraBuffer;
};

// The display state a test sets and reads.
template <class Model>
class Shown : public Model {
public:
    using Model::m_bDisplayThisFrame;
    using Model::m_DisplayRgb;
};

// Counts frames in the int behind the context; CountDraw does the same for the user drawing, so
// the two are told apart by their counters.
int CALLBACK CountCall(BYTE* /*frame*/, int /*zero*/, void* context)
{
    ++*static_cast<int*>(context);
    return 0;
}

int CALLBACK CountDraw(HDC /*dc*/, int /*zero*/, void* context)
{
    ++*static_cast<int*>(context);
    return 0;
}

// The caller owns the window and must destroy it. A failure comes back as null, which the caller
// checks.
HWND TestWindow()
{
    // A window class name can be registered only once in a process, so the static initialiser
    // keeps later calls from registering it again.
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"Rgb565TestView";
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    return CreateWindowExW(0, L"Rgb565TestView", L"view", WS_OVERLAPPEDWINDOW, 0, 0, 700, 520,
                           nullptr, nullptr, nullptr, nullptr);
}

// The fixture owns the open device through its base class. The typed pointer from OpenModel is
// only borrowed and dangles once the device is reset or replaced.
class Sixteen : public DeviceFixture {
protected:
    void TearDown() override
    {
        // Destroys the device before the fixture takes down what it runs on.
        device.reset();
        DeviceFixture::TearDown();
    }
    template <class Model>
    Model* OpenModel(int type, CapInfo info = Record(640, 480))
    {
        camera = Plug();
        int result = -100;
        auto opened = Open<Model>(type, 1, info, &result);
        // The non-fatal form is needed here, since GoogleTest's ASSERT macros return without a
        // value and so work only in void functions.
        EXPECT_EQ(result, kOk);
        // The pointer is taken before the move, which keeps the concrete type that the base-class
        // member loses.
        Model* model = opened.get();
        device = std::move(opened);
        // Drops the open's blocks, so that Sent finds only what the test itself causes.
        NewBlocks(camera);
        return model;
    }
    // Consumes the waiting blocks and expects exactly one, so it must be called once after each
    // action that sends a record. With no block it reports the failure and returns an empty
    // record, because back() on an empty vector is undefined.
    Sensor36Record Sent()
    {
        auto blocks = NewBlocks(camera);
        EXPECT_EQ(blocks.size(), 1u);
        return blocks.empty() ? Sensor36Record{} : protocol::GetSensor36Record(blocks.back());
    }
    // The record is taken by value: SetCapInfo gets the address of a copy, and a caller can go on
    // to reuse its own.
    int Apply(CapInfo info) { return device->SetCapInfo(device->GetDriverHandle(), &info); }

    std::shared_ptr<platform::usb::SimCamera> camera;
    std::unique_ptr<CBaseDevice> device;
};

TEST_F(Sixteen, FactoryBuilds50016AndItSendsItsGoldenRecord)
{
    camera = Plug();
    // This test takes the factory's path instead of OpenModel, so it has to set the type and call
    // Initialize itself.
    device = models::CreateDevice(protocol::kTypeQM50016, 0);
    ASSERT_NE(dynamic_cast<CQM50016Device*>(device.get()), nullptr);
    device->SetDeviceType(protocol::kTypeQM50016);
    CapInfo open = Record(640, 480);
    HANDLE handle = nullptr;
    int index = 1;
    ASSERT_EQ(device->Initialize(L"test", &index, &open, &handle), kOk);
    NewBlocks(camera);

    CapInfo info = Record(800, 600, 1, 100);
    info.HOff = 3000; // limited to 2592 - 800
    info.VOff = 100;
    info.Control = 0x40;
    info.Reserved[0] = 0x11;
    ASSERT_EQ(Apply(info), kOk);
    Sensor36Record expected;
    expected.height = 600;
    // The width goes out in bytes, two a pixel: 800 x 2 = 1600. The offset stays in pixels: 2592 -
    // 800 = 1792.
    expected.width = 1600;
    expected.xOffset = 1792;
    expected.yOffset = 100;
    // The record asks for an exposure of 1 and 2 is sent. Its gain of 100 goes out as 63 in the
    // three gains, with a separate gain code.
    expected.exposureLines = 2;
    expected.gain = {63, 63, 63};
    expected.flags = 0x40;
    expected.gainCode = 127;
    Sensor36Record sent = Sent();
    // Cleared because these fields also carry the block's own bytes, so they cannot be compared
    // with a record built by hand. The one that matters is checked in the model's stored record
    // below.
    sent.captureByte28 = 0; // bytes 40 and 44-47 are the block's
    sent.captureBytes32 = 0;
    EXPECT_EQ(sent, expected);
    auto* model = dynamic_cast<CQM50016Device*>(device.get());
    EXPECT_EQ(model->Record().captureByte28, 0x11);

    // A doubled window that fits is limited to the sensor minus twice its size.
    info.Control = CAPINFO_FLAG_DOUBLE_WINDOW;
    // The offset of 3000 is still set. The doubled window covers 1600 x 1200 of the sensor, so the
    // limit becomes 2592 - 1600 = 992 instead of 1792.
    ASSERT_EQ(Apply(info), kOk);
    EXPECT_EQ(Sent().xOffset, 2592u - 1600u);
}

TEST_F(Sixteen, RegisterPairsRideOneRecord)
{
    auto* model = OpenModel<Test50016>(protocol::kTypeQM50016);
    const BYTE registers[2] = {0x12, 0x34};
    const WORD values[2] = {0xABCD, 0x0102};
    EXPECT_EQ(model->SendRegisterPairs(nullptr, values), kBadArgument);
    ASSERT_EQ(model->SendRegisterPairs(registers, values), kOk);
    // Sent accepts a single block, so this also proves that the refused call before it sent
    // nothing.
    const Sensor36Record sent = Sent();
    EXPECT_EQ(sent.registers[0], (protocol::Sensor36Register{0xABCD, 0x12}));
    EXPECT_EQ(sent.registers[1], (protocol::Sensor36Register{0x0102, 0x34}));
    // The pairs travel in that one record only. If they stayed in the stored record, the next
    // settings would write the registers again.
    EXPECT_EQ(model->Record().registers, (std::array<protocol::Sensor36Register, 2>{}));
}

TEST_F(Sixteen, Sp16FillsItsRecordWithItsOwnGain)
{
    auto* model = OpenModel<CQM80C_SP16>(protocol::kTypeQM80CSp16);
    // This model limits the gain to 50 to 63: 10 is raised to 50, 200 is lowered to 63 and 55
    // passes unchanged. The gain code repeats the same number.
    for (auto [gain, expected] : {std::pair{10, 50}, {200, 63}, {55, 55}}) {
        ASSERT_EQ(Apply(Record(320, 240, 700, static_cast<BYTE>(gain))), kOk);
        const Sensor36Record sent = Sent();
        EXPECT_EQ(sent.gain, (std::array<uint8_t, 3>{static_cast<uint8_t>(expected),
                                                     static_cast<uint8_t>(expected),
                                                     static_cast<uint8_t>(expected)}));
        EXPECT_EQ(sent.gainCode, expected);
        EXPECT_EQ(sent.width, 640u);
        EXPECT_EQ(sent.height, 240u);
        EXPECT_EQ(sent.exposureLines, 700);
    }
    EXPECT_EQ(model->SetSourceFormat(nullptr), kOk);
    EXPECT_TRUE(NewBlocks(camera).empty());
}

TEST_F(Sixteen, BuffersAtOpenAndAfterAResize)
{
    auto* model = OpenModel<Test50016>(protocol::kTypeQM50016);
    // The buffers are sized for the full sensor plus two rows, although the camera was opened at
    // 640 x 480.
    const size_t n = 2592u * (1944u + 2u);
    EXPECT_EQ(model->m_SpareRaw.Size(), 2 * n);
    EXPECT_EQ(model->m_ExtraBuffer.Size(), 2 * n);
    EXPECT_EQ(model->m_OutputRgb.Size(), 6 * n);
    EXPECT_EQ(model->m_CropBuffer.Size(), 3 * n);
    ASSERT_EQ(model->ResizeFrameBuffers(800, 600), kOk);
    const size_t m = 800u * 602u;
    EXPECT_EQ(model->m_SpareRaw.Size(), 2 * m);
    // The output buffer drops from 6 bytes a pixel at open to 3 after a resize, while the raw and
    // extra buffers keep 2.
    EXPECT_EQ(model->m_OutputRgb.Size(), 3 * m);
    EXPECT_EQ(model->m_ExtraBuffer.Size(), 2 * m);
    for (auto& rotation : model->m_RotationBuffers) {
        EXPECT_EQ(rotation.Size(), 2 * m) << "whatever the flip mode";
    }
    // A zero width counts as success but is ignored, so the buffers keep the size of the last
    // valid resize.
    EXPECT_EQ(model->ResizeFrameBuffers(0, 600), kOk);
    EXPECT_EQ(model->m_SpareRaw.Size(), 2 * m);
}

// At open each 16-bit camera builds the radial weights and its flat-field table: the 5 Mpixel
// camera and the 16-bit sensor camera 6 gains a pixel, all 1.0; the 0.8 Mpixel camera 3 a pixel,
// 1.0 over (width + 1) x height of them and 0 after.
TEST_F(Sixteen, TablesAtOpen)
{
    // The tables are a reference into the open device, and the lambda ends by destroying that
    // device. Nothing may read them after the reset.
    auto check = [&](const models::SixteenBitTables& tables, size_t perPixel, bool wholeTable) {
        const size_t width = size_t(device->GetMaxWidth());
        const size_t height = size_t(device->GetMaxHeight());
        const size_t n = width * (height + 2);
        ASSERT_EQ(tables.flatField.size(), perPixel * n);
        // The index just past the last neutral gain; 64 stands for 1.0. Checking the entries on
        // both sides of it pins the exact boundary.
        const size_t neutral = wholeTable ? perPixel * n : (width + 1) * height;
        EXPECT_EQ(tables.flatField.front(), 64);
        EXPECT_EQ(tables.flatField[neutral - 1], 64);
        if (!wholeTable) {
            EXPECT_EQ(tables.flatField[neutral], 0);
        }
        ASSERT_EQ(tables.radial.m_pRadialWeightsInt.size(), size_t(pipeline::kRadialWeightCount));
        EXPECT_EQ(tables.radial.m_pRadialWeightsInt[0], 100);
        // 100 x exp(-0.5) is 60.65, and the integer table holds it rounded down.
        EXPECT_EQ(tables.radial.m_pRadialWeightsInt[255], 60) << "distance 1: 100 x exp(-0.5)";
        device.reset();
        // Takes the old camera off the bus before the next model plugs in its own.
        platform::usb::SimBus::Instance().Unplug(camera);
    };
    check(OpenModel<CQM50016Device>(protocol::kTypeQM50016)->Tables(), 6, true);
    check(OpenModel<CQM80C_SP16>(protocol::kTypeQM80CSp16)->Tables(), 3, false);
    check(OpenModel<CQMNewChip>(protocol::kTypeNewChip)->Tables(), 6, true);
}

// The display workers' own steps on frames that arrive before the display interval has passed:
// the 5 Mpixel camera draws every one, the 0.8 Mpixel camera only when the interval is due;
// neither calls the user drawing, and both hand every frame to the frame callback.
TEST_F(Sixteen, DisplayWorkersDrawAsTheirModelDoes)
{
    HWND window = TestWindow();
    ASSERT_NE(window, nullptr);
    // The flag is passed by reference because it lives in the model, so run can clear it in the
    // very object whose worker step reads it.
    auto run = [&](CBaseDevice* model, std::atomic<int>& due, int type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(model->SetDisplayWindow(640, 480, 24, window), kOk);
        int frames = 0;
        int userDraws = 0;
        model->SetFrameCallBack(CountCall, &frames);
        model->SetUserDrawCallBack(CountDraw, &userDraws);
        std::vector<BYTE> frame(640 * 480 * 2, 0x5A);
        // Zero means that the display interval has not passed, the state in which the two models
        // behave differently.
        due.store(0);
        for (int i = 0; i < 3; ++i) {
            model->DisplayFrame(frame.data(), 640, 480, 0);
        }
        EXPECT_EQ(frames, 3);
        EXPECT_EQ(userDraws, 0);
        // Read before the window is detached and the device destroyed, since the display belongs
        // to the model.
        const unsigned draws = model->Display().DrawCount();
        model->SetDisplayWindow(640, 480, 24, nullptr);
        device.reset();
        platform::usb::SimBus::Instance().Unplug(camera);
        return draws;
    };
    auto* wide = OpenModel<Shown<CQM50016Device>>(protocol::kTypeQM50016);
    EXPECT_EQ(run(wide, wide->m_bDisplayThisFrame, protocol::kTypeQM50016), 3u);
    auto* small = OpenModel<Shown<CQM80C_SP16>>(protocol::kTypeQM80CSp16);
    EXPECT_EQ(run(small, small->m_bDisplayThisFrame, protocol::kTypeQM80CSp16), 0u);
    DestroyWindow(window);
}

// The flat-field file is read over the table's start only when it holds exactly the bytes asked
// for; a missing, short or long file leaves the neutral values.
TEST(SixteenBitTables, FlatFieldFileOnlyAtItsExactSize)
{
    testsupport::TempDir dir;
    constexpr size_t kEntries = 12;
    constexpr size_t kFileBytes = 6; // three gains
    // Little-endian gains of 16, 32 and 32767. The characters are listed one by one because a
    // string built from a literal would end at the first zero byte.
    const std::string golden{'\x10', '\x00', '\x20', '\x00', '\xff', '\x7f'};
    struct Case {
        const char* name;
        std::string bytes;
        bool missing;
        std::vector<SHORT> front;
    };
    const std::vector<SHORT> neutral = {64, 64, 64, 64};
    // Only the exact file changes the front: its three gains replace the first three entries, and
    // the fourth keeps 64.
    for (const Case& c : {Case{"exact", golden, false, {16, 32, 32767, 64}},
                          Case{"short", golden.substr(0, 4), false, neutral},
                          Case{"long", golden + "xx", false, neutral},
                          Case{"empty", "", false, neutral}, Case{"missing", "", true, neutral}}) {
        SCOPED_TRACE(c.name);
        const std::wstring path =
            c.missing ? dir.WidePath("none_qm.lvf") : dir.WriteFile(std::string(c.name), c.bytes);
        models::SixteenBitTables tables;
        // Of the 12 entries the first 8 are made neutral and the rest stay 0, which the checks of
        // entries 7 and 8 confirm. A file that is not used is still kOk.
        ASSERT_EQ(models::BuildSixteenBitTables(tables, {kEntries, 8, kFileBytes, path}), kOk);
        ASSERT_EQ(tables.flatField.size(), kEntries);
        EXPECT_EQ(std::vector<SHORT>(tables.flatField.begin(), tables.flatField.begin() + 4),
                  c.front);
        EXPECT_EQ(tables.flatField[7], 64);
        EXPECT_EQ(tables.flatField[8], 0);
    }
    // A file larger than the table is never read into it.
    const std::wstring big = dir.WriteFile("big", std::string(2 * 4 + 2, '\x01'));
    models::SixteenBitTables tables;
    ASSERT_EQ(models::BuildSixteenBitTables(tables, {4, 4, 10, big}), kOk);
    EXPECT_EQ(tables.flatField, std::vector<SHORT>(4, 64));
}

TEST_F(Sixteen, FailedResizeKeepsTheOldBuffers)
{
    auto* model = OpenModel<Test50016>(protocol::kTypeQM50016);
    ASSERT_EQ(Apply(Record(800, 600)), kOk);
    // The addresses are kept as well as the sizes, to show that the old buffers themselves survive
    // and are not replaced by equal ones.
    const BYTE* raw = model->m_SpareRaw.Data();
    const BYTE* output = model->m_OutputRgb.Data();
    // The frame copy of the new size cannot be had; the raw copy before it could.
    const size_t failing = 3u * 1024u * 770u;
    SetAllocationFailureForTesting([&](size_t bytes) { return bytes == failing; });
    EXPECT_EQ(Apply(Record(1024, 768)), kNoMemory);
    // Removed at once, because the hook refers to a local variable and would go on refusing
    // allocations of that size.
    SetAllocationFailureForTesting({});
    EXPECT_EQ(model->m_SpareRaw.Data(), raw);
    EXPECT_EQ(model->m_OutputRgb.Data(), output);
    EXPECT_EQ(model->m_SpareRaw.Size(), 2u * 800u * 602u);
    EXPECT_EQ(model->GetOutputWidth(), 800);
    EXPECT_TRUE(model->HasBuffers());
}

TEST_F(Sixteen, FrameRequestsOfAnUnpluggedCameraEndAfter200Misses)
{
    auto* model = OpenModel<CQM80C_SP16>(protocol::kTypeQM80CSp16, Record(320, 240));
    std::vector<BYTE> caller(320 * 240 * 2);
    BYTE* buffer = caller.data();
    BYTE* none = nullptr;
    // A null handle and a null buffer give different codes, and both are checked while the camera
    // is still plugged in.
    EXPECT_EQ(model->GetFrame(nullptr, &buffer, 1), kBadHandle);
    EXPECT_EQ(model->GetFrame(model->GetDriverHandle(), &none, 1), 6);
    // Empties the list of recorded waits, so that the count below covers the last request only.
    TakeWaits();
    platform::usb::SimBus::Instance().Unplug(camera);
    // Gone for good once the device object closes its handle.
    ASSERT_TRUE(platform::wdm::WaitForDeviceState(
        camera->Device(), platform::wdm::DeviceState::SurpriseRemoved, std::chrono::seconds(5)));
    EXPECT_EQ(model->GetFrame(model->GetDriverHandle(), &buffer, 1), 13);
    const std::vector<DWORD> waits = TakeWaits();
    // 200 misses at 5 ms each, so a request to a lost camera gives up after one second of waits
    // instead of blocking for good.
    EXPECT_EQ(waits, std::vector<DWORD>(200, 5));
}

TEST_F(Sixteen, NewChipBuffersAndConversions)
{
    class TestNewChip : public Exposed<CQMNewChip> {};
    auto* model = OpenModel<TestNewChip>(protocol::kTypeNewChip, Record(1272, 1000));
    // The size is that of the full 1280 x 1024 picture plus two rows, not of the 1272 x 1000
    // opened.
    const size_t n = 1280u * (1024u + 2u);
    EXPECT_EQ(model->m_SpareRaw.Size(), 2 * n);
    for (auto& rotation : model->m_RotationBuffers) {
        EXPECT_EQ(rotation.Size(), 2 * n);
    }
    EXPECT_EQ(model->m_OutputRgb.Size(), 6 * n);
    // Six bytes a pixel, where the 5 Mpixel camera's crop buffer has three.
    EXPECT_EQ(model->m_CropBuffer.Size(), 6 * n);
    EXPECT_EQ(model->Exposure().AEBufferBytes(), 2 * n) << "two bytes a sample";
    EXPECT_EQ(model->GetMaxGain(), 63);
    EXPECT_EQ(model->GetMinGain(), 50);
    int format = 0;
    EXPECT_EQ(model->SetSourceFormat(&format), kOk);
    // The model keeps the caller's pointer, not a copy of the value, so the format must outlive
    // its use by the model.
    EXPECT_EQ(model->SourceFormat(), &format);
    EXPECT_EQ(model->SetSpeedMode(1), kNotSupported);
    EXPECT_EQ(model->SetExpouseDelayTime(1), kNotSupported);
    EXPECT_EQ(model->SetSensorRdMode(1), kNotSupported);
    // Output width 1272: a line of 1980 clocks at 24 MHz.
    EXPECT_EQ(model->ExposureFromTime(1000), 12);
    EXPECT_EQ(model->ExposureToTime(12), 990);
}

} // namespace
} // namespace pixlynx::device::test
