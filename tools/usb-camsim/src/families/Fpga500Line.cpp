// The FPGA 500 line of the FPGA core camera.
#include "ModelFamilies.h"

#include "protocol/DeviceTypes.h"

namespace usbsim {

// Gives the core camera its window origin, I/O pass-through and USB3 loader choice by device type;
// other types get nullopt and keep its defaults. The origin is subtracted from the registers, so
// column 20 means offset 4.
std::optional<Fpga500Line> Fpga500LineOf(int deviceType)
{
    namespace protocol = pixlynx::protocol;
    constexpr int kColumnBase = 16;
    constexpr int kRowBase = 54;
    switch (deviceType) {
    case protocol::kTypeQM500PFpga:
        return Fpga500Line{kColumnBase, kRowBase, true, false};
    case protocol::kTypeU3500C:
        return Fpga500Line{kColumnBase, kRowBase, false, true};
    case protocol::kTypeQM500CFpga:
    case protocol::kTypeF500CFNew:
        return Fpga500Line{kColumnBase, kRowBase, false, false};
    default:
        return std::nullopt;
    }
}

} // namespace usbsim
