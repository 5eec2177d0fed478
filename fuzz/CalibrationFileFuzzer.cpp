// Fuzz target: the camera library's calibration files, read from disk as the library reads
// them and then used on a frame: the flat-field table (".lvf"), the bad-point list (".bpt")
// and the per-sensor colour file ("DllCfgFile.ini"). The first byte chooses the file.
#include "pipeline/DefectCorrection.h"
#include "pipeline/LightAvgTable.h"
#include "pipeline/SensorColorFile.h"

#include "core/StringConv.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace pixlynx::pipeline;

// A small sensor, so that a whole flat-field file is a few kilobytes.
constexpr int kWidth = 32;
constexpr int kHeight = 24;

// The file the input is written to, in a private folder of the process.
const std::wstring& InputFile()
{
    static const std::wstring path = [] {
        char folder[] = "/tmp/lumivue-fuzz-XXXXXX";
        if (::mkdtemp(folder) == nullptr)
            std::abort();
        return platform::core::Utf8ToWide(std::string(folder) + "/input");
    }();
    return path;
}

bool WriteInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(platform::core::WideToUtf8(InputFile()).c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

std::vector<BYTE> Frame()
{
    std::vector<BYTE> frame(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<BYTE>(i * 37);
    return frame;
}

void FlatField()
{
    LightAvgTable table;
    table.SetMaximumSize(kWidth, kHeight);
    table.LoadLightAVGTable(InputFile().c_str());
    std::vector<BYTE> frame = Frame();
    table.ApplyLightAvg(kWidth, kHeight, frame.data());
    table.ApplyLightAvgFrame(kWidth, kHeight, frame.data());
}

void BadPoints()
{
    DefectCorrection defects;
    defects.SetFilePath(InputFile());
    defects.LoadBadPointFile();
    std::vector<BYTE> frame = Frame();
    DefectFrameInfo info;
    info.sensorWidth = kWidth;
    info.sensorHeight = kHeight;
    defects.CorrectBadPixels(frame.data(), kWidth, kHeight, info);
    info.windowX = 3;
    info.windowY = 5;
    info.binned = true;
    defects.CorrectBadPixels(frame.data(), kWidth / 2, kHeight / 2, info);
}

void SensorColours()
{
    for (const SensorColorSection* section : {&kSectionMT300C, &kSectionMT500C, &kSectionON500C})
        LoadParamFromIni(*section, InputFile().c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || !WriteInput(data + 1, size - 1))
        return 0;
    switch (data[0] % 3) {
    case 0:
        FlatField();
        break;
    case 1:
        BadPoints();
        break;
    default:
        SensorColours();
        break;
    }
    return 0;
}
