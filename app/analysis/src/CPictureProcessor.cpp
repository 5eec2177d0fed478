// CPictureProcessor while the picture filters are not built: every operation refuses.
#include "CPictureProcessor.h"

namespace {

// The picture is left exactly as it was; false tells the canvas that nothing changed, so it
// neither redraws nor records a history step.
bool Refuse(CxImage* /*pImage*/)
{
    return false;
}

} // namespace

bool CPictureProcessor::Blur(CxImage* pImage)
{
    return Refuse(pImage);
}

bool CPictureProcessor::Sharpen(CxImage* pImage)
{
    return Refuse(pImage);
}

bool CPictureProcessor::Emboss(CxImage* pImage)
{
    return Refuse(pImage);
}

bool CPictureProcessor::Mirror(CxImage* pImage)
{
    return Refuse(pImage);
}

bool CPictureProcessor::Invert(CxImage* pImage)
{
    return Refuse(pImage);
}

bool CPictureProcessor::DetectEdges(CxImage* pImage)
{
    return Refuse(pImage);
}

bool CPictureProcessor::Rotate(CxImage* pImage)
{
    return Refuse(pImage);
}

bool CPictureProcessor::AdjustLight(CxImage* pImage)
{
    return Refuse(pImage);
}

bool CPictureProcessor::AdjustRGB(CxImage* pImage)
{
    return Refuse(pImage);
}
