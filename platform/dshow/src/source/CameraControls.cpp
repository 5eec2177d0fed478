// The vendor properties of a simulated source.
#include "SourceRendering.h"

#include <cstring>

namespace platform::dshow {

// Holds the property values of a simulated camera, which the filter's property calls write while
// its streaming thread reads them. Each LONG value is its own atomic, so a reader needs no lock;
// the serial number is a byte array and has a mutex instead. ForFrame gathers the values that
// shape a picture into one plain structure for the renderer.
CameraControls::CameraControls()
{
    for (auto& value : m_values)
        value.store(0, std::memory_order_relaxed);
    m_values[kPropExposure] = kDefaultExposure;
    m_values[kPropGainRed] = kDefaultGain;
    m_values[kPropGainGreen] = kDefaultGain;
    m_values[kPropGainBlue] = kDefaultGain;
}

// Decides which ids the filter's Set, Get and QuerySupported accept; an id missing here is refused
// there as unsupported.
bool CameraControls::IsKnown(DWORD id)
{
    switch (id) {
    case kPropAutoExposure:
    case kPropAutoWhiteBalance:
    case kPropBlackWhite:
    case kPropLightAverage:
    case kPropCrossLine:
    case kPropAeLevel:
    case kPropModel:
    case kPropExposure:
    case kPropGainRed:
    case kPropGainBlue:
    case kPropGainGreen:
    case kPropContrast:
    case kPropOffsetH:
    case kPropOffsetV:
    case kPropCrossLineSecond:
    case kPropCrossLineFirst:
    case kPropCrossMiddle:
    case kPropSerialNumber:
    case kPropVideoZoom:
    case kPropClearView:
    case kPropGamma:
    case kPropBadPixelFix:
    case kPropLightAverageTable:
        return true;
    default:
        return false;
    }
}

DWORD CameraControls::ValueBytes(DWORD id)
{
    return id == kPropSerialNumber ? kSerialNumberBytes : sizeof(LONG);
}

// An id outside the table reads as zero, and SetValue ignores one, so neither can touch memory
// past the array.
LONG CameraControls::Value(DWORD id) const
{
    return id < kIds ? m_values[id].load(std::memory_order_relaxed) : 0;
}

void CameraControls::SetValue(DWORD id, LONG value)
{
    if (id < kIds)
        m_values[id].store(value, std::memory_order_relaxed);
}

void CameraControls::SerialNumber(BYTE (&out)[kSerialNumberBytes]) const
{
    std::lock_guard lock(m_serialMutex);
    std::memcpy(out, m_serial, kSerialNumberBytes);
}

// Reads exactly kSerialNumberBytes, so the caller must have checked the length, as
// SourceFilter::CheckProperty does.
void CameraControls::SetSerialNumber(const BYTE* bytes)
{
    std::lock_guard lock(m_serialMutex);
    std::memcpy(m_serial, bytes, kSerialNumberBytes);
}

// The values are loaded one by one, so a frame can combine a new red gain with the old blue one
// while a caller is changing both.
FrameControls CameraControls::ForFrame() const
{
    FrameControls controls;
    controls.exposure = Value(kPropExposure);
    controls.gainRed = Value(kPropGainRed);
    controls.gainGreen = Value(kPropGainGreen);
    controls.gainBlue = Value(kPropGainBlue);
    controls.blackWhite = Value(kPropBlackWhite) != 0;
    controls.zoomed = Value(kPropVideoZoom) != 0;
    controls.crossLineOn = Value(kPropCrossLine) != 0;
    controls.crossX = Value(kPropCrossLineFirst);
    controls.crossY = Value(kPropCrossLineSecond);
    return controls;
}

} // namespace platform::dshow
