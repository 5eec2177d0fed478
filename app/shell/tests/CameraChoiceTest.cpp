// Which cameras the view lists and which camera object it builds, over the backends present:
// the enumeration order and roots, the tree's default entry driven by its own kind and index
// (a USB camera listed under CCD stays a USB camera, a real CCD camera a CCD camera), and a
// camera pointer that always names a living object.
#include "ViewTestSupport.h"

#include "CDeviceTree.h"
#include "CLumivueView.h"
#include "CameraFactoryDouble.h"

#include "core/StringConv.h"

#include <algorithm>

namespace shelltest {
namespace {

using testdoubles::CameraFactoryLog;
using testdoubles::FactoryScript;
using testdoubles::LiveCameras;

CameraDeviceEntry Entry(const wchar_t* pszName, int nBackendId, int nIndex)
{
    CameraDeviceEntry entry;
    entry.friendlyName = pszName;
    entry.backendId = nBackendId;
    entry.deviceIndex = nIndex;
    return entry;
}

struct ChoiceCase {
    const char* pszName;
    bool loaded[6];  // backend loaded, by kind
    bool bGigE;      // "SoftType.ini" turns GigE on
    bool devices[6]; // the kind has devices (the script below)
    std::vector<std::string> enumerated;
    std::vector<std::string> listed; // "kind:item" under each root, roots in kind order
    std::string created;
    bool bSelected; // DirectShow: SelectDevice with the entry's index
    int nParamFileKind;
};

// The devices each kind reports when it has any.
void ScriptDevices(const bool (&devices)[6])
{
    auto& script = FactoryScript();
    if (devices[CAMERA_KIND_DSHOW])
        script.devices[CAMERA_KIND_DSHOW] = {Entry(L"Webcam", 0, 4)};
    if (devices[CAMERA_KIND_CMOS])
        script.devices[CAMERA_KIND_CMOS] = {Entry(L"Usb", 7, 1), Entry(L"UsbCcd", 22, 2)};
    if (devices[CAMERA_KIND_CCD])
        script.devices[CAMERA_KIND_CCD] = {Entry(L"Ccd", 22, 2)};
    if (devices[CAMERA_KIND_GIGE])
        script.devices[CAMERA_KIND_GIGE] = {Entry(L"GigE", 0, 3)};
    if (devices[CAMERA_KIND_UVC])
        script.devices[CAMERA_KIND_UVC] = {Entry(L"Uvc", 0, 5)};
}

std::string Utf8(const CString& text)
{
    return platform::core::WideToUtf8(std::wstring_view(text.GetString(), text.GetLength()));
}

// The camera items of the tree window as "kind:text", roots in their order.
std::vector<std::string> Listed(const CDeviceTree& tree)
{
    std::vector<std::string> items;
    for (HTREEITEM hRoot = tree.GetRootItem(); hRoot; hRoot = tree.GetNextSiblingItem(hRoot)) {
        int nKind = CAMERA_KIND_DSHOW;
        while (nKind <= CAMERA_KIND_UVC &&
               tree.GetRootCaption(static_cast<CameraKind>(nKind)) != tree.GetItemText(hRoot))
            ++nKind;
        for (HTREEITEM hItem = tree.GetChildItem(hRoot); hItem;
             hItem = tree.GetNextSiblingItem(hItem))
            items.push_back(std::to_string(nKind) + ":" + Utf8(tree.GetItemText(hItem)));
    }
    return items;
}

class CameraChoiceTest : public ViewFixture, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(CameraChoiceTest, TreeListsPresentKindsAndTheDefaultEntryPicksTheCamera)
{
    const ChoiceCase& c = GetParam();
    ScriptDevices(c.devices);
    CLumivueView view;
    view.ReplaceCamera(shell::CameraChoice());
    CCameraDevice* pInitial = view.m_pCamera;
    CameraFactoryLog().clear();

    ASSERT_NE(NewFrame(RUNTIME_CLASS(CRecordingView)), nullptr);
    CDeviceTree tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300), Frame(), 2));
    view.ListCameras(&tree, c.loaded, c.bGigE);
    std::vector<std::string> enumerated = CameraFactoryLog();
    EXPECT_EQ(enumerated, c.enumerated);
    EXPECT_EQ(Listed(tree), c.listed);
    // Every temporary object is gone; the view's camera lived on throughout.
    EXPECT_EQ(LiveCameras(), std::vector<testdoubles::FakeCameraDevice*>{
                                 static_cast<testdoubles::FakeCameraDevice*>(pInitial)});
    EXPECT_EQ(view.m_pCamera, pInitial);

    tree.SelectDefaultDevice();
    const shell::CameraChoice choice = view.ChooseCameraOf(tree);
    EXPECT_EQ(choice.nParamFileKind, c.nParamFileKind);
    CameraFactoryLog().clear();
    view.ReplaceCamera(choice);
    ASSERT_EQ(CameraFactoryLog().size(), 1u);
    EXPECT_EQ(CameraFactoryLog()[0], c.created);
    ASSERT_EQ(LiveCameras().size(), 1u) << "the old object is deleted";
    EXPECT_EQ(LiveCameras()[0], view.m_pCamera);
    const auto& calls = LiveCameras()[0]->calls;
    const bool bSelected = std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
        return call.rfind("SelectDevice(", 0) == 0;
    });
    EXPECT_EQ(bSelected, c.bSelected);
    if (c.bSelected) {
        EXPECT_EQ(LiveCameras()[0]->selectedDevice, 4);
    }
}

