// IGigECamera, the base of every camera model class: one object per camera found by
// discovery, created by its adapter and deleted by QMGE_UnInitialize. It holds the camera's
// addressing data, its stream port and packet size, and the state the adapter's frame
// dispatch reads; the per-camera exports reach it by index.
//
// The operations that the library's adapter and registry layers need are built here; the
// frame path, display, files, maintenance and the model-specific settings answer
// kNotSupported (17) until the camera side provides them.
//
// Bound to the host's threads for its operations; the adapter read thread calls the Push*Frame
// entry points and reads the dispatch fields, which are atomic.
#pragma once

#include "GigERecords.h"
#include "NetlynxCodes.h"

#include "netlynx/Netlynx.h"

#include <array>
#include <atomic>

namespace netlynx {

class CNIC;

class IGigECamera {
public:
    IGigECamera(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    virtual ~IGigECamera();
    IGigECamera(const IGigECamera&) = delete;
    IGigECamera& operator=(const IGigECamera&) = delete;

    // Operations reached by the exports, in the order of the interface.
    virtual int SetPacketSize(int size);
    virtual int Capture(int /*start*/, LPCWSTR /*fileName*/, int /*rememberName*/)
    {
        return kNotSupported;
    }
    virtual int InitCamera(HWND /*hWnd*/) { return kNotSupported; }
    virtual int UnInitCamera() { return kNotSupported; }
    virtual int LiveStart() { return kNotSupported; }
    virtual int LiveStop() { return kNotSupported; }
    virtual int ResetCameraPort(WORD port);
    virtual int GetCameraPort(WORD* port);
    virtual int CapFastMode(int /*flag*/) { return kNotSupported; }
    virtual int LoadValue() { return kNotSupported; }
    virtual int SaveAllArgs() { return kNotSupported; }
    virtual int IsNewVersionDevice();
    virtual int SetExposure(int /*value*/) { return kNotSupported; }
    virtual int SetGainR(int /*gain*/) { return kNotSupported; }
    virtual int SetGainG(int /*gain*/) { return kNotSupported; }
    virtual int SetGainB(int /*gain*/) { return kNotSupported; }
    virtual int SetGain_A(int /*gain*/) { return kNotSupported; }
    virtual int SetResolution(int /*width*/, int /*height*/) { return kNotSupported; }
    virtual int SetOffsetH(int /*offset*/) { return kNotSupported; }
    virtual int SetOffsetV(int /*offset*/) { return kNotSupported; }
    virtual int EnableAE(int /*flag*/) { return kNotSupported; }
    virtual int EnableAG(int /*flag*/) { return kNotSupported; }
    virtual int SetFlipMode(int /*mode*/) { return kNotSupported; }
    virtual int SetZoomMode(int /*mode*/) { return kNotSupported; }
    virtual int SetExpMode(int /*mode*/) { return kNotSupported; }
    virtual int SetCapMode(int /*mode*/) { return kNotSupported; }
    virtual int SetSpeedMode(int /*mode*/) { return kNotSupported; }
    virtual int SetCameraIP(DWORD /*ip*/, DWORD /*mask*/, DWORD /*gateway*/)
    {
        return kNotSupported;
    }
    virtual int IPConfig(int /*value*/) { return kNotSupported; }
    virtual int SetFlashState(int /*on*/, int /*level*/) { return kNotSupported; }
    virtual int SetValidBitsOff(int /*value*/) { return kNotSupported; }
    virtual int SetDoAutoCorrection() { return kNotSupported; }
    virtual int SetDoCorrecting(int /*value*/) { return kNotSupported; }
    virtual int SetHBlank(int /*value*/) { return kNotSupported; }
    virtual int SetAutoTrigger(int /*flag*/) { return kNotSupported; }
    virtual int SetAutoTriggerTime(int /*value*/) { return kNotSupported; }
    virtual int SetAnalogGain(int /*value*/) { return kNotSupported; }
    virtual int SetHDR(int /*value*/) { return kNotSupported; }
    virtual int SetHardContrast(int /*value*/) { return kNotSupported; }
    virtual int SetVideoWindowPos(int /*x*/, int /*y*/, int /*width*/, int /*height*/)
    {
        return kNotSupported;
    }
    virtual int SetFrameCallBack(GigEFrameCallBackProc /*callback*/, void* /*user*/)
    {
        return kNotSupported;
    }
    virtual int SetTriggerState(int /*state*/, GigEFrameCallBackProc /*callback*/, void* /*user*/)
    {
        return kNotSupported;
    }
    virtual int GetFrame(BYTE* /*buffer*/) { return kNotSupported; }
    virtual int GetFrameNow(BYTE* /*buffer*/) { return kNotSupported; }
    virtual int GetCameraFrameRate(float* /*fps*/) { return kNotSupported; }
    virtual int GetNICFrameRate(float* /*fps*/) { return kNotSupported; }
    virtual int SetColorMode(int /*mode*/) { return kNotSupported; }
    virtual int MCResolutionShow(int /*flag*/) { return kNotSupported; }
    virtual int IsMCResolutionShow(int* /*flag*/) { return kNotSupported; }
    virtual int SetMCResolution(int /*x*/, int /*y*/, int /*width*/, int /*height*/)
    {
        return kNotSupported;
    }
    virtual int GetMCResolution(int* /*x*/, int* /*y*/, int* /*width*/, int* /*height*/)
    {
        return kNotSupported;
    }
    virtual int SetContrast(int /*value*/) { return kNotSupported; }
    virtual int SetSharpness(int /*value*/) { return kNotSupported; }
    virtual int GetSharpness(int* /*value*/) { return kNotSupported; }
    virtual int SetDoAE(int /*on*/, int /*marker*/, GigEAutoAdjustDoneProc /*callback*/,
                        void* /*context*/)
    {
        return kNotSupported;
    }
    virtual int SetDoAWB(int /*apply*/, int /*measure*/, GigEAutoAdjustDoneProc /*callback*/,
                         void* /*context*/)
    {
        return kNotSupported;
    }
    virtual int AEParam(int /*continuous*/, int /*target*/) { return kNotSupported; }
    virtual int HDR_Enable(int /*flag*/) { return kNotSupported; }
    virtual int GetFrameToImage(LPCWSTR /*fileName*/, int /*type*/, int /*unused1*/,
                                int /*unused2*/)
    {
        return kNotSupported;
    }
    virtual int SelectAviCompressor(int /*unused*/) { return kNotSupported; }
    virtual int SetAviCompressor(DWORD /*fourcc*/) { return kNotSupported; }
    virtual int GetCameraInfo(BYTE* record);
    virtual int GetCameraType(int* type);
    virtual int SetDhcpEnable(int flag);
    virtual int SetTriggerMode(int /*mode*/) { return kNotSupported; }
    virtual int GetTriggerMode(int* /*mode*/) { return kNotSupported; }
    virtual int SetPackageDelayTime(int /*delay*/) { return kNotSupported; }
    virtual int GetPackageDelayTime(int* /*delay*/) { return kNotSupported; }
    virtual int SetWatchdogState(int /*flag*/) { return kNotSupported; }
    virtual int GetWatchdogState(int* /*flag*/) { return kNotSupported; }
    virtual int SetIO(int /*line*/, int /*level*/) { return kNotSupported; }
    virtual int GetIO(int /*line*/, int* /*level*/) { return kNotSupported; }
    virtual int SetTriggerDelayTime(float /*delay*/) { return kNotSupported; }
    virtual int SoftTrigger() { return kNotSupported; }
    virtual int EnableAcquisitionFrameRate(int /*flag*/) { return kNotSupported; }
    virtual int SetAcquisitionFrameRate(float /*fps*/) { return kNotSupported; }
    virtual int SetTriggerDitherTime(int /*value*/) { return kNotSupported; }
    virtual int SetVideoMode(int /*mode*/) { return kNotSupported; }
    virtual int GetVideoMode(int* /*mode*/) { return kNotSupported; }
    virtual int GetExposure(int* /*value*/) { return kNotSupported; }
    virtual int GetNicPackageSize(int* size);
    virtual int GetSaveTriggerTime(float* /*value*/) { return kNotSupported; }
    virtual int GetCurWidth(int* /*value*/) { return kNotSupported; }
    virtual int GetCurHeight(int* /*value*/) { return kNotSupported; }
    virtual int GetZoomMode(int* /*value*/) { return kNotSupported; }
    virtual int GetHOffset(int* /*value*/) { return kNotSupported; }
    virtual int GetVOffset(int* /*value*/) { return kNotSupported; }
    virtual int GetRGain(int* /*value*/) { return kNotSupported; }
    virtual int GetGGain(int* /*value*/) { return kNotSupported; }
    virtual int GetBGain(int* /*value*/) { return kNotSupported; }
    virtual int GetAllGain(int* /*value*/) { return kNotSupported; }
    virtual int GetAnalogGain(int* /*value*/) { return kNotSupported; }
    virtual int GetAWB(int* /*value*/) { return kNotSupported; }
    virtual int GetHDR(int* /*value*/) { return kNotSupported; }
    virtual int GetAE(int* /*value*/) { return kNotSupported; }
    virtual int GetContrast(int* /*value*/) { return kNotSupported; }
    virtual int GetFlipMode(int* /*value*/) { return kNotSupported; }
    virtual int GetColorMode(int* /*value*/) { return kNotSupported; }
    virtual int GetSensorTriggerState(int* /*value*/) { return kNotSupported; }
    virtual int GetSensorTriggerDitherTime(int* /*value*/) { return kNotSupported; }
    virtual int GetSensorTriggerTime(int* /*value*/) { return kNotSupported; }
    virtual int GetSensorSpeedMode(int* /*value*/) { return kNotSupported; }
    virtual int GetTriggerAuto(int* /*value*/) { return kNotSupported; }
    virtual int GetTriggerDelayTime(int* /*value*/) { return kNotSupported; }
    virtual int GetSerialNumber(BYTE* /*serial*/) { return kNotSupported; }
    virtual int SetSerialNumber(const BYTE* /*serial*/) { return kNotSupported; }
    virtual int WriterRegister(DWORD address, DWORD value);
    virtual int ReadRegister(DWORD address, DWORD* value);
    virtual int SetMacAddr(DWORD value);
    virtual int SetNewHwnd(HWND /*hWnd*/) { return kNotSupported; }
    virtual int SetPackageSize(int size);
    virtual int UpdateDeviceProgram(int /*flag*/, LPCWSTR /*fileName*/, DWORD /*deviceId*/)
    {
        return kNotSupported;
    }
    virtual int GetAWBVal(int* /*r*/, int* /*g*/, int* /*b*/) { return kNotSupported; }
    virtual int ReSetAWBVal(int /*r*/, int /*g*/, int /*b*/) { return kNotSupported; }
    virtual int SetSaturation(int /*value*/) { return kNotSupported; }
    virtual int GetSaturation(int* /*value*/) { return kNotSupported; }
    virtual int SetGamma(int /*value*/) { return kNotSupported; }
    virtual int GetGamma(int* /*value*/) { return kNotSupported; }
    virtual int PixelCalibration() { return kNotSupported; }
    virtual int PixelCalibrationHard() { return kNotSupported; }
    virtual int SetFlashMode(int /*mode*/) { return kNotSupported; }
    virtual int SetBULBMode(int /*flag*/) { return kNotSupported; }
    virtual int SetDither(int /*flag*/) { return kNotSupported; }
    virtual int SetBadFrameABS(int /*value*/) { return kNotSupported; }
    virtual int SetDoAWBInRegion(int /*apply*/, int /*measure*/,
                                 GigEAutoAdjustDoneProc /*callback*/, void* /*context*/, int /*x1*/,
                                 int /*y1*/, int /*x2*/, int /*y2*/)
    {
        return kNotSupported;
    }
    virtual int SetDoAEInRegion(int /*on*/, int /*marker*/, GigEAutoAdjustDoneProc /*callback*/,
                                void* /*context*/, int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/)
    {
        return kNotSupported;
    }
    virtual int SetLostFrameCount(int /*unused*/, int* /*count*/) { return kNotSupported; }
    virtual int EEProm_Set(const BYTE* /*block*/) { return kNotSupported; }
    virtual int EEProm_Get(BYTE* /*block*/) { return kNotSupported; }
    virtual int EEProm_SetByte(int /*offset*/, int /*count*/, const BYTE* /*bytes*/)
    {
        return kNotSupported;
    }
    virtual int EEProm_GetByte(int /*offset*/, int /*count*/, BYTE* /*bytes*/)
    {
        return kNotSupported;
    }
    virtual int UserDrawCallBack(GigEUserDrawProc /*callback*/, void* /*user*/)
    {
        return kNotSupported;
    }
    virtual int GetHBlank(int* /*value*/) { return kNotSupported; }
    virtual int SetCopyMemoryAdd(BYTE* /*buffer*/) { return kNotSupported; }
    virtual int SetFreezeMode(int flag);

    // Entry points of the adapter's frame dispatch: frame is one whole driver frame of size
    // bytes, header area first. The frame path takes them over.
    virtual int PushLiveFrame(const BYTE* /*frame*/, DWORD /*size*/) { return kOk; }
    virtual int PushTriggerFrame(const BYTE* /*frame*/, DWORD /*size*/) { return kOk; }
    virtual int PushSnapFrame(const BYTE* /*frame*/, DWORD /*size*/) { return kOk; }

    // For the camera manager and the adapter.
    int GetIndex() const { return m_index; }
    int SetStreamPort(WORD port);
    WORD StreamPort() const { return m_streamPort; }
    WORD PacketSize() const { return m_packetSize; }
    WORD PayloadPerPacket() const { return m_payloadPerPacket; }
    DWORD FrameReadSize() const { return m_frameReadSize; }
    bool DispatchReady() const { return m_dispatchReady.load(); }
    int TriggerState() const { return m_triggerState.load(); }
    int CaptureModeWord() const { return m_captureMode.load(); }
    bool Streaming() const { return m_streaming.load(); }
    CNIC* Adapter() const { return m_adapter; }
    const AddressingHeader& Addressing() const { return m_addressing; }

protected:
    // 35 without adapter, 48 without control, else 0: the guard of operations that talk to
    // the camera.
    int CheckControl() const;
    int CheckAdapter() const;

    CNIC* const m_adapter;
    const int m_index;
    std::array<BYTE, kDiscoveryRecordSize> m_record{};
    AddressingHeader m_addressing{};
    DWORD m_typeId = 0;
    int m_deviceVersion = 0;
    int m_maxWidth = 0;
    int m_maxHeight = 0;
    DWORD m_frameReadSize = 0;
    WORD m_streamPort = 0;
    WORD m_packetSize = 1500;
    WORD m_payloadPerPacket = 1464;
    int m_requestedPacketSize = 0;
    int m_freeze = 0;
    std::atomic<bool> m_control{false};
    std::atomic<bool> m_streaming{false};
    std::atomic<bool> m_dispatchReady{false};
    std::atomic<int> m_triggerState{0};
    std::atomic<int> m_captureMode{1};
};

} // namespace netlynx
