// The snapshot grabber: arming and writing the next frame.
#include "CSnapshotGrabber.h"

#include "SnapshotNotices.h"

#include "cximage/CxImage.h"

#include <algorithm>
#include <cstring>

namespace {

// Hands a single frame from the graph's streaming thread to a picture file. Arm stores a target
// under the mutex and then raises the atomic flag. SampleCB tests that flag without locking,
// copies the target and the notices pointer under the lock, and encodes through WriteFrame with
// the lock released, so a slow save does not hold up Arm. The target's arming count, compared
// after the write, tells whether the flag still belongs to the frame just handled.
constexpr BYTE kJpegQuality = 100;

DWORD FormatOf(int nImageType)
{
    switch (nImageType) {
    case 1:
        return CXIMAGE_FORMAT_BMP;
    case 2:
        return CXIMAGE_FORMAT_JPG;
    case 3:
        return CXIMAGE_FORMAT_TIF;
    default:
        return CXIMAGE_FORMAT_UNKNOWN;
    }
}

} // namespace

CSnapshotGrabber::CSnapshotGrabber() = default;

CSnapshotGrabber::~CSnapshotGrabber() = default;

HRESULT CSnapshotGrabber::QueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr)
        return E_POINTER;
    // No reference is added for the caller, since the counts are fixed and do not govern the
    // lifetime.
    if (riid == IID_ISampleGrabberCB || riid == IID_IUnknown) {
        *ppvObject = static_cast<ISampleGrabberCB*>(this);
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

void CSnapshotGrabber::SetImageType(int nImageType)
{
    std::lock_guard lock(m_mutex);
    m_target.imageType = nImageType;
}

int CSnapshotGrabber::GetImageType()
{
    std::lock_guard lock(m_mutex);
    return m_target.imageType;
}

void CSnapshotGrabber::SetNotices(dshowcam::SnapshotNotices* pNotices)
{
    std::lock_guard lock(m_mutex);
    m_notices = pNotices;
}

void CSnapshotGrabber::Arm(int nImageType, int nWidth, int nHeight, const CString& strPath)
{
    {
        std::lock_guard lock(m_mutex);
        m_target.imageType = nImageType;
        m_target.width = nWidth;
        m_target.height = nHeight;
        m_target.path = strPath;
        ++m_target.arming;
    }
    // Raised only after the target is complete, so a callback that sees the flag finds the new
    // target behind the lock.
    m_armed.store(true, std::memory_order_release);
}

bool CSnapshotGrabber::WriteFrame(const Target& target, const BYTE* pFrame, size_t nBytes)
{
    const DWORD format = FormatOf(target.imageType);
    if (format == CXIMAGE_FORMAT_UNKNOWN || target.width <= 0 || target.height <= 0)
        return false;
    CxImage picture;
    if (picture.Create(static_cast<DWORD>(target.width), static_cast<DWORD>(target.height), 24,
                       format) == nullptr)
        return false;
    // Rows count with their padding: 322 pixels take 966 bytes, padded to 968. The smaller of room
    // and sample length bounds the copy, so neither buffer is overrun.
    const size_t room = static_cast<size_t>(picture.GetEffWidth()) * picture.GetHeight();
    std::memcpy(picture.GetBits(), pFrame, std::min(room, nBytes));
    picture.SetJpegQuality(kJpegQuality);
    const bool bSaved = picture.Save(target.path.GetString(), format);
    picture.Destroy();
    return bSaved;
}

HRESULT CSnapshotGrabber::SampleCB(double /*SampleTime*/, IMediaSample* pSample)
{
    if (!IsArmed() || pSample == nullptr)
        return 0;
    Target target;
    dshowcam::SnapshotNotices* pNotices = nullptr;
    {
        std::lock_guard lock(m_mutex);
        target = m_target;
        pNotices = m_notices;
    }
    const long nLength = pSample->GetActualDataLength();
    // The 3LL makes the product 64-bit, so large sizes do not overflow; 640 x 480 needs 921600
    // bytes.
    const long long nNeeded = 3LL * target.width * target.height;
    BYTE* pFrame = nullptr;
    if (nLength < nNeeded || FAILED(pSample->GetPointer(&pFrame)) || pFrame == nullptr)
        return 0; // stays armed for the next frame
    const bool bWritten = WriteFrame(target, pFrame, static_cast<size_t>(nLength));
    {
        // A target armed meanwhile stays armed.
        std::lock_guard lock(m_mutex);
        // If count 7 was copied and Arm has since made it 8, the flag stays set. Otherwise it is
        // cleared even after a failed write, so a target gets one attempt.
        if (m_target.arming == target.arming)
            m_armed.store(false, std::memory_order_release);
    }
    if (bWritten && pNotices != nullptr)
        pNotices->Post(target.path);
    return 0;
}
