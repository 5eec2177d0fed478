// The shared FPGA-core bodies.
#include "models/FpgaCoreBodies.h"

namespace pixlynx::models {
namespace {

constexpr int kRunStateSoftTrigger = 5;
constexpr int kCodeSoftTrigger = 0;

} // namespace

// Leaves state unwritten and reports failure on each call.
int FpgaCoreGetIO(BYTE* /*state*/)
{
    return device::kBadArgument;
}

// kOk says only that the command was issued; no outcome is looked at.
int FpgaCoreSoftTrigger(CBaseDevice& device)
{
    device.SendCommand(device::kSendOnly, kRunStateSoftTrigger, kCodeSoftTrigger, nullptr, 0);
    return device::kOk;
}

} // namespace pixlynx::models
