// The thumbnail grid's size.
#include "CThumbnailGrid.h"

CSize CThumbnailGrid::GetSize() const
{
    return CSize(static_cast<int>(static_cast<float>(m_nColumns * kCellWidth) * m_fZoom),
                 static_cast<int>(static_cast<float>(m_nRows * kCellHeight) * m_fZoom));
}
