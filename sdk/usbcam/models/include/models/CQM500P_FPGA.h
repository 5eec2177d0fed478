// CQM500P_FPGA: camera model class of the FPGA 500P camera (device type 46).
//
// The 500 camera without a trigger mode. The raw camera-data exports work on the 40-byte user
// block of the FPGA core (the camera index copies in its last ten bytes), and the IO-control
// export passes a 4-byte record to the camera as command 9.
#pragma once

#include "models/CQM500C_FPGA.h"

class CQM500P_FPGA : public CQM500C_FPGA {
public:
    ~CQM500P_FPGA() override;

    // Not supported: 10.
    int SetTriggerMode(int flag) override;
    // count bytes at offset of the user block (EEProm_SetByte / EEProm_GetByte); their result.
    int WriteDataToDevice(const BYTE* data, int offset, int count) override;
    int ReadDataFromDevice(BYTE* buffer, int offset, int count) override;
    // The record (u16 value, u8, u8) as command 9: bytes 1-2 the value, byte 3 the record's
    // third byte, byte 5 its fourth, the rest zero; 0, or -1 for a null record.
    int DeviceIoControl(const DWORD* value) override;
};
