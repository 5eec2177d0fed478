// The firmware download of the cameras behind the USB3 bridge: the FPGA loader's 0xC3 / 0xC2
// packets with the chunks numbered by a 16-bit word, an end packet at the end and after a failed
// chunk, and progress of each chunk's own bytes. A file is taken whole or refused: it may need
// as many chunks as the counter numbers, the chunk of its end included.
#pragma once

#include "device/CBaseDevice.h"
#include "protocol/FpgaWideBlocks.h"

namespace pixlynx::models {

// The chunks a file needs are its whole chunks and one more (the rest, or a chunk of zeros).
inline constexpr size_t kUsb3FirmwareMaxBytes =
    pixlynx::protocol::FPGA_FIRMWARE_WORD_COUNTER_MAX * pixlynx::protocol::EEPROM_DATA_SIZE - 1;

template <class Base>
class WithUsb3Firmware : public Base {
public:
    int UpdateDeviceProgram() override
    {
        namespace protocol = pixlynx::protocol;
        typename Base::FirmwareForm form;
        form.start = protocol::EncodeFpgaFirmwareMark(true);
        form.end = protocol::EncodeFpgaFirmwareMark(false);
        form.chunk = [](uint32_t number, const protocol::EepromData& data) {
            return protocol::EncodeFpgaFirmwareChunk(protocol::FpgaFirmwareCounter::Word, number,
                                                     data);
        };
        form.maxChunks = protocol::FPGA_FIRMWARE_WORD_COUNTER_MAX;
        form.chunkProgress = true;
        return this->DownloadFirmware(form);
    }
    size_t FirmwareMaxBytes() const override { return kUsb3FirmwareMaxBytes; }
};

} // namespace pixlynx::models
