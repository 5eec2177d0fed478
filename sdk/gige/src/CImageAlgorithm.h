// CImageAlgorithm: the pixel work of one GigE camera. Every camera object holds one, made
// first in its constructor and destroyed last; the camera points it at itself (SetCamera),
// and the algorithm calls back only through IImageAlgorithmCamera.
//
// It converts raw frames into the output format of the camera's colour mode (Bayer demosaic,
// grey and monochrome paths, raw copies), flips and rotates them, runs the software auto
// exposure and white balance on the raw frame, and applies contrast, gamma, the tone curve,
// the Bayer colour enhancement, saturation and sharpening. Frame and pixel conventions are in
// BayerSites.h; the operations allocate nothing per frame.
//
// Threads: the frame operations run on the thread that processes the camera's frames (the
// adapter's read thread or a trigger worker), one frame at a time. The setters may be called
// on any thread while frames are converted: every setting the frame thread reads is atomic,
// and the gamma and white-balance tables are built aside and published whole, so a frame
// uses one table from start to end. A change takes effect on the next frame. The done
// callback runs on the frame thread.
#pragma once

#include "NetlynxCodes.h"
#include "ToneAdjust.h"

#include "netlynx/Netlynx.h"
#include "writers/CConfigFile.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace netlynx {

// What the image algorithm asks of its camera.
class IImageAlgorithmCamera {
public:
    virtual ~IImageAlgorithmCamera() = default;
    // The exposure time in microseconds of an exposure register value.
    virtual int RegisterToExposure(int registerValue) = 0;
    // Sets the camera's exposure time (microseconds); called by the auto exposure.
    virtual int SetExposure(int exposure) = 0;
    // The camera's type id, which names its white-balance section of "QMGE.ini".
    virtual DWORD CameraTypeId() const = 0;
    // The camera's mono-smoothing flag; only 1 switches smoothing on.
    virtual int MonoSmoothingFlag() const = 0;
};

// The "QMGE.ini" section of a camera type id: "<model>_AWB" for the models that keep a white
// balance, "AWB" for any other id.
std::wstring WhiteBalanceSectionOf(DWORD typeId);

class CImageAlgorithm {
public:
    // Target bands of the auto exposure (inclusive) by target level.
    struct ExposureBand {
        int low;
        int high;
    };
    static ExposureBand BandOf(int targetLevel);

    // "QMGE.ini" lies in the library's folder, or in configFolder.
    CImageAlgorithm();
    explicit CImageAlgorithm(const std::wstring& configFolder);
    ~CImageAlgorithm();
    CImageAlgorithm(const CImageAlgorithm&) = delete;
    CImageAlgorithm& operator=(const CImageAlgorithm&) = delete;

    // Set-up by the camera and its model. The camera outlives this object.
    void SetCamera(IImageAlgorithmCamera* camera) { m_camera.store(camera); }
    // 0 and 3 colour, 1 and 2 monochrome.
    void SetSensorKind(int kind) { m_sensorKind.store(kind); }
    int SensorKind() const { return m_sensorKind.load(); }
    void SetDemosaicPhase(int phase) { m_demosaicPhase.store(phase); }
    int DemosaicPhase() const { return m_demosaicPhase.load(); }
    void SetStatisticsPhase(int phase) { m_statisticsPhase.store(phase); }
    int StatisticsPhase() const { return m_statisticsPhase.load(); }
    // 2 selects the bilinear demosaic; 1 the smoothing path of monochrome sensors (with the
    // camera's mono-smoothing flag).
    void SetDemosaicQuality(int quality) { m_demosaicQuality.store(quality); }
    // How many bits of a 16-bit raw sample carry data (8 until a model sets 10 or 12).
    void SetSampleBitDepth(int bits) { m_sampleBits.store(bits); }
    int SampleBitDepth() const { return m_sampleBits.load(); }
    // The HDR switch (the tone curve) and the colour-enhancement switch (colour mode 5).
    void EnableToneCurve(int on) { m_toneCurve.store(on); }
    void EnableColorEnhancement(int on) { m_colorEnhancement.store(on); }

    // Colour conversion. raw holds width x height samples (two bytes each in colour mode 4);
    // output width x height pixels of the mode: 0, 1 and 5 24-bit, 2 and 3 8-bit, 4 16-bit.
    void ConvertRaw(int width, int height, BYTE* output, const BYTE* raw, int colorMode);
    void FlipRaw(BYTE* destination, const BYTE* source, int width, int height, int flipMode);
    void FlipRaw16(BYTE* destination, const BYTE* source, int width, int height, int flipMode);
    // Flip modes 4 and 5 rotate a frame of colour mode 0, 1, 2, 3 or 5 (Rotate16: 4) by 90
    // degrees; other flip modes do nothing. -1 for another colour mode, else 0.
    int Rotate(BYTE* destination, const BYTE* source, int width, int height, int colorMode,
               int flipMode);
    int Rotate16(BYTE* destination, const BYTE* source, int width, int height, int colorMode,
                 int flipMode);
    void SwapRedBlue(int width, int height, BYTE* frame);
    // Each 16-bit sample shifted left by shift, then right by the sample depth - 8 (10 bits: 2,
    // 12 bits: 4, any other depth: 8); the low 8 bits are kept.
    void Convert16To8(int width, int height, BYTE* output, const BYTE* input, int shift);

