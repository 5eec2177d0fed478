// CExposureControl: auto exposure and white balance of one camera: the switches and parameters
// the host sets, the measuring steps the frame pipeline and the model classes run, the values
// handed to the host's adjustment callbacks, and the white-balance presets in "AWB.ini".
//
// A step measures a frame, changes the camera's stored exposure or gains by a step through
// IExposureCamera, and asks the settings thread to re-send the settings (RunAutoExposure,
// RunAutoWhiteBalance, DoHardwareWhiteBalance; the other steps only set the changed flag for the
// model that runs them). AE steps measure every second frame (one countdown shared by all AE
// steps), the 24-bit white balance every second and the hardware white balance every fifth.
//
// Threads: the setters run on the host's thread, the steps on the capture thread (or a model's
// worker); the switches and parameters are atomic and the region, the callbacks and the AE
// buffer sit under one small lock, which is never held while a callback runs. The step state
// (countdowns, directions, white-balance states) belongs to the thread that runs the steps.
#pragma once

#include "exposure/ExposureCamera.h"
#include "exposure/FrameStatistics.h"
#include "exposure/SettingsWorker.h"

#include "writers/CConfigFile.h"

#include "win32/types.h"

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace pixlynx::exposure {

// The host's callback: two result values and the context stored with it.
using AdjustDoneCallback = int(CALLBACK*)(int value1, int value2, void* context);

inline constexpr int kResultOk = 0;
inline constexpr int kResultNotSupported = 10;
inline constexpr int kResultNoMemory = 19;
inline constexpr int kResultBadArgument = -1;

// The exposure limit of the base step.
inline constexpr int kBaseExposureLimit = 5000;

// A brightness band, low to high inclusive.
struct Band {
    int low;
    int high;
};

// An AE/AWB region as the host gives it, stored as a window of the current frame; none while x0
// is -1.
struct Region {
    int x0 = -1;
    int y0 = -1;
    int x1 = -1;
    int y1 = -1;

    bool IsNone() const { return x0 < 0; }
};

// The rules of the 24-bit gain balance (ComputeAWBStatistics) that a model changes.
struct AwbStatisticsRules {
    int exposureDivisor = 8; // the callback value's top byte: (exposure / divisor) mod 256
    int gainLimit = 62;      // a channel's gain byte rises while below this
    int markTop = 101;       // the mark covers rows h - markTop to h - markTop + 49
    // The model's exposure is one byte: it settles between greens of 190 and 200 and steps
    // within 1..255 (steps 4 of the base are replaced).
    bool byteExposure = false;
    bool keepSettledRed = false; // a settled red channel is left alone
    bool finishEndsAE = false;   // the end of the balance also clears the AE on flag
};

// The rules of the hardware white balance (DoHardwareWhiteBalance) that a model changes.
struct HardwareWbRules {
    // The channel gains are the balance's variables and the settings' gain bytes are left alone
    // (the model writes its colour gains itself).
    bool channelGainsOnly = false;
    // Ends each measuring pass in place of the settings re-send.
    std::function<void()> endPass;
    // Every period-th call measures; a run starts with all gains at startGain; the probe pass
    // raises red and blue by their probes, and the secant steps count in probes (scaledSlope:
    // the probe scales the slope before the step is truncated, so the step need not be a whole
    // number of probes).
    int period = 5;
    int startGain = 8;
    int redProbe = 1;
    int blueProbe = 1;
    bool scaledSlope = false;
    // Frames larger than this in both directions are measured over their centre of this size.
    int centreWidth = kCentreWidth;
    int centreHeight = kCentreHeight;
};

// The rules of the software white balance (ComputeRegionStatistics) that a model changes.
struct RegionStatisticsRules {
    int columnShift = 0; // the site phase, as MeansOfBayerSites reads it
    int rowShift = 0;
    // The region is read turned by 180 degrees (the model's sensor reads its rows and pixels in
    // reverse), limited to whole 2 x 2 cells inside the frame.
    bool mirrored = false;
    bool userBandTarget = true;     // a user band's middle replaces the largest mean as the target
    bool identityWhenEmpty = false; // a site without samples or with mean 0 gets i -> i
    bool integerMeans = false;      // each site's mean is its sum divided by its count, truncated
    // The frame is a 24-bit BGR picture of width pixels a row: each channel's mean over its pixels.
    bool bgrPixels = false;
};

// The rules of the region and Bayer AE steps that a model changes.
struct AeStepRules {
    // The brightness in tenths over a window of a frame of width columns (BrightnessTenths when
    // null), and the visible mark of a measured frame (the 8-bit mark when null).
    int (*brightness)(const BYTE* frame, int width, int height, const Window& window) = nullptr;
    void (*mark)(BYTE* frame, int width, int height) = nullptr;
    // The bytes a column of the frame holds (what a frozen frame copies).
    int bytesPerColumn = 1;
    bool userBand = true;       // a user band replaces the AE level's band
    bool lightPeriod = true;    // the new exposure is rounded down to the light period
    bool regionReset = true;    // the region step's end makes the region none
    bool offOnMinusOne = false; // the Bayer step: -1 from ComputeAEExposure switches the AE off
};

class CExposureControl {
public:
    explicit CExposureControl(IExposureCamera& camera);
    ~CExposureControl();
    CExposureControl(const CExposureControl&) = delete;
    CExposureControl& operator=(const CExposureControl&) = delete;

    // ---- Switches and parameters (host's thread) -------------------------------------------
    int SetDoAE(int on, AdjustDoneCallback done, void* context);
    // 10 for a monochrome camera.
    int SetDoAWB(int on, AdjustDoneCallback done, void* context);
    // x1, y1, x2, y2 in bottom-up picture coordinates of the current frame.
    int SetDoAEInRegion(int on, AdjustDoneCallback done, void* context, int x1, int y1, int x2,
                        int y2);
    int SetDoAWBInRegion(int on, AdjustDoneCallback done, void* context, int x1, int y1, int x2,
                         int y2);
    // Continuous AE; a set flag allocates the AE buffer once (19 when it cannot be).
    int AEParam(int flag, int level, AdjustDoneCallback done, void* context);
    // The AE buffer allocated ahead at bytes, zero-filled, for a camera whose samples are wider
    // than the byte AEParam sizes it by; 19 (nothing changed) when memory runs out, else 0.
    int AllocateAEBuffer(size_t bytes);
    size_t AEBufferBytes() const;
    int SetAELevel(int level);
    int SetAeTargetLight(int value);
    // -1 when upper is below lower. A frequency of 0 or below sets no light period.
    int SetAELightParam(int upper, int lower, int frequency);
    // The models' dark floor of the Bayer step.
    void SetDarkFloor(int exposure, int brightness);

    bool IsAEOn() const { return m_bAEOn; }
    bool IsAEParam() const { return m_bAEParam; }
    // Auto exposure runs on the frames: AE on, or continuous AE.
    bool IsAutoExposureActive() const { return m_bAEOn || m_bAEParam; }
    int AELevel() const { return m_nAELevel; }
    int AETarget() const { return m_nAETarget; }
    int LightPeriod() const { return m_nLightPeriod; }
    Region GetRegion() const;
    bool IsTooBright() const { return m_bTooBright; }
    bool IsFrozen() const { return m_bFrozen; }
    bool IsFrozenStep() const { return m_bFrozenStep; }
    bool IsHardwareWBDone() const { return m_bHardwareDone; }
    void ClearHardwareWBDone() { m_bHardwareDone = false; }

    // ---- Steps (capture thread) --------------------------------------------------------------
    // The base AE on a raw frame; when it changed the exposure, the settings are re-sent.
    void RunAutoExposure(int width, int height, BYTE* raw);
    // One pass of a model's auto exposure with its exposure limit: with continuous AE the base
    // measuring (the AE on flag then clears), else the 8-bit step with the mark flag; a changed
    // exposure is re-sent, and a frozen step releases the frozen frame.
    void RunAutoExposureOnePass(int width, int height, BYTE* raw, int limit);
    // After an auto-exposure pass: a frozen step releases the frozen frame.
    void ReleaseFrozenStep();
    // The 24-bit gain balance on a BGR frame (AWB off for a monochrome camera).
    void RunAutoWhiteBalance(int width, int height, BYTE* rgb,
                             const AwbStatisticsRules& rules = {});
    // The steps themselves; each returns whether it changed the stored exposure or gains.
    bool ComputeAutoExposure(const BYTE* raw, int width, int height, int limit);
    bool AutoExposureStep(BYTE* frame, int width, int height, bool mark, int limit);
    bool AutoExposureRegionStep(BYTE* raw, int width, int height, bool mark, int limit,
                                const AeStepRules& rules = {});
    bool AutoExposureBayerStep(BYTE* raw, int width, int height, int limit,
                               const AeStepRules& rules = {});
    // The exposure for a brightness a (tenths) at exposure E.
    int ComputeAEExposure(int brightness, int exposure, int limit);
    void ComputeAWBStatistics(BYTE* rgb, int width, int height, bool mark,
                              const AwbStatisticsRules& rules = {});
    // Returns whether the hardware white balance is done.
    bool DoHardwareWhiteBalance(BYTE* rgb, int width, int height, int gainLimit);
    bool DoHardwareWhiteBalance(BYTE* rgb, int width, int height, int gainLimit,
                                const HardwareWbRules& rules);
    // The software white balance: the three colour gain tables from the raw frame (its sites
    // as MeansOfBayerSites reads them with columnShift and rowShift).
    void ComputeRegionStatistics(const BYTE* raw, int width, int height, int columnShift = 0,
                                 int rowShift = 0);
    void ComputeRegionStatistics(const BYTE* raw, int width, int height,
                                 const RegionStatisticsRules& rules);
    // The region as a window turned by 180 degrees on a width x height frame (its last row and
    // column are the frame's first), limited to whole 2 x 2 cells; empty unless every value of
    // the region is at least minimum.
    Window MirroredRegionWindow(int width, int height, int minimum) const;
    // The end of a model's own region AE run: the region becomes none and the AE callback gets
    // the exposure.
    void EndRegionRun(int exposure);

    // ---- Presets ("AWB.ini") -----------------------------------------------------------------
    // The folder of "AWB.ini"; the library's own folder unless set.
    void SetPresetFolder(const std::wstring& folder);
    std::wstring PresetPath() const;
    // 1, or 0 when the file cannot be created.
    int SaveAWBPreset();
    // 1, or 0 (gains unchanged) when there is no file.
    int LoadAWBPreset();

    // The white-balance callback with a model's own two values (models with a step of their own).
    void ReportAWB(int value1, int value2) { NotifyAWB(value1, value2); }

    // ---- Settings thread ---------------------------------------------------------------------
    void RequestSettingsApply() { m_Settings.Request(); }
    SettingsWorker& Settings() { return m_Settings; }
    // Joins the settings thread; no apply runs afterwards.
    void Stop() { m_Settings.Stop(); }

private:
    struct Callback {
        AdjustDoneCallback done = nullptr;
        void* context = nullptr;
    };
    // Whether a step measures this call (the AE countdown: every second call).
    bool AECountdown();
    void StoreCallback(bool awb, AdjustDoneCallback done, void* context);
    void NotifyAE(int exposure);
    void NotifyAWB(int value1, int value2);
    // The exposure as the host sees it (microseconds with unit time).
    int HostExposure(int lines);
    // The exposure reduced to a multiple of the light period (downwards), when one is set.
    int AlignToLightPeriod(int lines);
    void StartAWB(int on, AdjustDoneCallback done, void* context);
    void SetRegion(int x1, int y1, int x2, int y2);
    void ClearRegion();
    // The region as a window on a width x height frame, or an empty window.
    Window RegionWindow(int width, int height, int minimum) const;
    // The brightness band in tenths: the user band when one is set, else the level's (levels
    // 0 to 2, then every other level).
    Band TenthsBand(const std::array<Band, 4>& byLevel, bool userBand = true) const;
    // Stores the step's exposure; once the AE is off, ends it and reports the exposure.
    bool FinishStep(int previous, int exposure, bool clearRegion);
    void EndAE();
    void ReplaceWithFrozen(BYTE* raw, size_t bytes);
    bool BalanceGreen(int green);
    bool BalanceGreenByte(int green);
    void BalanceChannel(int mean, int green, int gainIndex, int* state, int* lastDown, int* lastUp,
                        int gainLimit);

    IExposureCamera& m_Camera;

    // Switches and parameters.
    std::atomic<bool> m_bAEOn{false};
    std::atomic<bool> m_bAEParam{false};
    std::atomic<int> m_nAELevel{0};
    std::atomic<int> m_nAETarget{140};
    std::atomic<int> m_nBandUpper{0};
    std::atomic<int> m_nBandLower{0};
    std::atomic<int> m_nLightPeriod{0};
    std::atomic<bool> m_bHardwareStart{false};
    std::atomic<bool> m_bHardwareStop{false};
    std::atomic<bool> m_bHardwareDone{false};
    std::atomic<bool> m_bTooBright{false};
    std::atomic<bool> m_bFrozen{false};
    std::atomic<bool> m_bFrozenStep{false};
    std::atomic<int> m_nDarkFloorExposure{300};
    std::atomic<int> m_nDarkFloorBrightness{150};

    mutable std::mutex m_lock; // region, callbacks, AE buffer
    Region m_Region;
    Callback m_AE;
    Callback m_AWB;
    std::vector<BYTE> m_AEBuffer;

    // Step state.
    int m_nFrameCountdown = 0;
    int m_nIterations = 0;
    int m_nDirection = 0; // 0 none, 1 up, 2 down
    int m_nReversals = 0;
    int m_nAWBCountdown = 0;
    int m_nHardwareCountdown = 0;
    int m_nExposureState = 3; // 0 decreasing, 1 increasing, 2 settled, 3 finished
    int m_nRedState = 3;
    int m_nBlueState = 3;
    int m_nRedDown = 256; // the difference remembered at the last decrease / increase
    int m_nRedUp = 256;
    int m_nBlueDown = 256;
    int m_nBlueUp = 256;
    int m_nHardwarePhase = 0;
    ChannelMeans m_FirstMeans;

    CConfigFile m_Presets;
    SettingsWorker m_Settings;
};

} // namespace pixlynx::exposure
