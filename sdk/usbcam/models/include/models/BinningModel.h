// BinningModel: the bin mode and IO lines of the models that bin the requested size 2x on their
// own (the 500P and 900 cameras). Bin mode 1 halves the requested size, except that a requested
// width of the model's unbinned width streams at its own size; the IO lines travel in bits 6
// and 7 of the flags byte.
#pragma once

#include "models/UnsupportedOperations.h"

#include "device/CBaseDevice.h"

namespace pixlynx::models {

template <class Base>
class BinningModel : public Base {
public:
    // 0: the requested size, flag bit 0 as the caller asked it, centred when asked and that bit
    // is clear; 1: binned; 10 for other modes (nothing sent), 19 without buffers, -1 when the
    // size gives no frame.
    int SetZoomMode(int mode) override;
    // The low two bits of value in flag bits 6 and 7, then the stored settings again; 0.
    int SetIO(int value) override;

protected:
    explicit BinningModel(int unbinnedWidth) : m_nUnbinnedWidth(unbinnedWidth) {}

    // The output size and flags of a requested size in bin mode 1: the unbinned width keeps its
    // size with flag bits 0 and 2 cleared; any other is halved, bit 0 set and bit 2 cleared.
    void BinnedWindow(int* width, int* height, BYTE* flags) const;

    // The record's flags byte over the trigger and IO bits the device keeps.
    BYTE CallerFlags(const CapInfo& record) const;
    // The settings that SetCapInfo sends for record: the stored ones with the record's bytes
    // 28-35, offsets and gains (colour mode 1: a changed gain byte sets the three bytes and the
    // hardware-balance gains) and the given flags; the requested size, the caller's bit 0 and gain
    // byte are stored.
    CapInfo TakeRecord(const CapInfo& record, BYTE flags, int requestedWidth, int requestedHeight);

    const int m_nUnbinnedWidth;
    int m_nLastModeOneGain = -1;
};

extern template class BinningModel<CBaseDevice>;
extern template class BinningModel<WithoutSensorAccess<CBaseDevice>>;

} // namespace pixlynx::models
