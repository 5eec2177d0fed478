// The media layer: everything a client of the filter graph includes.
#pragma once

#include "win32/amvideo.h"
#include "win32/control.h"
#include "win32/oleauto.h"
#include "win32/olectl.h"
#include "win32/qedit.h"
#include "win32/strmif.h"
#include "win32/uuids.h"