// Kinds by index: 0 none, 1 DirectShow, 2 USB CMOS, 3 CCD, 4 GigE, 5 UVC.
INSTANTIATE_TEST_SUITE_P(
    Backends, CameraChoiceTest,
    testing::Values(
        ChoiceCase{"DirectShowAlwaysFirst",
                   {0, 1, 1, 1, 1, 1},
                   true,
                   {0, 1, 1, 1, 1, 1},
                   {"Enumerate(1)", "Enumerate(3)", "Enumerate(2)", "Enumerate(4)", "Enumerate(5)"},
                   {"1:1. Webcam", "2:1. Usb", "3:1. Ccd", "3:2. UsbCcd", "4:1. GigE", "5:1. Uvc"},
                   "Create(1,4)",
                   true,
                   -1},
        ChoiceCase{"NoDeviceKeepsDirectShowWithoutSelection",
                   {0, 1, 0, 0, 0, 0},
                   false,
                   {},
                   {"Enumerate(1)"},
                   {},
                   "Create(1,0)",
                   false,
                   -1},
        ChoiceCase{"UsbBeforeCcd",
                   {0, 1, 1, 1, 0, 0},
                   false,
                   {0, 0, 1, 1, 0, 0},
                   {"Enumerate(1)", "Enumerate(3)", "Enumerate(2)"},
                   {"2:1. Usb", "3:1. Ccd", "3:2. UsbCcd"},
                   "Create(2,1)",
                   false,
                   0},
        ChoiceCase{"RealCcdOfBackendId22StaysCcd",
                   {0, 1, 0, 1, 0, 0},
                   false,
                   {0, 0, 0, 1, 0, 0},
                   {"Enumerate(1)", "Enumerate(3)"},
                   {"3:1. Ccd"},
                   "Create(3,2)",
                   false,
                   1},
        ChoiceCase{"UsbListedUnderCcdIsDrivenAsUsb",
                   {0, 1, 1, 0, 0, 0},
                   false,
                   {0, 0, 1, 0, 0, 0},
                   {"Enumerate(1)", "Enumerate(2)"},
                   {"2:1. Usb", "3:1. UsbCcd"},
                   "Create(2,1)",
                   false,
                   0},
        ChoiceCase{"GigEOnlyWithTheSwitch",
                   {0, 1, 0, 0, 1, 0},
                   false,
                   {0, 0, 0, 0, 1, 0},
                   {"Enumerate(1)"},
                   {},
                   "Create(1,0)",
                   false,
                   -1},
        ChoiceCase{"GigEWithTheSwitch",
                   {0, 1, 0, 0, 1, 0},
                   true,
                   {0, 0, 0, 0, 1, 0},
                   {"Enumerate(1)", "Enumerate(4)"},
                   {"4:1. GigE"},
                   "Create(4,3)",
                   false,
                   2},
        ChoiceCase{"UvcLast",
                   {0, 1, 0, 0, 0, 1},
                   false,
                   {0, 0, 0, 0, 0, 1},
                   {"Enumerate(1)", "Enumerate(5)"},
                   {"5:1. Uvc"},
                   "Create(5,5)",
                   false,
                   3}),
    [](const auto& param) { return std::string(param.param.pszName); });

// The tree's default is a real CCD device while a USB device is listed under the same root:
// the CCD device is driven as CCD; choosing the USB entry drives it as USB.
TEST_F(ViewFixture, EachEntryUnderTheCcdRootKeepsItsOwnKind)
{
    FactoryScript().devices[CAMERA_KIND_CMOS] = {Entry(L"UsbCcd", 22, 2)};
    FactoryScript().devices[CAMERA_KIND_CCD] = {Entry(L"Ccd", 5, 2)};
    CLumivueView view;
    CDeviceTree tree;
    const bool loaded[6] = {false, true, true, true, false, false};
    view.ListCameras(&tree, loaded, false);
    EXPECT_EQ(view.m_bCmosListedAsCcd, 1);
    tree.SelectDefaultDevice();
    ASSERT_EQ(tree.GetSelectedKind(), CAMERA_KIND_CCD);
    ASSERT_EQ(tree.GetSelectedDevice().friendlyName, CString(L"Ccd"));
    const shell::CameraChoice ccd = view.ChooseCameraOf(tree);
    EXPECT_EQ(ccd.nKind, CAMERA_KIND_CCD);
    EXPECT_EQ(ccd.nDevice, 2);
    EXPECT_EQ(ccd.nParamFileKind, 1);

    ASSERT_EQ(view.m_cmosUnderCcd.size(), 1u);
    const shell::CameraChoice usb =
        shell::ChooseCamera(CAMERA_KIND_CCD, view.m_cmosUnderCcd[0], true);
    EXPECT_EQ(usb.nKind, CAMERA_KIND_CMOS);
    EXPECT_EQ(usb.nDevice, 2);
    EXPECT_EQ(usb.nParamFileKind, 0);
}

} // namespace
} // namespace shelltest
