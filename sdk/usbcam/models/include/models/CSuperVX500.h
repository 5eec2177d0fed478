// CSuperVX500: camera model class of the VX-series 500 camera (device type 27), and the base of
// the VX-series 130 camera (type 29).
//
// Its colour matrix is section [ON500C] of the colour file, kept also as the integer tables of
// the direct RGB correction; frames are drawn at most every 33 ms. The frame length (register
// 200) is at least what the output window needs: (width / K + A) x (height + B) / 72 with the
// model's column unit K and overheads A and B.
#pragma once

#include "models/CQMU31400C.h"

#include "pipeline/ColorMatrixTables.h"

#include <memory>

class CSuperVX500 : public CQMU31400C {
public:
    static constexpr int kDisplayIntervalMs = 33;
    static constexpr int kRegFrameLength = 200;

    CSuperVX500();

    // The requested frame length, raised to the window's minimum (65535 from 65536 on), to
    // register 200, the stream stopped around it while the view runs; 0.
    int SetFps(int value) override;
    // The status block read (the capture stopped around it when it runs): out1 its bytes 60-61,
    // out2 its bytes 62-63, each little-endian; 0. -1 for a null pointer or when no whole reply
    // came back, the outputs untouched.
    int GetBlackGray(int* out1, int* out2) override;
    // Section [ON500C]; the black offset read.
    int LoadParamFromIni() override;
    int SaveParamToIni() override;

    // The integer tables of the direct colour correction, built from the matrix.
    std::shared_ptr<const pixlynx::pipeline::ColorMatrixTablesInt> ColorMatrixInt() const
    {
        return m_pColorMatrixInt;
    }

protected:
    // The frame length register 200 receives for the present window.
    int FrameLength() const;
    void SetSensorConstants(int columnUnit, int lineOverhead, int frameOverhead);

    int m_nColumnUnit = 8;
    int m_nLineOverhead = 162;
    int m_nFrameOverhead = 30;
    int m_nRequestedFrameLength = 10;
    std::shared_ptr<const pixlynx::pipeline::ColorMatrixTablesInt> m_pColorMatrixInt;
};
