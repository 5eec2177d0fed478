// CDefaultCamera: start-up values.
#include "CDefaultCamera.h"

namespace netlynx {

namespace {

constexpr int kSensorSize = 4096;
constexpr DWORD kRawMargin = 16384;

} // namespace

CDefaultCamera::CDefaultCamera(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record)
    : IGigECamera(adapter, record)
{
    m_typeId = 0;
    m_deviceVersion = 0;
    m_maxWidth = kSensorSize;
    m_maxHeight = kSensorSize;
    m_frameReadSize = static_cast<DWORD>(kSensorSize) * kSensorSize + kRawMargin;
}

CDefaultCamera::~CDefaultCamera() = default;

} // namespace netlynx
