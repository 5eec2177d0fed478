// CBaseDevice: the calibrations of the host: the flat-field table and its files, the bad-pixel
// calibration countdown, the five defect positions of the camera and the stripe-erasure
// requests, over the device's own LightAvgTable, DefectCorrection and StripeEraser.
#include "device/CBaseDevice.h"
#include "device/DeviceHooks.h"

#include <algorithm>

using namespace pixlynx::device;
namespace pipeline = pixlynx::pipeline;

namespace {

constexpr int kHardPointValues = 10; // five x, y pairs
constexpr DWORD kBadPointWaitMs = 1100;

} // namespace

int CBaseDevice::ResetLightAvgTable()
{
    return m_LightAvg.ResetLightAvgTable();
}

int CBaseDevice::EnableLightAvg(int flag)
{
    return m_LightAvg.EnableLightAvg(flag != 0 ? TRUE : FALSE);
}

int CBaseDevice::SaveLightAVGTable(LPCWSTR fileName)
{
    if (fileName == nullptr) {
        return kBadArgument;
    }
    return m_LightAvg.SaveLightAVGTable(fileName);
}

int CBaseDevice::LoadLightAVGTable(LPCWSTR fileName)
{
    if (fileName == nullptr) {
        return kBadArgument;
    }
    return m_LightAvg.LoadLightAVGTable(fileName);
}

int CBaseDevice::PixelCalibration()
{
    return m_Defects.PixelCalibration(false, m_nOutWidth, m_nOutHeight, m_nMaxWidth, m_nMaxHeight,
                                      m_nDeviceType);
}

int CBaseDevice::PixelCalibrationHard()
{
    return m_Defects.PixelCalibration(true, m_nOutWidth, m_nOutHeight, m_nMaxWidth, m_nMaxHeight,
                                      m_nDeviceType);
}

int CBaseDevice::SetBadPnt(const SHORT* points)
{
    if (points == nullptr) {
        return kBadArgument;
    }
    LoadBadPointsToCamera(points);
    return kOk;
}

int CBaseDevice::GetBadPnt(SHORT* points)
{
    if (points == nullptr) {
        return kBadArgument;
    }
    m_Defects.GetHardPoints(points);
    return kOk;
}

int CBaseDevice::LoadBadPointsToCamera(const SHORT* points)
{
    SHORT stored[kHardPointValues];
    std::copy(points, points + kHardPointValues, stored);
    m_Defects.SetHardPoints(stored);
    BYTE block[COMMAND_BLOCK_SIZE];
    pipeline::BuildBadPointCommand(stored, m_nDefectOffsetX, m_nDefectOffsetY, block);
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block,
                static_cast<int>(COMMAND_BLOCK_SIZE));
    DeviceSleep(kBadPointWaitMs);
    return kOk;
}

// The countdown only changes the stored capture settings; the sensor sees them when the model
// next applies them. The saved record is the device's own, so two cameras calibrating at once
// keep their own settings.
void CBaseDevice::ApplyDefectActions(const pipeline::DefectFrameActions& actions)
{
    if (actions.saveCaptureSettings) {
        std::lock_guard lock(CommandLock());
        m_CalibrationSaved = m_CapInfo;
        m_CapInfo.Width = static_cast<DWORD>(m_nMaxWidth);
        m_CapInfo.Height = static_cast<DWORD>(m_nMaxHeight);
        m_CapInfo.HOff = 0;
        m_CapInfo.VOff = 0;
    }
    if (actions.sendHardPoints) {
        LoadBadPointsToCamera(actions.hardPoints);
    }
    if (actions.restoreCaptureSettings) {
        std::lock_guard lock(CommandLock());
        m_CapInfo.Exposure = m_CalibrationSaved.Exposure;
        m_CapInfo.Width = m_CalibrationSaved.Width;
        m_CapInfo.Height = m_CalibrationSaved.Height;
        m_CapInfo.HOff = m_CalibrationSaved.HOff;
        m_CapInfo.VOff = m_CalibrationSaved.VOff;
    }
}

int CBaseDevice::ErasureStripe()
{
    m_Stripes.m_bMeasureStripes = 1;
    return kOk;
}

int CBaseDevice::ApplyErasure(int flag)
{
    m_Stripes.m_bApplyStripes = flag;
    return kOk;
}
