// CMicroVX1200C and CMicroVX600C: the frame side. Until the family's own conversions, status
// words, halving and display worker are in place, each operation runs its parent's form or
// refuses: nothing here pretends to have converted or read a frame.
#include "models/CMicroVX1200C.h"
#include "models/CMicroVX600C.h"

using namespace pixlynx::device;

int CMicroVX1200C::ConvertRawToRgb(int& width, int& height, BYTE* rgb, BYTE* raw)
{
    return CQMU31400CII::ConvertRawToRgb(width, height, rgb, raw);
}

int CMicroVX1200C::ConvertRawToRgb(int& /*width*/, int& /*height*/, BYTE* /*output*/,
                                   BYTE* /*frame*/, int /*flip*/, int /*format*/)
{
    return kNotSupported; // the family's formats are not converted yet
}

void CMicroVX1200C::InterpolateBayerRot4(int width, int height, BYTE* output, const BYTE* raw)
{
    CQMU31400CII::InterpolateBayerRot4(width, height, output, raw);
}

void CMicroVX1200C::InterpolateBayerRot5(int width, int height, BYTE* output, const BYTE* raw)
{
    CQMU31400CII::InterpolateBayerRot5(width, height, output, raw);
}

void CMicroVX1200C::InterpolateBayerRotate180(int /*width*/, int /*height*/, BYTE* /*output*/,
                                              const BYTE* /*raw*/)
{
    // Not converted yet: the output is left as it was.
}

void CMicroVX1200C::ReadFrameStatus(BYTE* /*frame*/, size_t /*bytes*/, int /*width*/,
                                    int /*height*/)
{
    // The status words are not read yet: nothing is reported.
}

void CMicroVX600C::ReadFrameStatus(BYTE* /*frame*/, size_t /*bytes*/, int /*width*/, int /*height*/)
{
    // The status words are not read yet: nothing is reported.
}

int CMicroVX1200C::HalveFrame16(int& /*width*/, int& /*height*/, BYTE* /*frame*/)
{
    return kBadArgument; // not halved
}

void CMicroVX1200C::ApplyLightAvg16(int /*width*/, int /*height*/, BYTE* /*frame*/)
{
    // No flat field yet: the frame is left as it was.
}

int CMicroVX1200C::GetFrame(HANDLE hDevice, BYTE** rawFrame, int convert)
{
    return CQMU31400CII::GetFrame(hDevice, rawFrame, convert);
}

void CMicroVX1200C::DisplayFrame(BYTE* frame, int width, int height, int reserved)
{
    CQMU31400CII::DisplayFrame(frame, width, height, reserved);
}