    // Auto exposure. 18 while a white-balance measurement is requested, else 0.
    int SetAutoExposure(int exposureRegister, int marker, int on, GigEAutoAdjustDoneProc callback,
                        void* context);
    void SetAEParam(int exposureRegister, int continuous, int targetLevel);
    // Stops the auto exposure and forgets its done callback (the camera frees its buffers).
    void ClearDoneCallback();
    // The measuring region [x1, x2) x [y1, y2) in raw coordinates; -1 everywhere for none.
    void SetRegion(int x1, int y1, int x2, int y2);
    void AutoExposureStep(int width, int height, BYTE* raw);
    void AutoExposureStep16(int width, int height, BYTE* raw16);
    bool AutoExposureRunning() const { return m_aeRunning.load(); }
    int ExposureRegister() const { return m_exposureRegister.load(); }
    int AutoExposureEvaluations() const { return m_aeEvaluations.load(); }

    // White balance. 17 for a monochrome sensor, 18 while the auto exposure runs, else 0.
    int SetWhiteBalance(int apply, int measure, int value3, int value4);
    void WhiteBalanceStep(int width, int height, BYTE* raw);
    // The stored channel values; 2 for a null pointer.
    int GetWhiteBalanceValues(int* red, int* green, int* blue) const;
    // Values outside 2..255 are ignored; otherwise stored, made into gain tables and saved.
    void SetWhiteBalanceValues(int red, int green, int blue);
    // 0 when "QMGE.ini" does not exist (nothing changes), else 1.
    int LoadWhiteBalance();
    // 0 when the file neither exists nor can be created, or cannot be written; else 1.
    int SaveWhiteBalance();
    // This camera's section; empty while no camera is attached.
    std::wstring WhiteBalanceSection() const;
    // The gain tables red, green, blue in use.
    std::array<pixels::ByteTable, 3> GainTables() const;

    // Tone and colour adjustments.
    void ApplyContrast(BYTE* raw, int width, int height, int level, int colorMode);
    // 20 for an index outside 0..32, which changes nothing; else 0.
    int SetGamma(int index);
    int GetGamma(int* index) const;
    void ApplyGamma(int width, int height, BYTE* raw);
    pixels::ByteTable GammaTable() const;
    // 17 for a statistics phase outside 1..4 (when there is work to do), else 0.
    int CorrectBayer(BYTE* raw, int width, int height);
    void ApplySaturation(BYTE* frame, int width, int height, int level);
    // blue, green, red: the camera's three plane buffers of one frame each (8-bit frames use
    // the first).
    void Sharpen(BYTE* frame, BYTE* blue, BYTE* green, BYTE* red, int width, int height, int level,
                 int bitsPerPixel);

private:
    struct WhiteBalance {
        unsigned values[3] = {0, 0, 0}; // red, green, blue
        std::array<pixels::ByteTable, 3> gains{};
    };
    struct Gamma {
        double value = 1.0;
        pixels::ByteTable table{};
    };
    struct Window {
        int x1, y1, x2, y2;
    };
    struct Means {
        int red, green, blue;
    };

    void ConvertGrey(int width, int height, BYTE* output, const BYTE* raw, int bytesPerPixel);

    // The measuring region clipped to the frame (an empty one: the whole frame) when none of
    // its values is below lowest; false (window unchanged) otherwise.
    bool RegionWindow(int width, int height, int lowest, Window* window) const;

    // Auto exposure (CImageAlgorithmExposure.cpp).
    template <class Read>
    void AutoExposureFrame(int width, int height, const Read& read, int countdown);
    Window ExposureWindow(int width, int height) const;
    template <class Read>
    Means ExposureMeans(const Window& window, const Read& read) const;
    void FinishEvaluation(const Means& means);
    void ReportExposure(int exposureRegister);
    void ClearRegion();

    // White balance (CImageAlgorithmWhiteBalance.cpp).
    void MeasureWhiteBalance(int width, int height, const BYTE* raw);
    void ApplyWhiteBalance(int width, int height, BYTE* raw) const;
    static std::array<pixels::ByteTable, 3> BuildGainTables(const unsigned values[3],
                                                            int blueOffset);
    void StoreWhiteBalance(const unsigned values[3], int blueOffset);

    void BuildGammaTable(double gamma);

    std::atomic<IImageAlgorithmCamera*> m_camera{nullptr};
    CConfigFile m_config{L"QMGE.ini"};
    mutable std::mutex m_configLock; // the file, between the frame thread and setters
    std::atomic<int> m_sensorKind{1};
    std::atomic<int> m_demosaicPhase{3};
    std::atomic<int> m_statisticsPhase{3};

    // Auto exposure.
    std::atomic<int> m_marker{1};
    std::atomic<bool> m_aeRunning{false};
    mutable std::mutex m_callbackLock; // the callback with its context; never held across it
    GigEAutoAdjustDoneProc m_callback = nullptr;
    void* m_callbackContext = nullptr;
    std::atomic<int> m_countdown{5};
    std::atomic<int> m_aeEvaluations{0};
    std::atomic<int> m_targetLevel{1};
    std::atomic<int> m_exposureRegister{0};
    std::atomic<bool> m_aeContinuous{false};

    // White balance.
    std::atomic<int> m_requestValue3{0};
    std::atomic<int> m_requestValue4{0};
    std::atomic<bool> m_measureRequest{false};
    std::atomic<bool> m_applyWhiteBalance{false};
    std::atomic<std::shared_ptr<const WhiteBalance>> m_whiteBalance;

    std::atomic<int> m_toneCurve{0};
    std::atomic<int> m_colorEnhancement{0};
    std::atomic<int> m_demosaicQuality{0};
    std::atomic<int> m_sampleBits{8};
    std::atomic<int> m_region[4] = {-1, -1, -1, -1}; // x1, y1, x2, y2

    std::mutex m_gammaLock; // SetGamma's build and publish
    std::atomic<std::shared_ptr<const Gamma>> m_gamma;
    std::atomic<int> m_gammaIndex{16};
};

} // namespace netlynx
