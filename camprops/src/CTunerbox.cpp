// CTunerbox: construction, copies, the probe and the property calls of the active set.
#include "CTunerbox.h"

#include "VendorSets.h"

using namespace tunerbox;

namespace {

// Finds the vendor property set that a camera answers and sends later gets and sets to it by
// property id. The constructor takes the interface references and then probes; a successful probe
// stores the set through SetGUID, and GetProperty and SetProperty address their calls to it.
// CanCall guards those calls, so an object without an interface or a set returns kNoCall. The
// plain getter and setter pairs are generated by the macros below, with their ids in VendorSets.h.
constexpr long kNoCall = 1; // S_FALSE: nothing to call

} // namespace

CTunerbox::CTunerbox()
    : m_activeSet(GUID_NULL), m_deviceType(TBX_DEVICE_NONE), m_filter(nullptr),
      m_propertySet(nullptr), m_unknown(nullptr)
{}

// Delegating to the default constructor first leaves every pointer null, so a null filter or a
// failed query gives an object whose calls return kNoCall. No reference is counted for m_filter
// itself; after two successful queries the one in m_unknown keeps the filter alive.
CTunerbox::CTunerbox(IBaseFilter* pFilter) : CTunerbox()
{
    m_filter = pFilter;
    if (pFilter != nullptr) {
        IUnknown* unknown = nullptr;
        IKsPropertySet* properties = nullptr;
        // The second query is reached only if the first succeeded, so unknown can be used there.
        // If the second fails, the branch below gives back the first reference and both members
        // stay null.
        if (SUCCEEDED(pFilter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown))) &&
            SUCCEEDED(unknown->QueryInterface(IID_PPV_ARGS(&properties)))) {
            m_unknown = unknown;
            m_propertySet = properties;
        } else if (unknown != nullptr) {
            unknown->Release();
        }
    }
    m_deviceType = CheckDeviceType();
}

// Both objects will run Release() on the same pointers, so each non-null pointer needs one more
// reference here. The camera is not probed again.
CTunerbox::CTunerbox(const CTunerbox& other)
    : m_activeSet(other.m_activeSet), m_deviceType(other.m_deviceType), m_filter(other.m_filter),
      m_propertySet(other.m_propertySet), m_unknown(other.m_unknown)
{
    if (m_unknown != nullptr)
        m_unknown->AddRef();
    if (m_propertySet != nullptr)
        m_propertySet->AddRef();
}

CTunerbox::~CTunerbox()
{
    Release();
}

CTunerbox& CTunerbox::operator=(const CTunerbox& other)
{
    // The new references first, taken from a copy of other's members: other may be this
    // object, or hold the same interfaces.
    const CTunerbox copy(other);
    // The copy's references keep the interfaces alive through this call. Assigning an object to
    // itself takes its count on an interface from 1 to 2 (copy), 1 (Release), 2 (AddRef) and back
    // to 1 when the copy is destroyed.
    Release();
    m_activeSet = copy.m_activeSet;
    m_deviceType = copy.m_deviceType;
    m_filter = copy.m_filter;
    m_unknown = copy.m_unknown;
    m_propertySet = copy.m_propertySet;
    if (m_unknown != nullptr)
        m_unknown->AddRef();
    if (m_propertySet != nullptr)
        m_propertySet->AddRef();
    return *this;
}

void CTunerbox::Release()
{
    if (m_unknown != nullptr)
        m_unknown->Release();
    if (m_propertySet != nullptr)
        m_propertySet->Release();
    // Null pointers make a second Release() do nothing and make CanCall() false.
    m_unknown = nullptr;
    m_propertySet = nullptr;
}

// Returns the kind without storing it; the constructor is what puts it in m_deviceType. A later
// direct call can therefore change the active set while GetDevTest still reports the earlier kind.
TBX_DEVICE_TYPE CTunerbox::CheckDeviceType()
{
    if (m_propertySet == nullptr)
        return TBX_DEVICE_NONE;
    for (const VendorSet& candidate : VendorSets()) {
        LONG value = 0;
        DWORD returned = 0;
        // The test is for S_OK exactly, so another success code such as S_FALSE does not count as
        // an answer and the next set is tried.
        if (m_propertySet->Get(candidate.set, kExposure, &value, sizeof value, &value, sizeof value,
                               &returned) == S_OK) {
            SetGUID(candidate.set);
            return candidate.kind;
        }
    }
    return TBX_DEVICE_NONE;
}

// Replaces the set without probing it and leaves m_deviceType alone. Passing GUID_NULL makes the
// property calls return kNoCall.
void CTunerbox::SetGUID(GUID guid)
{
    m_activeSet = guid;
}

bool CTunerbox::CanCall() const
{
    return m_propertySet != nullptr && m_activeSet != GUID_NULL;
}

long CTunerbox::GetDevTest(long& out)
{
    out = 0;
    if (!CanCall())
        return kNoCall;
    out = m_deviceType;
    return S_OK;
}

// The value in out on entry travels to the camera as instance data: -1 from the presetting
// getters, the caller's own value from the others. Without a call, out is not touched.
long CTunerbox::GetProperty(DWORD id, long& out)
{
    if (!CanCall())
        return kNoCall;
    // The property is 32 bits wide, whatever the width of long.
    LONG value = static_cast<LONG>(out);
    DWORD returned = 0;
    const HRESULT hr =
        m_propertySet->Get(m_activeSet, id, &value, sizeof value, &value, sizeof value, &returned);
    // Copied back whatever the result, so after a failed call out holds what the call left in the
    // buffer: still -1 for a presetting getter if nothing was written.
    out = value;
    return hr;
}

