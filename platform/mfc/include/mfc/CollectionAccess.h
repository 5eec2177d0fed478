// The access contract shared by the collection classes (CArray and the typed arrays, CList and
// the typed lists).
//
// An index outside the array, a NULL or foreign POSITION, or the head or tail of an empty list
// is a programmer error. Debug builds assert. Release builds never touch memory outside the
// collection: setters and removals do nothing, inserts at an invalid place do nothing, and
// getters return a value-initialised element (a reference getter returns a per-thread scratch
// element, reset on every such access, so writing through it changes no collection). An
// iteration step from a bad POSITION sets the POSITION to NULL, which ends the loop.
#pragma once

namespace platform::mfc {

// The scratch element returned for a bad access, value-initialised afresh on each call.
template <class TYPE>
TYPE& BadElement()
{
    static thread_local TYPE scratch{};
    scratch = TYPE{};
    return scratch;
}

} // namespace platform::mfc
