// CQM500cfsmall: the small family root sets the family's defaults again after the root's.
#include "models/CQM500cfsmall.h"

CQM500cfsmall::CQM500cfsmall()
{
    SetFamilyDefaults();
}
