// The families of simulated cameras and the choice of a camera's behaviour by its ids.
#include "usbsim/CameraBehaviour.h"

#include "families/FirstGenerationFamilies.h"
#include "families/ModelFamilies.h"
#include "protocol/DeviceTypes.h"

#include <algorithm>
#include <vector>

namespace usbsim {
namespace {

struct FamilyRow {
    std::vector<int> deviceTypes;
    std::unique_ptr<CameraBehaviour> (*make)();
    // For a family whose cameras differ by identity: used in place of make.
    std::unique_ptr<CameraBehaviour> (*makeFor)(const CameraIdentity&) = nullptr;
};

// The families that do more than the generic camera: the device types each one models and
// its factory. A device type no row lists gets the generic camera.
const std::vector<FamilyRow>& Families()
{
    namespace protocol = pixlynx::protocol;
    static const std::vector<FamilyRow> rows = {
        {{protocol::kTypeQM500cf, protocol::kTypeQM500cfSmall}, MakeFpgaRootFamily},
        // The 50C streams the doubled window its settings program, in the root's cells.
        {{protocol::kTypeQM50C}, MakeFpgaRootFamily},
        {{protocol::kTypeQM200cf}, MakeGreenBlueFamily},
        {{protocol::kTypeFormer130, protocol::kTypeFormer300}, MakeFormerFamily},
        {{protocol::kTypeQM300Led}, MakeLedFamily},
        {{protocol::kTypeQM36}, MakeSeries36Camera},
        {{protocol::kTypeQM80CSp16, protocol::kTypeQM50016}, MakeRgb565Camera},
        {{protocol::kTypeNewChip}, MakeSixteenBitCamera},
        {{protocol::kTypeQM130ScYuv}, MakeYuvCamera},
        {{protocol::kTypeQM900}, MakeQm900Camera},
        {{protocol::kTypeQM300CFpga, protocol::kTypeUL200MFG, protocol::kTypeF300CFNew},
         nullptr,
         MakeFpgaCoreCamera},
        {{protocol::kTypeCcd140C}, nullptr, MakeCcdCamera},
        {{protocol::kTypeQM120CFpga, protocol::kTypeTest, protocol::kTypeF1400CF,
          protocol::kTypeF1000CF, protocol::kTypeSuperVX500, protocol::kTypeSuperVX130,
          protocol::kTypeF120CFNew, protocol::kTypeU31400CII, protocol::kTypeF1400CFII,
          protocol::kTypeU3120C, protocol::kTypeU31000C, protocol::kTypeU31400C},
         nullptr,
         MakeFpgaWideCamera},
        {{protocol::kTypeQM130CFpga, protocol::kTypeQM130MFpga, protocol::kTypeF130MFNew},
         nullptr,
         MakeFpga130Camera},
        {{protocol::kTypeQM500CFpga, protocol::kTypeQM500PFpga, protocol::kTypeF500CFNew,
          protocol::kTypeU3500C},
         nullptr,
         MakeFpgaCoreCamera},
        {{protocol::kTypeMicroVX1200C, protocol::kTypeMicroVX300C, protocol::kTypeMicroVX600C,
          protocol::kTypeMicroVX600C2},
         nullptr,
         MakeMicroVxCamera},
    };
    return rows;
}

} // namespace

std::unique_ptr<CameraBehaviour> BehaviourFor(const CameraIdentity& identity)
{
    for (const FamilyRow& row : Families()) {
        if (std::find(row.deviceTypes.begin(), row.deviceTypes.end(), identity.deviceType) !=
            row.deviceTypes.end()) {
            return row.makeFor != nullptr ? row.makeFor(identity) : row.make();
        }
    }
    return std::make_unique<CameraBehaviour>();
}

} // namespace usbsim
