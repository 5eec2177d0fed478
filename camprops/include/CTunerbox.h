// CTunerbox: camera properties of a capture filter through its kernel-streaming property-set
// interface. On construction it finds which of the known vendor property sets the camera
// answers; that set becomes the active set, its position in the probe table gives the device
// kind, and every other method gets or sets one property of the active set by a fixed id.
//
// Results are HRESULT-style longs: the property-set call's result (0 on success, errors passed
// on unchanged), or 1 (S_FALSE) without a property-set interface or with GUID_NULL as the
// active set, in which case no call is made. Getters preset their out value to -1 (except
// GetVideoZoom, GetClearView, GetFinBadPNT and GetSerialNum, which leave it as it is).
//
// The object holds a reference on the filter's IUnknown and on its property-set interface
// until it is destroyed; copies take references of their own.
// Thread context: used from one thread at a time; no locks.
#pragma once

#include "win32/strmif.h"

#include <cstdint>

// The kind of the first vendor set that answered: 1 to 18, 0 when none did.
enum TBX_DEVICE_TYPE : int32_t {
    TBX_DEVICE_NONE = 0,
};

class CTunerbox {
public:
    CTunerbox();
    explicit CTunerbox(IBaseFilter* pFilter);
    CTunerbox(const CTunerbox& other);
    ~CTunerbox();
    // Copies every member; takes the new references before releasing the old ones.
    CTunerbox& operator=(const CTunerbox& other);

    // Probes the vendor sets in order with property 7; the first that answers becomes the
    // active set and its kind is returned. 0 (active set unchanged) when none answers.
    TBX_DEVICE_TYPE CheckDeviceType();
    void SetGUID(GUID guid);
    // out := 0; 1 without an interface or active set, else 0 with out = the device kind found
    // at construction.
    long GetDevTest(long& out);

    long GetAE(long& out);
    long SetAE(long value);
    long GetAWB(long& out);
    long SetAWB(long value);
    long GetBW(long& out);
    long SetBW(long value);
    long GetLightAVG(long& out);
    long SetLightAVG(long value);
    // Properties 4 (enabled), 15 (first) and 14 (second), in this order. The getter presets
    // enabled to -1 and the positions to 0 and returns the results of 15 and 14 ORed; the
    // setter returns the result of 14.
    long GetCrosslineStatus(long& enabled, long& first, long& second);
    long EnableCrossLine(long enabled, long first, long second);
    long GetAEHML(long& out);
    long SetAEHML(long value);
    long GetMODEL(long& out);
    long SetMODEL(long value);
    long GetExposure(long& out);
    long SetExposure(long value);
    long GetGain_R(long& out);
    long SetGain_R(long value);
    long GetGain_G(long& out);
    long SetGain_G(long value);
    long GetGain_B(long& out);
    long SetGain_B(long value);
    long GetContrast(long& out);
    long SetContrast(long value);
    long GetOffset_H(long& out);
    long SetOffset_H(long value);
    long GetOffset_V(long& out);
    long SetOffset_V(long value);
    long GetCrossMid(long& out);
    long SetCrossMid(long value);
    // A 64-byte buffer, both ways.
    long GetSerialNum(BYTE* pSerial);
    long SetSerialNum(BYTE* pSerial);
    long GetVideoZoom(long& out);
    long SetVideoZoom(long value);
    long GetClearView(long& out);
    long SetClearView(long value);
    long GetGamma(long& out);
    long SetGamma(long value);
    long GetFinBadPNT(long& out);
    long SetFinBadPNT(long value);
    long SetLightAVGTable(long value);

    // No property behind these: getters set out to -1, and all return 1.
    long GetOffset_R(long& out);
    long SetOffset_R(long value);
    long GetOffset_G(long& out);
    long SetOffset_G(long value);
    long GetOffset_B(long& out);
    long SetOffset_B(long value);
    long GetRawData(long& out);
    long SetRawData(long value);
    long GetRotate(long& out);
    long SetRotate(long value);

private:
    // The active set's property, 4 bytes of value as instance and property data.
    long GetProperty(DWORD id, long& out);
    long SetProperty(DWORD id, long value);
    bool CanCall() const;
    void Release();

    GUID m_activeSet;
    TBX_DEVICE_TYPE m_deviceType;
    IBaseFilter* m_filter;
    IKsPropertySet* m_propertySet;
    IUnknown* m_unknown;
};
