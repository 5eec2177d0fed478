// CounterKind: the numbering record of one counter-marker style of a canvas.
#pragma once

#include "win32/gdi_types.h"

// A kind is identified by (type, color). The canvas owns its records in a vector of pointers;
// the object lists of the measurement file and of the history store carry them after the
// objects, as five ints in the stored order color, count, nextIndex, size, type.
struct CounterKind {
    int count = 0;      // markers of this kind
    int nextIndex = 1;  // number the next marker of this kind receives
    int type = 0;       // marker type code: 15 round, 16 diamond, 17 square
    COLORREF color = 0; // marker colour
    int size = 15;      // marker size
};
