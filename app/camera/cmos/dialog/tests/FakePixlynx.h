// FakePixlynx: PixlynxApi bound to recording functions over one fake camera, for the tests of
// the CMOS parameter dialog. The fake keeps the state the dialog's entry points set and get,
// logs every call as "name value", and has knobs for refusals and clamping.
// Thread context: bound to the test's thread (the dialog runs on it).
#pragma once

#include "PixlynxApi.h"

#include <string>
#include <vector>

namespace cmosdlgtest {

struct FakeCameraState {
    CapInfo capInfo;
    int contrast = 16, gamma = 16, saturation = 8, sharpness = 1;
    int gainR = 500, gainG = 500, gainB = 500, gainAll = 100;
    int aeLight = 180, hdrValue = 1;
    int offCenter = 0, flip = 0, colorFormat = 0, colorAdjust = 0;
    int lightAverage = 0, erasure = 0, hdr = 0, aeLevel = 1;

    bool operator==(const FakeCameraState& other) const;
};

// Installs the fake into PixlynxApi for its lifetime and restores the previous table after.
class FakePixlynx {
public:
    static inline const HANDLE kHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(0x5a5a));

    FakePixlynx();
    ~FakePixlynx();
    FakePixlynx(const FakePixlynx&) = delete;
    FakePixlynx& operator=(const FakePixlynx&) = delete;

    FakeCameraState& State();
    std::vector<std::string>& Calls();
    // The calls of one entry, in order, as their logged values.
    std::vector<std::string> CallsOf(const std::string& name) const;
    // Knobs: QM_SetParamColor refuses this format (-1: none); QM_SetCapInfo keeps at most
    // this exposure (0: no limit).
    void RefuseColorFormat(int nFormat);
    void LimitExposure(DWORD dwMaximum);
    // The last file QM_SaveLightAVGTable was given.
    std::wstring SavedTablePath() const;

private:
    PixlynxApiTable m_saved;
};

} // namespace cmosdlgtest
