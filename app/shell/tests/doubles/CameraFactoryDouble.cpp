// Stand-ins for the camera factory, the camera tree and the exported-file list.
#include "CameraFactoryDouble.h"

#include "CCameraFactory.h"
#include "CDeviceTree.h"
#include "CExportFileList.h"
#include "NeighbourDoubles.h"

#include "core/StringConv.h"

#include <algorithm>

namespace testdoubles {

namespace {

// A fake that leaves LiveCameras() when it is deleted.
class FactoryCamera : public FakeCameraDevice {
public:
    // The script is read once, during construction, so a test has to fill it before it asks the
    // factory for a camera. The kind is used directly as an index and must lie within the script's
    // six entries.
    explicit FactoryCamera(CameraKind nKind) : FakeCameraDevice(nKind)
    {
        devices = FactoryScript().devices[nKind];
        LiveCameras().push_back(this);
    }
    ~FactoryCamera() override
    {
        // Taking the pointer out here keeps LiveCameras() free of deleted objects, and the
        // remaining cameras keep their oldest-first order.
        auto& live = LiveCameras();
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
    }
};

std::string Utf8(const CString& text)
{
    return platform::core::WideToUtf8(std::wstring_view(text.GetString(), text.GetLength()));
}

} // namespace

CameraFactoryScript& FactoryScript()
{
    // The script is built on first use and lives until the program ends, so the returned reference
    // stays valid even across ResetCameraFactory(), which assigns into the same object.
    static CameraFactoryScript script;
    return script;
}

std::vector<std::string>& CameraFactoryLog()
{
    static std::vector<std::string> log;
    return log;
}

std::vector<FakeCameraDevice*>& LiveCameras()
{
    static std::vector<FakeCameraDevice*> live;
    return live;
}

void ResetCameraFactory()
{
    // LiveCameras() is left alone on purpose of its meaning: cameras that still exist stay listed
    // until their destructors remove them. NeighbourCalls() is not emptied here either.
    FactoryScript() = CameraFactoryScript();
    CameraFactoryLog().clear();
}

} // namespace testdoubles

using namespace testdoubles;

CCameraDevice* CCameraFactory::CreateEnumerationCamera(CameraKind nKind, CScrollView*)
{
    // Kind NONE returns before the log is written, so every log entry stands for an object that
    // was really built.
    if (nKind == CAMERA_KIND_NONE)
        return nullptr;
    CameraFactoryLog().push_back("Enumerate(" + std::to_string(nKind) + ")");
    return new FactoryCamera(nKind);
}

CCameraDevice* CCameraFactory::CreateCameraDevice(CameraKind nKind, CScrollView*, int nDevice)
{
    if (nKind == CAMERA_KIND_NONE)
        return nullptr;
    CameraFactoryLog().push_back("Create(" + std::to_string(nKind) + "," + std::to_string(nDevice) +
                                 ")");
    FactoryCamera* pCamera = new FactoryCamera(nKind);
    // The index is stored as given, without a check against the kind's device list. The caller
    // receives a raw pointer that nothing here deletes.
    pCamera->selectedDevice = nDevice;
    return pCamera;
}

// --- CDeviceTree ---

CDeviceTree::CDeviceTree() = default;

CDeviceTree::~CDeviceTree() = default;

BOOL CDeviceTree::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CTreeCtrl::Create(dwStyle, rect, pParentWnd, nID);
}

void CDeviceTree::AddDevice(const CameraDeviceEntry& entry, CameraKind nKind, int nNumber)
{
    // The call is recorded before the range check, so an entry of kind NONE shows up in the log
    // although the tree does not keep it.
    NeighbourCalls().push_back("CDeviceTree::AddDevice(" + Utf8(entry.friendlyName) + "," +
                               std::to_string(nKind) + "," + std::to_string(nNumber) + ")");
    if (nKind >= CAMERA_KIND_DSHOW && nKind <= CAMERA_KIND_UVC)
        m_devices[nKind].push_back(entry);
}

void CDeviceTree::SelectDefaultDevice()
{
    // The first kind in this order that has entries wins. With devices only under CCD and UVC,
    // entry 0 of CCD is selected; with no devices at all, the selection stays as it was.
    static constexpr CameraKind kOrder[] = {CAMERA_KIND_DSHOW, CAMERA_KIND_CMOS, CAMERA_KIND_CCD,
                                            CAMERA_KIND_GIGE, CAMERA_KIND_UVC};
    for (CameraKind nKind : kOrder) {
        if (!m_devices[nKind].empty()) {
            m_nSelectedKind = nKind;
            m_nSelected = 0;
            return;
        }
    }
}

CameraKind CDeviceTree::GetSelectedKind() const
{
    // A negative index means that nothing is selected, and m_nSelectedKind then carries no
    // meaning.
    return m_nSelected < 0 ? CAMERA_KIND_NONE : m_nSelectedKind;
}

CameraDeviceEntry CDeviceTree::GetSelectedDevice() const
{
    if (m_nSelected < 0)
        return CameraDeviceEntry();
    // The index holds because SelectDefaultDevice() picks entry 0 of a non-empty list only and
    // AddDevice() only appends.
    return m_devices[m_nSelectedKind][static_cast<size_t>(m_nSelected)];
}

// --- CExportFileList ---

CExportFileList::CExportFileList() = default;

CExportFileList::~CExportFileList() = default;

BOOL CExportFileList::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CListCtrl::Create(dwStyle | LVS_ICON, rect, pParentWnd, nID);
}

void CExportFileList::Rescan()
{
    NeighbourCalls().push_back("CExportFileList::Rescan()");
    m_paths = FactoryScript().exportFiles;
    // The paths are replaced even without a window, so Rescan() also works on a list that was
    // never created.
    if (m_hWnd)
        DeleteAllItems();
}

void CExportFileList::AddFile(CString strPath, int nPosition, CString strCaption)
{
    // Only the call is recorded. m_paths does not change, so a test finds an added file in
    // NeighbourCalls() and not in the list.
    NeighbourCalls().push_back("CExportFileList::AddFile(" + Utf8(strPath) + "," +
                               std::to_string(nPosition) + "," + Utf8(strCaption) + ")");
}
