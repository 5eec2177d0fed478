// The drawing layer: everything of gdi32 (and the drawing helpers of user32) that the system
// draws with.
#pragma once

#include "win32/gdi_bitmap.h"
#include "win32/gdi_dc.h"
#include "win32/gdi_draw.h"
#include "win32/gdi_print.h"
#include "win32/gdi_region.h"
#include "win32/gdi_text.h"
#include "win32/gdi_types.h"
#include "win32/rect.h"
#include "win32/syscolor.h"
