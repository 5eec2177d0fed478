// The F-series cameras with 8-bit sensor registers (device types 40, 41 and 42, and the USB3
// classes built on them): what they share over their FPGA parents.
//
// - Triggering through the sensor's read-mode register (register 0x1E): the device keeps its
//   16-bit read-mode value (0x4006 from the family root unless the model sets its own) and sets
//   or clears only the model's trigger bits in it; trigger mode and fast mode write it with the
//   restart register 0x0B = 1.
// - The conversion reads frames in the base Bayer order with the base interpolations, and fills
//   the rows and columns at the frame edge that the interpolation leaves unset by a table of its
//   own (EightBitEdgeFill); with the HDR flag the top three and bottom two rows follow in colour
//   types 0, 2, 3 and 5.
// - The F-series firmware download.
#pragma once

#include "models/CQM130M_FPGA.h"
#include "models/CQM300C_FPGA.h"
#include "models/CQM500C_FPGA.h"

namespace pixlynx::models {

// The rows and columns at the edges of a converted frame that copy their inner neighbour: the
// top rows 0..top-1 copy row top, the bottom rows h-bottom..h-1 copy row h-bottom-1, columns
// 0..left-1 copy column left and columns w-right..w-1 copy column w-right-1. Rows count in
// memory order (row 0 first).
struct EdgeFill {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    bool operator==(const EdgeFill&) const = default;
};

// The fill after the interpolation of the colour type (0..5, 4 has none) and flip mode (4 and 5
// as 0).
EdgeFill EightBitEdgeFill(int colorMode, int flipMode);
// The HDR flag's fill: the top three rows and the bottom two.
inline constexpr EdgeFill kHdrEdgeFill{3, 2, 0, 0};
// The fill applied to a frame of pixelBytes a pixel; a fill that reaches past the middle of the
// frame is not applied.
void ApplyEdgeFill(const EdgeFill& fill, BYTE* picture, int width, int height, int pixelBytes);

// The read-mode bits of a model: set for trigger mode and fast mode, the mask that clears them
// again in each, and whether the trigger switch is the read-mode write alone (with the capture
// stopped around it) or the write with the restart (with the stream commands around it).
struct ReadModeTrigger {
    WORD bits;
    WORD triggerOffMask;
    WORD fastOffMask;
    bool writeAlone;
};

template <class Base>
class WithReadModeTrigger : public Base {
public:
    static constexpr int kRegReadMode = 0x1E;
    static constexpr int kRegRestart = 0x0B;
    static constexpr int kRegReset = 0x0D;

    WithReadModeTrigger();

    // The trigger bits set (on) or cleared (off) in the read-mode value and written; while the
    // view runs the stream stops before and runs again after. The trigger flag follows; 0.
    int SetTriggerMode(int flag) override;
    // 10 while the view runs. On: the bits set and written with the restart, 100 ms, the fast
    // flags, the stream and command 14. Off: command 254, the stream stopped, the bits cleared
    // and written, the flags cleared; 0.
    int CapFastMode(int flag) override;
    // The base interpolation of the colour type and flip mode after the Bayer filter (in colour
    // type 1 the tone map before and the chroma boost after, unless white balance runs), then
    // the edge fills; -1 for a null buffer or a non-positive size.
    int RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast, int reserved) override;
    // A caller's frame: the Bayer filter, the colour interpolation of the flip mode with its
    // column fill, and the HDR rows; -1 for a null buffer or a non-positive size.
    int RawFrameToRgb(int height, int width, int reserved1, int reserved2, BYTE* raw,
                      BYTE* rgb) override;
    int UpdateDeviceProgram() override;

    // The kept read-mode value.
    int ReadModeValue() const { return this->m_nReadMode; }

protected:
    virtual ReadModeTrigger TriggerBits() const = 0;
    // Frames of height 2 or 4 take the fast 2 x 2 demosaic.
    virtual bool FastShortFrames() const { return false; }
    // The read-mode value written with the restart register.
    void WriteReadModeAndRestart();

private:
    void SetReadModeBits(bool on, WORD offMask);
};

extern template class WithReadModeTrigger<CQM300C_FPGA>;
extern template class WithReadModeTrigger<CQM500C_FPGA>;
extern template class WithReadModeTrigger<CQM130M_FPGA>;

} // namespace pixlynx::models
