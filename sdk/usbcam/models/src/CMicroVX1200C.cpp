// CMicroVX1200C: construction, the parameter block and the setters that go through it.
#include "models/CMicroVX1200C.h"

#include "protocol/MicroVxBlocks.h"

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

constexpr WORD kDefaultGain = 128;
constexpr WORD kDefaultContrast = 32;
constexpr WORD kDefaultSaturation = 32;
constexpr WORD kDefaultGamma = 2;
constexpr WORD kDefaultSharpness = 1;
constexpr int kYuvSampleBits = 16;

} // namespace

CMicroVX1200C::CMicroVX1200C()
{
    m_Params = {kDefaultGain,
                kDefaultGain,
                kDefaultContrast,
                kDefaultSaturation,
                kDefaultGamma,
                kDefaultSharpness,
                0,
                0,
                0,
                0,
                protocol::kMvxModeYuv,
                static_cast<WORD>(kTargetLight << 8),
                0,
                kExposureLimit};
    // The stored red and blue gains are those of the block, which the camera starts from.
    m_nGainR = m_nGainB = kDefaultGain;
    m_nBitsPerSample = kYuvSampleBits;
    m_bRingAtCurrentSize = TRUE;
    // The display worker reads the type-47 focus state of paused frames too (DisplayFrame).
    m_DisplaySteps.pause = false;
    // The flat-field file of this family holds two gains a 16-bit sample, whichever export
    // loads the table first.
    pixlynx::models::mvx::UseLumaFlatFieldFile(m_LightAvg);
}

CMicroVX1200C::~CMicroVX1200C() = default;

int CMicroVX1200C::PrepareDevice(CapInfo* info)
{
    const int result = CQMU31400CII::PrepareDevice(info);
    // The opening sets the base's output format (0, 2 on a monochrome camera). The stream the
    // block asks for must be the one that format converts: the YUV format for the colour
    // camera's YUV stream, the 8-bit Bayer stream for the monochrome camera's grey format.
    // Otherwise format 0 at width 2000 would ask for a 4000 x 3000 frame of 16-bit samples.
    if (m_bMono != 0) {
        m_nBitsPerSample = 8;
        SetEntry(kEntryStreamMode, protocol::kMvxModeBayer);
    } else {
        m_nColorMode = m_nPrevColorMode = kFormatYuv;
    }
    return result;
}

// ---- Parameter block ----------------------------------------------------------------------------

CMicroVX1200C::CameraParamBlock CMicroVX1200C::ParamBlock() const
{
    std::lock_guard lock(m_ParamLock);
    return m_Params;
}

bool CMicroVX1200C::SetEntry(int index, int value)
{
    if (index < 0 || index >= static_cast<int>(protocol::MICROVX_PARAM_ENTRIES)) {
        return false;
    }
    std::lock_guard lock(m_ParamLock);
    m_Params[static_cast<size_t>(index)] = static_cast<WORD>(value);
    return true;
}

void CMicroVX1200C::SendParamBlock()
{
    protocol::Block block = protocol::EncodeMicroVxParams(ParamBlock());
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block.data(),
                static_cast<int>(block.size()));
}

int CMicroVX1200C::SetAndSend(int index, int value)
{
    if (!SetEntry(index, value)) {
        return kNotSupported;
    }
    SendParamBlock();
    return kOk;
}

int CMicroVX1200C::SetSensorRegister(int reg, int value)
{
    return SetAndSend(reg, value);
}

int CMicroVX1200C::Write_Register(const WORD* registers, const WORD* values, int count, int flag)
{
    if (count > 0 && (registers == nullptr || values == nullptr)) {
        return kBadArgument;
    }
    for (int i = 0; i < count; ++i) {
        if (registers[i] >= protocol::MICROVX_PARAM_ENTRIES) {
            return kNotSupported;
        }
    }
    for (int i = 0; i < count; ++i) {
        SetEntry(registers[i], values[i]);
    }
    if (flag != 0) {
        SendParamBlock();
    }
    return kOk;
}

// ---- Gains and picture settings -----------------------------------------------------------------

int CMicroVX1200C::GetGainR(int* gain)
{
    if (gain == nullptr) {
        return kBadArgument;
    }
    std::lock_guard lock(m_ParamLock);
    *gain = m_nGainR = m_Params[kEntryRed];
    return kOk;
}

int CMicroVX1200C::GetGainG(int* /*gain*/)
{
    return kNotSupported;
}

int CMicroVX1200C::GetGainB(int* gain)
{
    if (gain == nullptr) {
        return kBadArgument;
    }
    std::lock_guard lock(m_ParamLock);
    *gain = m_nGainB = m_Params[kEntryBlue];
    return kOk;
}

int CMicroVX1200C::SetGainR(int gain)
{
    {
        std::lock_guard lock(m_ParamLock);
        m_nGainR = gain;
    }
    return SetSensorRegister(kEntryRed, gain);
}

int CMicroVX1200C::SetGainG(int /*gain*/)
{
    return kNotSupported;
}

int CMicroVX1200C::SetGainB(int gain)
{
    {
        std::lock_guard lock(m_ParamLock);
        m_nGainB = gain;
    }
    return SetSensorRegister(kEntryBlue, gain);
}

int CMicroVX1200C::SetContrastValue(int value)
{
    m_ColorTone.SetContrastValue(value, m_nColorMode);
    return SetSensorRegister(kEntryContrast, value);
}

int CMicroVX1200C::SetGamma(int index)
{
    return SetSensorRegister(kEntryGamma, index);
}

int CMicroVX1200C::SetHDR(int flag)
{
    m_bHDR = flag;
    return SetSensorRegister(kEntryGamma, flag != 0 ? 1 : 0);
}

int CMicroVX1200C::SetSaturation(int value)
{
    m_ColorTone.SetSaturation(value);
    return SetSensorRegister(kEntrySaturation, value);
}

int CMicroVX1200C::SetSharpness(int value)
{
    m_Sharpness.SetSharpness(value);
    return SetSensorRegister(kEntrySharpness, value);
}

int CMicroVX1200C::SetHDRValue(int value)
{
    m_Sharpness.SetSharpness(value);
    return SetSensorRegister(kEntryGamma, value);
}

int CMicroVX1200C::SetGainAll(int value)
{
    m_nGainAll = value;
    return SetSensorRegister(kEntryGlobalGain, value);
}

int CMicroVX1200C::GetGainAll(int* value)
{
    if (value == nullptr) {
        return kBadArgument;
    }
    *value = m_nGainAll;
    return kOk;
}

int CMicroVX1200C::SetMaxAE_Exposure(int value)
{
    m_nMaxAEExposure = value;
    return SetSensorRegister(kEntryExposureLimit, value);
}

int CMicroVX1200C::SetHBlank(int /*value*/)
{
    return kNotSupported;
}

int CMicroVX1200C::SetVBlank(int /*value*/)
{
    return kNotSupported;
}

int CMicroVX1200C::SetEliminationBuffetingTime(int /*value*/)
{
    return kNotSupported;
}

void CMicroVX1200C::SendExposure(DWORD lines)
{
    {
        std::lock_guard lock(m_ParamLock);
        m_Params[kEntryExposureLow] = static_cast<WORD>(lines & 0xFFFF);
        m_Params[kEntryExposureHigh] = static_cast<WORD>(lines >> 16);
    }
    SendParamBlock();
}
