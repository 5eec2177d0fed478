// The recording Pixlynx entry points of the CMOS parameter dialog's tests.
#include "FakePixlynx.h"

#include <algorithm>
#include <cstring>

namespace cmosdlgtest {

namespace {

// Stands in for the Pixlynx library with free functions that work on one process-wide Fake record.
// The FakePixlynx constructor clears that record and points the PixlynxApi table at these
// functions; the destructor puts the earlier table back. A setter called through the table stores
// its value and adds a line to the call log, while a getter reads the same state without logging.
// Tests then compare the state or pick calls out of the log. Since the record is shared, two
// FakePixlynx objects alive together would work on the same state, and constructing the second
// would clear it.
struct Fake {
    FakeCameraState state;
    std::vector<std::string> calls;
    int refusedFormat = -1;
    DWORD exposureLimit = 0;
    std::wstring savedTable;
};

Fake& TheFake()
{
    static Fake fake;
    return fake;
}

// Returns 0, the success code, so that a fake can record itself and report success in one return
// statement. SetGamma with 20 is logged as "SetGamma 20".
int Log(const char* name, long long value)
{
    TheFake().calls.push_back(std::string(name) + " " + std::to_string(value));
    return 0;
}

// For entries without a number to report: the bare name is logged, with no trailing space, and
// CallsOf relies on that difference.
int Log(const char* name)
{
    TheFake().calls.push_back(name);
    return 0;
}

// A setter and a getter of one int member of the state.
#define FAKE_INT(setter, getter, member)                                                           \
    int setter(HANDLE, int value)                                                                  \
    {                                                                                              \
        TheFake().state.member = value;                                                            \
        return Log(#setter, value);                                                                \
    }                                                                                              \
    int getter(HANDLE, int* value)                                                                 \
    {                                                                                              \
        *value = TheFake().state.member;                                                           \
        return 0;                                                                                  \
    }

// The logged name is the macro's first argument, not the table's member name: a call through
// QM_SetContrastValue appears as "SetContrast 16". Tests must pass that shorter name to CallsOf.
FAKE_INT(SetContrast, GetContrast, contrast)
FAKE_INT(SetGamma, GetGamma, gamma)
FAKE_INT(SetSaturation, GetSaturation, saturation)
FAKE_INT(SetSharpness, GetSharpness, sharpness)
FAKE_INT(SetGainR, GetGainR, gainR)
FAKE_INT(SetGainG, GetGainG, gainG)
FAKE_INT(SetGainB, GetGainB, gainB)
FAKE_INT(SetGainAll, GetGainAll, gainAll)
FAKE_INT(SetAELight, GetAELight, aeLight)
FAKE_INT(SetOffCenter, GetOffCenter, offCenter)
#undef FAKE_INT

#define FAKE_SET(setter, member)                                                                   \
    int setter(HANDLE, int value)                                                                  \
    {                                                                                              \
        TheFake().state.member = value;                                                            \
        return Log(#setter, value);                                                                \
    }

FAKE_SET(SetHDRValue, hdrValue)
FAKE_SET(SetParamFlip, flip)
FAKE_SET(SetColorAdjust, colorAdjust)
FAKE_SET(EnableLightAvg, lightAverage)
FAKE_SET(ApplyErasure, erasure)
FAKE_SET(SetHDR, hdr)
FAKE_SET(SetAELevel, aeLevel)
#undef FAKE_SET

int SetParamColor(HANDLE, int format)
{
    // Logged ahead of the refusal check, so a refused attempt still shows up in the log.
    Log("SetParamColor", format);
    // A refusal returns a non-zero code and leaves the earlier colorFormat in the state, as if the
    // camera had stayed in its old format.
    if (format == TheFake().refusedFormat)
        return 10;
    TheFake().state.colorFormat = format;
    return 0;
}

int SetCapInfo(HANDLE, CapInfo* info)
{
    // The limit is applied to a copy, so the caller's record stays as it was and a clamped
    // exposure shows only when GetCapInfo reads it back.
    CapInfo kept = *info;
    if (TheFake().exposureLimit != 0)
        kept.Exposure = std::min(kept.Exposure, TheFake().exposureLimit);
    TheFake().state.capInfo = kept;
    // Logs the exposure that was asked for, not the one kept: with a limit of 300, a request for
    // 500 stores 300 and logs "SetCapInfo 500".
    return Log("SetCapInfo", info->Exposure);
}

int GetCapInfo(HANDLE, CapInfo* info)
{
    *info = TheFake().state.capInfo;
    return 0;
}

int ResetLightAvgTable(HANDLE)
{
    return Log("ResetLightAvgTable");
}

int ErasureStripe(HANDLE)
{
    return Log("ErasureStripe");
}

int PixelCalibration(HANDLE)
{
    return Log("PixelCalibration");
}

int SaveLightAVGTable(HANDLE, LPCWSTR fileName)
{
    // A null name is stored as an empty string, because a std::wstring must not be assigned from a
    // null pointer. The path is kept apart from the log, whose entries are narrow strings.
    TheFake().savedTable = fileName != nullptr ? fileName : L"";
    return Log("SaveLightAVGTable");
}

} // namespace

// Compares the capture record field by field and leaves out its Buffer pointer, so two states with
// the same settings are equal even if their frame buffers differ. A member added to
// FakeCameraState has to be added here too, or a change to it goes unnoticed.
bool FakeCameraState::operator==(const FakeCameraState& other) const
{
    const CapInfo& a = capInfo;
    const CapInfo& b = other.capInfo;
    const bool bSameRecord = a.Width == b.Width && a.Height == b.Height && a.HOff == b.HOff &&
                             a.VOff == b.VOff && a.Exposure == b.Exposure &&
                             std::equal(a.Gain, a.Gain + 3, b.Gain) && a.Control == b.Control;
    return bSameRecord && contrast == other.contrast && gamma == other.gamma &&
           saturation == other.saturation && sharpness == other.sharpness && gainR == other.gainR &&
           gainG == other.gainG && gainB == other.gainB && gainAll == other.gainAll &&
           aeLight == other.aeLight && hdrValue == other.hdrValue && offCenter == other.offCenter &&
           flip == other.flip && colorFormat == other.colorFormat &&
           colorAdjust == other.colorAdjust && lightAverage == other.lightAverage &&
           erasure == other.erasure && hdr == other.hdr && aeLevel == other.aeLevel;
}

// The initializer list copies the current table before the body overwrites it; the destructor
// depends on that copy.
FakePixlynx::FakePixlynx() : m_saved(PixlynxApi)
{
    // Clears state, log, saved path and both knobs, so nothing set through an earlier FakePixlynx
    // carries over.
    TheFake() = Fake{};
    // Starts from a fresh table, so an entry that is not assigned below does not keep pointing at
    // the function installed before.
    PixlynxApi = PixlynxApiTable{};
    PixlynxApi.QM_SetContrastValue = SetContrast;
    PixlynxApi.QM_GetContrastValue = GetContrast;
    PixlynxApi.QM_SetGamma = SetGamma;
    PixlynxApi.QM_GetGamma = GetGamma;
    PixlynxApi.QM_SetSaturation = SetSaturation;
    PixlynxApi.QM_GetSaturation = GetSaturation;
    PixlynxApi.QM_SetSharpness = SetSharpness;
    PixlynxApi.QM_GetSharpness = GetSharpness;
    PixlynxApi.QM_SetGainR = SetGainR;
    PixlynxApi.QM_GetGainR = GetGainR;
    PixlynxApi.QM_SetGainG = SetGainG;
    PixlynxApi.QM_GetGainG = GetGainG;
    PixlynxApi.QM_SetGainB = SetGainB;
    PixlynxApi.QM_GetGainB = GetGainB;
    PixlynxApi.QM_SetGainAll = SetGainAll;
    PixlynxApi.QM_GetGainAll = GetGainAll;
    PixlynxApi.QM_SetAELight = SetAELight;
    PixlynxApi.QM_GetAELight = GetAELight;
    PixlynxApi.QM_SetOffCenter = SetOffCenter;
    PixlynxApi.QM_GetOffCenter = GetOffCenter;
    PixlynxApi.QM_SetHDRValue = SetHDRValue;
    PixlynxApi.QM_SetParamFlip = SetParamFlip;
    PixlynxApi.QM_SetColorAdjust = SetColorAdjust;
    PixlynxApi.QM_EnableLightAvg = EnableLightAvg;
    PixlynxApi.QM_ApplyErasure = ApplyErasure;
    PixlynxApi.QM_SetHDR = SetHDR;
    PixlynxApi.QM_SetAELevel = SetAELevel;
    PixlynxApi.QM_SetParamColor = SetParamColor;
    PixlynxApi.QM_SetCapInfo = SetCapInfo;
    PixlynxApi.QM_GetCapInfo = GetCapInfo;
    PixlynxApi.QM_ResetLightAvgTable = ResetLightAvgTable;
    PixlynxApi.QM_ErasureStripe = ErasureStripe;
    PixlynxApi.QM_PixelCalibration = PixelCalibration;
    PixlynxApi.QM_SaveLightAVGTable = SaveLightAVGTable;
}

// Restores only the table. The shared record keeps its contents until the next FakePixlynx is
// constructed.
FakePixlynx::~FakePixlynx()
{
    PixlynxApi = m_saved;
}

// Gives the live state, so a test can preset what the getters will report; such direct writes are
// not logged.
FakeCameraState& FakePixlynx::State()
{
    return TheFake().state;
}

// Gives the live log, which a test can clear between two steps to look at the later calls alone.
std::vector<std::string>& FakePixlynx::Calls()
{
    return TheFake().calls;
}

std::vector<std::string> FakePixlynx::CallsOf(const std::string& name) const
{
    std::vector<std::string> values;
    // The trailing space makes the whole name match: "SetHDR " does not pick up "SetHDRValue 1",
    // which a bare "SetHDR" prefix would.
    const std::string prefix = name + " ";
    for (const std::string& call : TheFake().calls) {
        // A call without a value yields an empty string, so the size of the result still tells how
        // often the entry was called.
        if (call == name)
            values.emplace_back();
        else if (call.compare(0, prefix.size(), prefix) == 0)
            values.push_back(call.substr(prefix.size()));
    }
    return values;
}

void FakePixlynx::RefuseColorFormat(int nFormat)
{
    TheFake().refusedFormat = nFormat;
}

// Affects later SetCapInfo calls only; a record already stored keeps its exposure.
void FakePixlynx::LimitExposure(DWORD dwMaximum)
{
    TheFake().exposureLimit = dwMaximum;
}

std::wstring FakePixlynx::SavedTablePath() const
{
    return TheFake().savedTable;
}

} // namespace cmosdlgtest
