// CQM300C_FPGA: the flip mapping of the conversion, the auto-exposure and white-balance steps
// that hand their register writes to the writer thread, and the trigger-mode snapshot.
#include "models/CQM300C_FPGA.h"

#include "capture/SnapshotFiles.h"

using namespace pixlynx::device;

int CQM300C_FPGA::InterpolationFlip() const
{
    const int flip = m_nFlipMode;
    if (flip >= 0 && flip <= 3) {
        return 3 - flip;
    }
    return flip == 4 || flip == 5 ? 3 : flip;
}

void CQM300C_FPGA::RunAutoExposure(int width, int height, BYTE* raw)
{
    if (m_Exposure.ComputeAutoExposure(raw, width, height, kAutoExposureLimit)) {
        m_Writer.Request(pixlynx::models::FpgaRegisterWriter::kExposure);
    }
}

void CQM300C_FPGA::RunAutoWhiteBalance(int width, int height, BYTE* rgb)
{
    if (m_bMono != 0) {
        ClearAWBRunning();
        return;
    }
    if (m_nBitCount != 24) {
        return;
    }
    const auto exposure = [this] {
        std::lock_guard lock(CommandLock());
        return m_CapInfo.Exposure;
    };
    const DWORD before = exposure();
    m_Exposure.ComputeAWBStatistics(rgb, width, height, m_bAutoMark.load() != 0);
    if (exposure() != before) {
        m_Writer.Request(pixlynx::models::FpgaRegisterWriter::kExposure);
    }
}

void CQM300C_FPGA::SaveSnapshot()
{
    if (m_bTriggerMode == 0 || m_bSnapshotArmed.load() == 0) {
        return;
    }
    SaveDisplaySnapshot(
        pixlynx::capture::NextDisplaySnapshotName(m_strSnapshotPrefix, m_bSnapshotJpeg != 0));
}
