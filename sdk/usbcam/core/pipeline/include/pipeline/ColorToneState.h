// The colour and tone state of one device object: the colour matrix and black offset, contrast,
// saturation and gamma, and the tables built from them.
//
// Each device object owns its own state, so a camera's settings never change the colour of
// another camera. The tables are published as one immutable set: a setter builds a new set and
// replaces the old one under a short lock, and the capture thread takes the current set once
// per frame with Tables(), so a frame never sees a half-rebuilt table. Thread-safe: setters may run
// on any thread while frames are converted.
#pragma once

#include "pipeline/ColorMatrixTables.h"
#include "pipeline/ToneCurves.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace pixlynx::pipeline {

// The parameters a curve of the set was built from, for kernels that compute the curve instead
// of looking it up. A slope of 0 marks a curve that a camera model supplied as a table.
struct CurveShape {
    int slope = 0;
    int knee = 0; // the luma curve's knee byte; unused for the chroma curve
};

// One published set of tables.
struct ToneTables {
    std::shared_ptr<const ColorMatrixTables> matrix;
    ByteLut lumaCurve{};
    ByteLut chromaCurve{};
    CurveShape lumaShape;     // BuildLumaCurve's slope and knee byte
    int chromaSaturation = 0; // BuildChromaCurve's saturation
    ByteLut blackLevel{};
    ByteLut gammaLut{};
    bool gammaActive = false; // false while the table was built for gamma 1.0
};

enum class MatrixCoefficient { Rr, Rg, Gr, Gg, Br, Bg };

class ColorToneState {
public:
    // The defaults of a new device object: the matrix 367, -80, -34, 332, 21, -100 with black
    // offset 10, contrast 16 with the luma curve (42, 128), saturation 8, gamma index 23 with the
    // identity table.
    ColorToneState();

    // The current tables; keep the pointer for the whole frame.
    std::shared_ptr<const ToneTables> Tables() const;

    SensorColorParams Params() const;
    // Stores the coefficients and black offset and rebuilds the matrix and black-level tables;
    // 19 when the tables cannot be allocated (the old ones stay), else 0.
    LONG SetParams(const SensorColorParams& params);
    // Stores the low 16 bits of the value as one coefficient and rebuilds the matrix tables;
    // 19 when they cannot be allocated, else 0.
    LONG SetCoefficient(MatrixCoefficient which, LONG value);

    // m_nContrast = ((value - 1) rem 32) + 1, the remainder keeping the sign of value - 1, plus 2
    // in colour mode 1; then the luma curve with slope 42 and knee byte (8 m_nContrast - 1) mod
    // 256.
    LONG SetContrastValue(LONG value, int colorMode);
    // m_nContrast, minus 2 in colour mode 1 except for device types 24, 26, 28 and 47.
    LONG GetContrastValue(int colorMode, int deviceType) const;
    int Contrast() const { return m_nContrast.load(); }
    // Changes the stored contrast without rebuilding the curve (the gain-range switch does so).
    void AdjustContrast(int delta) { m_nContrast += delta; }
    // Builds and publishes the luma curve of the base class.
    void BuildLumaCurve(int slope, int knee);
    // Publishes a luma curve that a camera model built itself.
    void SetLumaCurve(const ByteLut& curve);

    // Values above 16 become 16, values of 0 or below 1; rebuilds the chroma curve; 0.
    LONG SetSaturation(LONG value);
    int Saturation() const { return m_nSaturation.load(); }

    // Stores the index (limited to 0..32) and builds the gamma table for its value, unless the
    // table already holds that value; 0.
    LONG SetGamma(LONG index);
    int GammaIndex() const { return m_nGammaIndex.load(); }
    double Gamma() const;

private:
    template <typename Change>
    void Publish(Change change);

    // Replaces the published set.
    void Store(std::shared_ptr<const ToneTables> tables);

    mutable std::mutex m_writeLock;  // serialises the setters
    mutable std::mutex m_tablesLock; // held only to copy or replace the pointer below
    std::shared_ptr<const ToneTables> m_tables;
    SensorColorParams m_params;
    std::atomic<int> m_nContrast{16};
    std::atomic<int> m_nSaturation{8};
    std::atomic<int> m_nGammaIndex{23};
    double m_dGamma = 1.0;
};

} // namespace pixlynx::pipeline
