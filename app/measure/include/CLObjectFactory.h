// The type-code factory: builds a default measurement object from its type code.
//
// Object lists (the measurement file and the history store) write the type code in front of
// each object record and rebuild each object from it. One table lists every type code with
// the class it names and the class that reads its records in an object list; they differ only
// for code 2, whose distance elements live inside a point-to-line set and whose records a list
// reads into a CCLLine (the two classes share the record), and for code 1, the calibration line,
// which never lives in an object list.
// Stateless and thread-safe; the caller owns the object returned.
#pragma once

#include <typeinfo>

class CCLObject;

// A new default object of the class that type code nType names, or NULL for a code that names
// no class (0, 19, anything outside 1..23).
CCLObject* CreateCLObject(int nType);

// A new default object of the class that reads an object-list entry of type code nType, or
// NULL when such an entry has no reader: codes 1 and 19 and anything outside 2..23. The
// object's own type code is then read from its record.
CCLObject* CreateCLObjectForList(int nType);

// The class of the objects CreateCLObjectForList(nType) makes, or NULL when it makes none.
const std::type_info* ListClassOf(int nType);
