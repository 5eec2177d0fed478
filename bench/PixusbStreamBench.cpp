// Raw frames of 2048 x 1536 streamed from a simulated camera through Pixusb into a client that
// takes and releases each frame, against plain memcpy of the same bytes (the camera's copy
// pattern: four source images into the ring's slots), with the ratio of the two rates. The
// camera sends its frames from four whole stored frames, as from memory a camera's transfers
// filled (not from one line that stays in the cache). Rounds of streamed frames and of copies
// interleave: the camera runs freely during a stream round and is held (after the frame it is
// sending) during a memcpy round.
#include "BenchSupport.h"

#include "pixusb/PixusbIoctl.h"
#include "protocol/BlockCodec.h"
#include "usb/SimBus.h"
#include "usbsim/CameraConfig.h"
#include "wdm/KernelHost.h"
#include "win32/file.h"
#include "win32/ioapiset.h"
#include "win32/setupapi.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr UINT32 kWidth = 2048;
constexpr UINT32 kHeight = 1536;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight;
constexpr UINT32 kSlots = 5; // what the camera library asks for at this size

bool Ioctl(HANDLE device, DWORD code, const void* in, DWORD inLength, void* out, DWORD outLength)
{
    DWORD bytes = 0;
    return DeviceIoControl(device, code, const_cast<void*>(in), inLength, out, outLength, &bytes,
                           nullptr) != FALSE;
}

std::wstring InterfacePath(const std::wstring& instanceId)
{
    HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVINTERFACE_PIXUSB, nullptr, nullptr,
                                        DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof(data);
    std::wstring path;
    for (DWORD i = 0; path.empty() && SetupDiEnumDeviceInterfaces(
                                          set, nullptr, &GUID_DEVINTERFACE_PIXUSB, i, &data);
         ++i) {
        std::vector<std::byte> storage(1024);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
        detail->cbSize = sizeof(*detail);
        SP_DEVINFO_DATA info{};
        info.cbSize = sizeof(info);
        wchar_t id[256];
        if (SetupDiGetDeviceInterfaceDetailW(set, &data, detail, 1024, nullptr, &info) &&
            SetupDiGetDeviceInstanceIdW(set, &info, id, 256, nullptr) && instanceId == id) {
            path = detail->DevicePath;
        }
    }
    SetupDiDestroyDeviceInfoList(set);
    return path;
}

