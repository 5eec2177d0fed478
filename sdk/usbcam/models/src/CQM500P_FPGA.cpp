// CQM500P_FPGA: the refused trigger mode, the user-block data exports and the IO pass-through.
#include "models/CQM500P_FPGA.h"

#include "protocol/FpgaBlocks.h"

#include <cstring>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

CQM500P_FPGA::~CQM500P_FPGA() = default;

int CQM500P_FPGA::SetTriggerMode(int /*flag*/)
{
    return kNotSupported;
}

// The export takes the data first, while EEProm_SetByte takes offset and count first, so the
// arguments are reordered here.
int CQM500P_FPGA::WriteDataToDevice(const BYTE* data, int offset, int count)
{
    return EEProm_SetByte(offset, count, data);
}

int CQM500P_FPGA::ReadDataFromDevice(BYTE* buffer, int offset, int count)
{
    return EEProm_GetByte(offset, count, buffer);
}

// Spreads the four bytes of the value over block positions 1, 2, 3 and 5; position 4 stays zero.
// On little-endian Windows, 0x04030201 puts 1, 2, 3 and 4 there, lowest byte first.
int CQM500P_FPGA::DeviceIoControl(const DWORD* value)
{
    if (value == nullptr) {
        return kBadArgument;
    }
    BYTE record[4];
    std::memcpy(record, value, sizeof(record));
    protocol::Block block{};
    block[0] = protocol::kFpgaIoControl;
    block[1] = record[0];
    block[2] = record[1];
    block[3] = record[2];
    block[5] = record[3];
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block.data(),
                static_cast<int>(block.size()));
    return kOk;
}
