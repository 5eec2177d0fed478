// The system device enumerator: the plugged video sources and the installed compressors, their
// property bags and the filters their monikers bind to.
#include "DshowTestSupport.h"

namespace {

using dshowtest::ComPtr;
using dshowtest::Create;

// Checks what a program sees when it asks the system for video devices. A ScopedSources object
// sets the source list first, because Devices reads the category afresh at each call; the monikers
// it returns are then read for names or bound to filters. The cases cover two plugged sources,
// categories with no devices, and the compressor category, which needs no source list.
TEST(DeviceEnumTest, ListsThePluggedSourcesInOrderWithTheirNames)
{
    dshowtest::ScopedSources sources("name=Left;name=Right,set=none");
    const auto devices = dshowtest::Devices(CLSID_VideoInputDeviceCategory);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(dshowtest::FriendlyName(devices[0].Get()), L"Left");
    EXPECT_EQ(dshowtest::FriendlyName(devices[1].Get()), L"Right");
    EXPECT_EQ(devices[0]->IsEqual(devices[1].Get()), S_FALSE);
    // The second enumeration makes new moniker objects, so IsEqual has to compare the device they
    // stand for, not their addresses.
    EXPECT_EQ(devices[0]->IsEqual(dshowtest::Devices(CLSID_VideoInputDeviceCategory)[0].Get()),
              S_OK)
        << "the same device in a later enumeration";

    ComPtr<IPropertyBag> bag;
    ASSERT_EQ(devices[0]->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(bag.Put())), S_OK);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    // The type preset in the variant is the type asked for, and the name "Left" cannot be given as
    // an integer.
    EXPECT_EQ(bag->Read(L"FriendlyName", &value, nullptr), DISP_E_TYPEMISMATCH);
    VariantInit(&value);
    EXPECT_EQ(bag->Read(L"Colour", &value, nullptr), E_INVALIDARG);

    // Each bind makes a filter of its own.
    const ComPtr<IBaseFilter> first = dshowtest::Bind(devices[0].Get());
    const ComPtr<IBaseFilter> second = dshowtest::Bind(devices[0].Get());
    EXPECT_NE(first.Get(), second.Get());
    CLSID clsid{};
    ASSERT_EQ(first->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_SimulatedVideoSource);
}

TEST(DeviceEnumTest, AnEmptyCategoryGivesNoEnumerator)
{
    dshowtest::ScopedSources none("");
    const ComPtr<ICreateDevEnum> devices = Create<ICreateDevEnum>(CLSID_SystemDeviceEnum);
    // Starts as a non-null dummy, so the null check below proves that the call itself cleared the
    // pointer.
    IEnumMoniker* list = reinterpret_cast<IEnumMoniker*>(1);
    EXPECT_EQ(devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &list, 0), S_FALSE);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(devices->CreateClassEnumerator(CLSID_FilterGraph, &list, 0), S_FALSE)
        << "an unknown category has no devices";
}

TEST(DeviceEnumTest, ListsTheInstalledCompressorsAsFilters)
{
    const auto compressors = dshowtest::Devices(CLSID_VideoCompressorCategory);
    ASSERT_EQ(compressors.size(), 1u);
    EXPECT_EQ(dshowtest::FriendlyName(compressors[0].Get()), L"MJPEG Compressor");
    const ComPtr<IBaseFilter> filter = dshowtest::Bind(compressors[0].Get());
    ASSERT_TRUE(filter);
    // OnlyPin returns null when no pin has the direction, so these two lines prove that the
    // compressor has both an input and an output.
    EXPECT_TRUE(dshowtest::OnlyPin(filter.Get(), PINDIR_INPUT));
    EXPECT_TRUE(dshowtest::OnlyPin(filter.Get(), PINDIR_OUTPUT));
}

} // namespace
