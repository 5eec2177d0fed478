// What the exports that take a handle share: the lookup, and the guard of calls that need the
// camera's frame buffers.
#pragma once

#include "CameraTable.h"
#include "LibraryCodes.h"

#include <type_traits>

namespace pixlynx::library {

// Looks the handle up and returns operation(device); 1 when no open camera has the handle.
// The device stays alive for the call even when another thread closes the camera meanwhile.
template <class Operation>
int WithCamera(HANDLE camera, Operation&& operation)
{
    CameraTable::Found found = Cameras().Find(camera);
    if (!found.device) {
        return kBadHandle;
    }
    return operation(*found.device);
}

// As WithCamera, for the frame, view and capture-settings calls: a camera whose buffers could
// not be allocated is answered with 19 and left untouched.
template <class Operation>
int WithBuffers(HANDLE camera, Operation&& operation)
{
    return WithCamera(camera, [&](CBaseDevice& device) {
        return device.HasBuffers() ? operation(device) : kNoMemory;
    });
}

// As WithBuffers, for the setters of the capture settings: they also reach a model that takes
// its settings without buffers.
template <class Operation>
int WithSettings(HANDLE camera, Operation&& operation)
{
    return WithCamera(camera, [&](CBaseDevice& device) {
        return device.HasBuffers() || device.TakesSettingsWithoutBuffers() ? operation(device)
                                                                           : kNoMemory;
    });
}

// Whether an argument is a null pointer.
template <class T>
bool IsNull(const T& argument)
{
    if constexpr (std::is_pointer_v<T>) {
        return argument == nullptr;
    } else {
        return false;
    }
}

// Whether any of the caller's pointers is null.
template <class... Arguments>
bool AnyNull(const Arguments&... arguments)
{
    return (IsNull(arguments) || ...);
}

// Looks the handle up and passes the arguments to one operation of the device object: 1 for
// an unknown handle, -1 when a pointer argument is null.
template <class... Parameters, class... Arguments>
int Forward(HANDLE camera, int (CBaseDevice::*operation)(Parameters...), Arguments... arguments)
{
    return WithCamera(camera, [&](CBaseDevice& device) {
        return AnyNull(arguments...) ? kBadArgument : (device.*operation)(arguments...);
    });
}

// As Forward, for an operation that needs the camera's buffers (19 without them).
template <class... Parameters, class... Arguments>
int ForwardWithBuffers(HANDLE camera, int (CBaseDevice::*operation)(Parameters...),
                       Arguments... arguments)
{
    return WithBuffers(camera, [&](CBaseDevice& device) {
        return AnyNull(arguments...) ? kBadArgument : (device.*operation)(arguments...);
    });
}

} // namespace pixlynx::library
