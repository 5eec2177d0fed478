// CRgb565Device: the buffers of the RGB565 cameras.
#include "models/CRgb565Device.h"

#include "models/Rgb565Settings.h"

#include "protocol/CommandBlock.h"

using namespace pixlynx::device;
namespace models = pixlynx::models;
namespace protocol = pixlynx::protocol;

namespace {

constexpr int kSampleBits = 16;
constexpr int kCropBytesPerPixel = 3;

} // namespace

CRgb565Device::CRgb565Device(int frameCopyBytesPerPixel)
    : m_nFrameCopyBytesPerPixel(frameCopyBytesPerPixel)
{
    m_nBitsPerSample = kSampleBits;
}

CRgb565Device::~CRgb565Device()
{
    m_ExtraBuffer.Free();
}

models::SixteenBitLayout CRgb565Device::BufferLayout()
{
    return {{&m_SpareRaw,
             &m_OutputRgb,
             &m_ExtraBuffer,
             {&m_RotationBuffers[0], &m_RotationBuffers[1], &m_RotationBuffers[2]}},
            &m_CropBuffer,
            m_nMaxWidth,
            m_nMaxHeight,
            m_nFrameCopyBytesPerPixel,
            kCropBytesPerPixel};
}

int CRgb565Device::AllocFrameBuffers()
{
    std::lock_guard lock(FrameLock());
    return models::AllocSixteenBitBuffers(BufferLayout());
}

int CRgb565Device::ResizeFrameBuffers(int width, int height)
{
    std::lock_guard lock(FrameLock());
    return models::ResizeSixteenBitBuffers(BufferLayout(), width, height);
}

void CRgb565Device::SendRecord(const CapInfo& info, const models::GainBytes& gain)
{
    m_CapInfo = info;
    m_nPixelCount = static_cast<int>(info.Width * info.Height);
    m_nGainCode = gain.code;
    m_Record = models::Rgb565Record(info, gain, {m_nMaxWidth, m_nMaxHeight, m_bOffCenter != 0},
                                    m_Record.registers);
    protocol::PutSensor36Record(m_Record, &m_Template);
    SendCommand(kSendOnly, kKeepTemplate, protocol::kCodeApply, nullptr, 0);
}