// A streaming camera with its client handle, set up once for every run of the benchmark.
class Session {
public:
    Session()
    {
        setenv("LUMIVUE_USB_CAMERAS", "", 1);
        usbsim::CameraConfig config;
        config.device.pacing = platform::usb::FramePacing::Manual;
        config.device.serial = L"BENCH";
        config.scene = usbsim::Scene::Pattern;
        config.wholeFrames = true;
        m_camera = usbsim::Plug(config);
        device = CreateFileW(InterfacePath(m_camera->InstanceId()).c_str(),
                             GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        pixlynx::protocol::ControlBlock control;
        control.runState = pixlynx::protocol::kRunStream;
        control.image.width = kWidth;
        control.image.height = kHeight;
        pixlynx::protocol::Block settings = pixlynx::protocol::EncodeControl(control);
        PixusbRingRequest ring{PIXUSB_RING_ALLOCATE, static_cast<UINT32>(kFrameBytes), kSlots};
        PixusbStreamRequest start{PIXUSB_STREAM_START, kWidth, kHeight, 8, PIXUSB_WAIT_FOR_FRAME};
        streaming = device != INVALID_HANDLE_VALUE &&
                    Ioctl(device, IOCTL_PIXUSB_BULK_WRITE, nullptr, 0, settings.data(), 64) &&
                    Ioctl(device, IOCTL_PIXUSB_FRAME_RING, &ring, sizeof(ring), nullptr, 0) &&
                    Ioctl(device, IOCTL_PIXUSB_STREAM, &start, sizeof(start), nullptr, 0);
    }
    ~Session()
    {
        if (device != INVALID_HANDLE_VALUE) {
            CloseHandle(device);
        }
        platform::usb::SimBus::Instance().Unplug(m_camera);
    }
    // Lets the camera send frames as fast as the host reads them, or holds it after its frame.
    void Run(bool run)
    {
        m_camera->SetPacing(run ? platform::usb::FramePacing::FreeRun
                                : platform::usb::FramePacing::Manual,
                            std::chrono::microseconds(0));
    }

    HANDLE device = INVALID_HANDLE_VALUE;
    bool streaming = false;

private:
    std::shared_ptr<platform::usb::SimCamera> m_camera;
};

constexpr uint32_t kFramesPerRound = 20;

// One round of the stream: the client takes and releases kFramesPerRound frames of the running
// camera; false when a frame does not come.
bool StreamRound(Session& session, uint64_t& sum)
{
    session.Run(true);
    for (uint32_t i = 0; i < kFramesPerRound; ++i) {
        PixusbFrameAddress frame{0};
        if (!Ioctl(session.device, IOCTL_PIXUSB_GET_FRAME, nullptr, 0, &frame, sizeof(frame))) {
            return false;
        }
        sum += reinterpret_cast<const uint8_t*>(frame.address)[kFrameBytes - 1];
        Ioctl(session.device, IOCTL_PIXUSB_RELEASE_FRAME, &frame, sizeof(frame), nullptr, 0);
    }
    session.Run(false);
    return true;
}

// Each iteration is one round of the stream and one of memcpy, kFramesPerRound frames each.
void BM_StreamAndMemcpy(benchmark::State& state)
{
    auto session = std::make_unique<Session>();
    if (!session->streaming) {
        state.SkipWithError("the stream did not start");
        return;
    }
    std::vector<std::vector<uint8_t>> sources(4, std::vector<uint8_t>(kFrameBytes, 0x5A));
    std::vector<std::vector<uint8_t>> slots(kSlots, std::vector<uint8_t>(kFrameBytes));
    size_t copied = 0;
    uint64_t sum = 0;
    bool ok = true;
    bench::RoundTimes times;
    const std::vector<bench::Contender> contenders = {
        {"stream", [&] { ok = ok && StreamRound(*session, sum); }},
        {"memcpy", [&] {
             for (uint32_t i = 0; i < kFramesPerRound; ++i, ++copied) {
                 std::memcpy(slots[copied % kSlots].data(), sources[copied % 4].data(),
                             kFrameBytes);
                 benchmark::ClobberMemory();
             }
         }}};
    for (auto _ : state) {
        bench::RunRound(contenders, times);
        if (!ok) {
            state.SkipWithError("a frame did not come");
            return;
        }
    }
    benchmark::DoNotOptimize(sum);
    const double bytes = static_cast<double>(kFrameBytes) * kFramesPerRound;
    state.counters["stream_bytes_per_s"] = bytes / bench::Median(times[0]);
    state.counters["memcpy_bytes_per_s"] = bytes / bench::Median(times[1]);
}
BENCHMARK(BM_StreamAndMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

// The stream's rate as a share of memcpy's.
void PrintRatio(const bench::Figures& rates)
{
    double ratio = 0;
    if (!bench::Ratio(rates, "stream_bytes_per_s", "memcpy_bytes_per_s", &ratio)) {
        std::printf("ratio: not measured\n");
        return;
    }
    std::printf("pixusb stream / memcpy (median of %d interleaved rounds of %u frames): %.2f "
                "(%.0f MB/s against %.0f MB/s; aim 0.8)\n",
                40, kFramesPerRound, ratio, rates.at("stream_bytes_per_s") / 1e6,
                rates.at("memcpy_bytes_per_s") / 1e6);
}

} // namespace

int main(int argc, char** argv)
{
    // The byte rate of every run, by benchmark name.
    bench::Figures rates;
    return bench::RunBenchmarks(
        argc, argv,
        [&rates](const bench::Run& run) {
            if (bench::IsTimedRun(run) && !run.error_occurred) {
                for (const char* name : {"stream_bytes_per_s", "memcpy_bytes_per_s"}) {
                    bench::FindCounter(run, name, &rates[name]);
                }
            }
        },
        [&rates] { PrintRatio(rates); });
}