long CTunerbox::SetProperty(DWORD id, long value)
{
    if (!CanCall())
        return kNoCall;
    // Where long has 64 bits just the low 32 are sent, so 4294967301 (2^32 + 5) arrives as 5.
    LONG data = static_cast<LONG>(value);
    return m_propertySet->Set(m_activeSet, id, &data, sizeof data, &data, sizeof data);
}

// The preset comes before GetProperty, so out is -1 even when no call can be made.
#define TUNERBOX_PROPERTY(Name, id)                                                                \
    long CTunerbox::Get##Name(long& out)                                                           \
    {                                                                                              \
        out = -1;                                                                                  \
        return GetProperty(id, out);                                                               \
    }                                                                                              \
    long CTunerbox::Set##Name(long value)                                                          \
    {                                                                                              \
        return SetProperty(id, value);                                                             \
    }

// These getters leave the out value as it is until the call answers.
#define TUNERBOX_PROPERTY_KEEPING_OUT(Name, id)                                                    \
    long CTunerbox::Get##Name(long& out)                                                           \
    {                                                                                              \
        return GetProperty(id, out);                                                               \
    }                                                                                              \
    long CTunerbox::Set##Name(long value)                                                          \
    {                                                                                              \
        return SetProperty(id, value);                                                             \
    }

// These return kNoCall even when a set is active, so that result alone does not show that the
// camera is absent.
#define TUNERBOX_NO_PROPERTY(Name)                                                                 \
    long CTunerbox::Get##Name(long& out)                                                           \
    {                                                                                              \
        out = -1;                                                                                  \
        return kNoCall;                                                                            \
    }                                                                                              \
    long CTunerbox::Set##Name(long /*value*/)                                                      \
    {                                                                                              \
        return kNoCall;                                                                            \
    }

// One line makes both methods: this one gives GetAE and SetAE on property 0. A new pair also needs
// its declarations in the class and its id in PropertyId.
TUNERBOX_PROPERTY(AE, kAutoExposure)
TUNERBOX_PROPERTY(AWB, kAutoWhiteBalance)
TUNERBOX_PROPERTY(BW, kBlackWhite)
TUNERBOX_PROPERTY(LightAVG, kLightAverage)
TUNERBOX_PROPERTY(AEHML, kAeLevel)
TUNERBOX_PROPERTY(MODEL, kModel)
TUNERBOX_PROPERTY(Exposure, kExposure)
TUNERBOX_PROPERTY(Gain_R, kGainRed)
TUNERBOX_PROPERTY(Gain_B, kGainBlue)
TUNERBOX_PROPERTY(Gain_G, kGainGreen)
TUNERBOX_PROPERTY(Contrast, kContrast)
TUNERBOX_PROPERTY(Offset_H, kOffsetH)
TUNERBOX_PROPERTY(Offset_V, kOffsetV)
TUNERBOX_PROPERTY(CrossMid, kCrossMiddle)
TUNERBOX_PROPERTY(Gamma, kGamma)
TUNERBOX_PROPERTY_KEEPING_OUT(VideoZoom, kVideoZoom)
TUNERBOX_PROPERTY_KEEPING_OUT(ClearView, kClearView)
TUNERBOX_PROPERTY_KEEPING_OUT(FinBadPNT, kBadPixelFix)
TUNERBOX_NO_PROPERTY(Offset_R)
TUNERBOX_NO_PROPERTY(Offset_G)
TUNERBOX_NO_PROPERTY(Offset_B)
TUNERBOX_NO_PROPERTY(RawData)
TUNERBOX_NO_PROPERTY(Rotate)

long CTunerbox::SetLightAVGTable(long value)
{
    return SetProperty(kLightAverageTable, value);
}

long CTunerbox::GetCrosslineStatus(long& enabled, long& first, long& second)
{
    enabled = -1;
    first = 0;
    second = 0;
    GetProperty(kCrossLineEnabled, enabled);
    const long firstResult = GetProperty(kCrossLineFirst, first);
    const long secondResult = GetProperty(kCrossLineSecond, second);
    // The OR is zero only when both results are zero, and negative if either failed. Two different
    // errors merge into a code that is neither: 0x80004005 | 0x80070057 = 0x80074057. Test it for
    // zero or sign, not for a particular error.
    return firstResult | secondResult;
}

// All three calls are made in turn, even if an earlier one fails.
long CTunerbox::EnableCrossLine(long enabled, long first, long second)
{
    SetProperty(kCrossLineEnabled, enabled);
    SetProperty(kCrossLineFirst, first);
    return SetProperty(kCrossLineSecond, second);
}

// pSerial must have room for 64 bytes. The same buffer is instance data and property data, so its
// content on entry is handed to the call before the answer overwrites it.
long CTunerbox::GetSerialNum(BYTE* pSerial)
{
    if (!CanCall())
        return kNoCall;
    DWORD returned = 0;
    return m_propertySet->Get(m_activeSet, kSerialNumber, pSerial, kSerialNumberBytes, pSerial,
                              kSerialNumberBytes, &returned);
}

long CTunerbox::SetSerialNum(BYTE* pSerial)
{
    if (!CanCall())
        return kNoCall;
    return m_propertySet->Set(m_activeSet, kSerialNumber, pSerial, kSerialNumberBytes, pSerial,
                              kSerialNumberBytes);
}
