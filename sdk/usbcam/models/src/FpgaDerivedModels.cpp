// The model classes built on the 16-bit-register FPGA camera: the F-series 1400 camera's
// opening, the VX-series frame length and colour section.
#include "models/CQMF1400CF.h"
#include "models/CSuperVX130.h"
#include "models/CSuperVX500.h"
#include "models/VxFrameSteps.h"

#include "SuperVX130Upload.h"

#include "pipeline/SensorColorFile.h"
#include "protocol/ByteOrder.h"
#include "protocol/DeviceTypes.h"

#include <algorithm>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;
namespace pipeline = pixlynx::pipeline;

namespace {

constexpr int kFrameLengthUnit = 72;
// Requests from this value up go straight to kMaxFrameLength, the largest length that fits in 16
// bits.
constexpr int kFrameLengthLimit = 65536;
constexpr int kMaxFrameLength = 0xFFFF;

} // namespace

// ---- CQMF1400CF ------------------------------------------------------------------------------

int CQMF1400CF::Initialize(LPCWSTR /*appName*/, int* cameraIndex, CapInfo* info, HANDLE* handle)
{
    ChooseBayerSteps();
    if (int result = OpenAndPrepare(handle, cameraIndex, info); result != kOk) {
        return result;
    }
    SendCommand(kSendOnly, protocol::kFpgaStreamStop, kKeepTemplate, nullptr, 0);
    // Makes the SetCapInfo call below send gain, exposure and the whole window even where the
    // record already matches.
    m_bFirstApply = TRUE;
    LoadAWBPreset();
    return SetCapInfo(m_hDevice, info);
}

bool CQMF1400CF::SplitsGainByte() const
{
    const int type = m_nDeviceType;
    return type == protocol::kTypeF1400CF || type == protocol::kTypeU31400CII ||
           type == protocol::kTypeF1400CFII || type == protocol::kTypeU31400C;
}

// ---- CSuperVX500 and CSuperVX130 ---------------------------------------------------------------

CSuperVX500::CSuperVX500()
{
    SetBayerSteps(pixlynx::models::vxframe::VxBayerSteps(false));
    SetFrameDefaults(0, 0, 0, 0);
    ResetParameterBlock();
    m_bExposureClamp = FALSE;
    m_nTriggerDelay = 0;
    m_nDebounceTime = kDefaultDebounce;
    m_nDisplayInterval = kDisplayIntervalMs;
    // The colour parameters must be loaded before the matrix tables below are built from them.
    CSuperVX500::LoadParamFromIni();
    m_pColorMatrixInt = pipeline::BuildColorMatrixTablesInt(m_ColorTone.Params());
}

CSuperVX130::CSuperVX130()
{
    SetSensorConstants(4, 8, 5);
    SetControlFlags(kControlFlags130);
}

// The rows go out in table order: the fixed ones, the variant's, then the closing ones. Only the
// low byte of variant counts, so 0x101 selects variant 1 as well.
int CSuperVX130::SetCustomIO(int variant)
{
    const auto upload = [this](std::span<const pixlynx::models::SensorUploadRow> rows) {
        for (const auto& row : rows) {
            SetSensorRegister(row.reg, row.value);
        }
    };
    upload(pixlynx::models::Vx130UploadFixed());
    if ((variant & 0xFF) == 1) {
        upload(pixlynx::models::Vx130UploadVariant1());
    }
    upload(pixlynx::models::Vx130UploadClosing());
    return kOk;
}

void CSuperVX500::SetSensorConstants(int columnUnit, int lineOverhead, int frameOverhead)
{
    m_nColumnUnit = columnUnit;
    m_nLineOverhead = lineOverhead;
    m_nFrameOverhead = frameOverhead;
}

// The request is raised to the least length the output size needs. With the constants 4, 8 and 5
// and a 1280 x 1024 output, that is (320 + 8) * 1029 / 72 = 4687, rounded down: a request of 3000
// gives 4687 and one of 6000 stays. The long long arithmetic keeps the product from overflowing.
int CSuperVX500::FrameLength() const
{
    if (m_nRequestedFrameLength >= kFrameLengthLimit) {
        return kMaxFrameLength;
    }
    const long long minimum =
        (static_cast<long long>(m_nOutWidth) / m_nColumnUnit + m_nLineOverhead) *
        (m_nOutHeight + m_nFrameOverhead) / kFrameLengthUnit;
    return static_cast<int>(std::min<long long>(
        std::max<long long>(m_nRequestedFrameLength, minimum), kMaxFrameLength));
}

// The value is taken as a frame length, so a larger one makes the frame longer, not the rate
// higher. It must be stored before FrameLength reads it. While viewing, the stream is stopped
// around the register write.
int CSuperVX500::SetFps(int value)
{
    const bool viewing = m_bViewing != 0;
    if (viewing) {
        SendCommand(kSendOnly, protocol::kFpgaStreamStop, kKeepTemplate, nullptr, 0);
    }
    m_nRequestedFrameLength = value;
    SetSensorRegister(kRegFrameLength, FrameLength());
    if (viewing) {
        SendCommand(kSendOnly, protocol::kFpgaStreamStart, kKeepTemplate, nullptr, 0);
    }
    return kOk;
}

// Returns the loaded m_nBlkOffset, not a status. It does not rebuild m_pColorMatrixInt, which the
// constructor does after calling it.
int CSuperVX500::LoadParamFromIni()
{
    const pipeline::SensorColorParams params = pipeline::LoadParamFromIni(pipeline::kSectionON500C);
    m_ColorTone.SetParams(params);
    return params.m_nBlkOffset;
}

int CSuperVX500::SaveParamToIni()
{
    pipeline::SaveParamToIni(pipeline::kSectionON500C.name, m_ColorTone.Params());
    return kOk;
}
