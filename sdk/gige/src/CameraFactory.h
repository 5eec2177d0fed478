// From a discovery record to a camera object: the model-name match that gives the camera type
// id, and the factory table that makes the object of that type.
#pragma once

#include "GigERecords.h"

#include "win32/types.h"

#include <span>

namespace netlynx {

class CNIC;
class IGigECamera;

// The camera type id whose model-name fragment occurs in the record's model name (compared
// without regard to ASCII case, the first fragment of the list that matches); 0 for none.
DWORD MatchModelName(std::span<const BYTE, kDiscoveryRecordSize> record);

// A new camera object of the class registered for typeId; a CDefaultCamera for an id that has
// none. The caller owns it (it goes to the camera manager).
IGigECamera* CreateCamera(DWORD typeId, CNIC* adapter,
                          std::span<const BYTE, kDiscoveryRecordSize> record);

// Registers the class that cameras of typeId become; model classes register themselves.
using CameraCreator = IGigECamera* (*)(CNIC* adapter,
                                       std::span<const BYTE, kDiscoveryRecordSize> record);
void RegisterCameraClass(DWORD typeId, CameraCreator creator);
// The model classes' own registration: keeps a class registered for typeId before.
void RegisterModelClass(DWORD typeId, CameraCreator creator);

// The creator of a model class.
template <class Model>
IGigECamera* MakeCamera(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record)
{
    return new Model(adapter, record);
}

} // namespace netlynx
