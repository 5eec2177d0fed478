// CTunerbox against a recording property-set double: the probe of the vendor sets, the
// property ids and buffers of every accessor, the calls made without interfaces or active set,
// the crossline's combined results, references of copies, and the exported class.
#include "CTunerbox.h"
#include "RecordingPropertySet.h"

#include "testsupport/OutsideTools.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using platform::core::ComPtr;
using platform::core::GuidFromText;
using tunerboxtest::RecordingPropertySet;

// Some sets of the probe table by position.
const GUID kSet1 = GuidFromText("1F8D9130-AB21-48FE-BEAB-519EBAED4B67");
const GUID kSet5 = GuidFromText("1F8D9500-AB21-48FE-BEAB-519EBAED4B67");
const GUID kSet24 = GuidFromText("1F8D9300-AB21-48FE-0100-564741ED4B67");
const GUID kSet30 = GuidFromText("1F8D9301-AB21-48FE-0100-519EBAED4B67");
const GUID kSet48 = GuidFromText("1F8D9600-AB21-48FE-0100-519EBAED4B67");
// Differs from kSet1 only in its last hex digit. The None case lets the camera answer this set
// alone and expects kind 0 after all 48 probes, so a near match must not count.
const GUID kUnknownSet = GuidFromText("1F8D9130-AB21-48FE-BEAB-519EBAED4B68");

// Makes a double that answers only the given property sets. Adopt takes over the reference that
// new created, so the returned pointer holds the only one; the reference counts checked further
// down start from that 1.
ComPtr<RecordingPropertySet> Camera(std::vector<GUID> answered)
{
    auto camera = ComPtr<RecordingPropertySet>::Adopt(new RecordingPropertySet);
    camera->answered = std::move(answered);
    return camera;
}

// One camera and what the probe must make of it. probes is the position in the probe table of the
// first set the camera answers, or 48, the whole table, when it answers none.
struct ProbeCase {
    const char* name;
    std::vector<GUID> answered;
    long kind;
    size_t probes; // Get calls made by the probe
};

class ProbeTest : public testing::TestWithParam<ProbeCase> {};

// The constructor already probes once and CheckDeviceType probes again, so every case sees its
// probe calls twice: FifthAlone makes 5 and then 5 more, 10 in all.
TEST_P(ProbeTest, TheFirstAnsweringSetGivesTheKind)
{
    const ComPtr<RecordingPropertySet> camera = Camera(GetParam().answered);
    CTunerbox tunerbox(camera.Get());
    EXPECT_EQ(tunerbox.CheckDeviceType(), GetParam().kind) << "probing again gives the same";
    // Starts at a value that no case expects, so a GetDevTest that left it untouched would fail.
    // The return value is 0 when a kind was found and 1 when the kind is 0.
    long kind = -1;
    EXPECT_EQ(tunerbox.GetDevTest(kind), GetParam().kind != 0 ? 0 : 1);
    EXPECT_EQ(kind, GetParam().kind);
    // Stops the test here when too few calls were recorded, because the loop below indexes the
    // list without checking.
    ASSERT_GE(camera->calls.size(), GetParam().probes);
    // Looks only at the constructor's probe: each set is tried with a Get of property 7 and two
    // 4-byte buffers. The repeat is checked by its count alone.
    for (size_t i = 0; i < GetParam().probes; ++i) {
        const tunerboxtest::PropertyCall& call = camera->calls[i];
        EXPECT_FALSE(call.set);
        EXPECT_EQ(call.id, 7u);
        EXPECT_EQ(call.instanceBytes, 4u);
        EXPECT_EQ(call.dataBytes, 4u);
        EXPECT_EQ(call.value, 0) << "the instance buffer holds 0";
    }
    // The exact total also shows that GetDevTest answers from the stored kind and makes no call of
    // its own; LastAlone gives 96.
    EXPECT_EQ(camera->calls.size(), 2 * GetParam().probes) << "the second probe";
}

// FirstAndFifth lists kSet5 before kSet1 and still expects kind 1 after one probe: the order of
// the probe table decides, not the order in which the camera lists its sets.
INSTANTIATE_TEST_SUITE_P(Sets, ProbeTest,
                         testing::Values(ProbeCase{"FirstAndFifth", {kSet5, kSet1}, 1, 1},
                                         ProbeCase{"FifthAlone", {kSet5}, 6, 5},
                                         ProbeCase{"TwentyFourthAlone", {kSet24}, 5, 24},
                                         ProbeCase{"ThirtiethAlone", {kSet30}, 10, 30},
                                         ProbeCase{"LastAlone", {kSet48}, 18, 48},
                                         ProbeCase{"None", {kUnknownSet}, 0, 48}),
                         [](const auto& test) { return std::string(test.param.name); });

// Uses the 24th set because a box that had fixed on the first set of the table would still pass
// with kSet1.
TEST(TunerboxTest, TheProbedSetIsUsedByEveryProperty)
{
    const ComPtr<RecordingPropertySet> camera = Camera({kSet24});
    CTunerbox tunerbox(camera.Get());
    // Drops the 24 calls of the constructor's probe, so that index 0 below is the call made by
    // SetExposure.
    camera->calls.clear();
    EXPECT_EQ(tunerbox.SetExposure(1234), 0);
    ASSERT_EQ(camera->calls.size(), 1u);
    EXPECT_EQ(camera->calls[0].propertySet, kSet24);
}

// One accessor pair with its property id.
struct Accessor {
    const char* name;
    DWORD id;
    // The calls are held as std::function so that one test body can run over methods with
    // different names; each takes the box as its first argument.
    std::function<long(CTunerbox&, long&)> get;
    std::function<long(CTunerbox&, long)> set;
    bool getterPresets; // the getter sets out to -1 first
};

// The name is both turned into the label and pasted onto Get and Set: ACCESSOR(AE, 0, true) gives
// "AE", t.GetAE(out) and t.SetAE(value). A pair that lacks either method therefore fails to
// compile.
#define ACCESSOR(Name, id, presets)                                                                   \
    Accessor                                                                                          \
    {                                                                                                 \
#Name, id,                                                                                    \
            [](CTunerbox & t,                                                                         \
               long&                                                                                  \
                   out) { return t.Get##Name(out); },                                                 \
                                                   [](CTunerbox & t,                                  \
                                                      long                                            \
                                                          value) { return t.Set##Name(value); },      \
                                                                                              presets \
    }

// The ids are not contiguous, and the gains run R, B, G as 8, 9, 10. Ids 4, 14 and 15 belong to
// the crossline, 18 to the serial number and 31 to the light table; these have tests of their own
// below.
const Accessor kAccessors[] = {
    ACCESSOR(AE, 0, true),          ACCESSOR(AWB, 1, true),       ACCESSOR(BW, 2, true),
    ACCESSOR(LightAVG, 3, true),    ACCESSOR(AEHML, 5, true),     ACCESSOR(MODEL, 6, true),
    ACCESSOR(Exposure, 7, true),    ACCESSOR(Gain_R, 8, true),    ACCESSOR(Gain_B, 9, true),
    ACCESSOR(Gain_G, 10, true),     ACCESSOR(Contrast, 11, true), ACCESSOR(Offset_H, 12, true),
    ACCESSOR(Offset_V, 13, true),   ACCESSOR(CrossMid, 16, true), ACCESSOR(VideoZoom, 22, false),
    ACCESSOR(ClearView, 23, false), ACCESSOR(Gamma, 29, true),    ACCESSOR(FinBadPNT, 30, false),
};

class AccessorTest : public testing::TestWithParam<Accessor> {};

// The setter runs first so that the double has 321 stored for the getter to return. Each accessor
// must make exactly one call, which is why the list grows from 1 to 2.
TEST_P(AccessorTest, GetsAndSetsItsPropertyOfTheActiveSet)
{
    const ComPtr<RecordingPropertySet> camera = Camera({kSet1});
    CTunerbox tunerbox(camera.Get());
    camera->calls.clear();
    EXPECT_EQ(GetParam().set(tunerbox, 321), 0);
    ASSERT_EQ(camera->calls.size(), 1u);
    EXPECT_TRUE(camera->calls[0].set);
    EXPECT_EQ(camera->calls[0].id, GetParam().id);
    EXPECT_EQ(camera->calls[0].value, 321);
    EXPECT_EQ(camera->calls[0].instanceBytes, 4u);
    EXPECT_EQ(camera->calls[0].dataBytes, 4u);
    // 5 is neither the preset -1 nor the stored 321, so the checks can tell an untouched value, a
    // preset one and one that was read.
    long out = 5;
    EXPECT_EQ(GetParam().get(tunerbox, out), 0);
    EXPECT_EQ(out, 321);
    ASSERT_EQ(camera->calls.size(), 2u);
    EXPECT_EQ(camera->calls[1].value, GetParam().getterPresets ? -1 : 5)
        << "the instance buffer is the out value";

    // From here the double fails this id. The getter must then leave what it had before the call:
    // -1 where it presets, otherwise the caller's 5.
    camera->failing[GetParam().id] = E_PROP_ID_UNSUPPORTED;
    out = 5;
    EXPECT_EQ(GetParam().get(tunerbox, out), E_PROP_ID_UNSUPPORTED) << "errors pass unchanged";
    EXPECT_EQ(out, GetParam().getterPresets ? -1 : 5);
    EXPECT_EQ(GetParam().set(tunerbox, 1), E_PROP_ID_UNSUPPORTED);
}

// Covers a box made with no filter at all and one made from a PlainFilter. Both must find no
// device and answer 1 from every accessor.
TEST_P(AccessorTest, WithoutInterfacesNothingIsCalled)
{
    for (const bool withPlainFilter : {false, true}) {
        auto plain = ComPtr<tunerboxtest::PlainFilter>::Adopt(new tunerboxtest::PlainFilter);
        CTunerbox tunerbox = withPlainFilter ? CTunerbox(plain.Get()) : CTunerbox();
        EXPECT_EQ(tunerbox.CheckDeviceType(), TBX_DEVICE_NONE);
        long out = 5;
        EXPECT_EQ(GetParam().get(tunerbox, out), 1);
        // The preset comes before the check for an interface, so a presetting getter changes the
        // caller's value to -1 even though it returns 1.
        EXPECT_EQ(out, GetParam().getterPresets ? -1 : 5);
        EXPECT_EQ(GetParam().set(tunerbox, 1), 1);
    }
}

// Here the camera's interfaces are still held and only the active set is taken away; the accessors
// must give the same 1 as a box without interfaces.
TEST_P(AccessorTest, AfterSetGuidNullNothingIsCalled)
{
    const ComPtr<RecordingPropertySet> camera = Camera({kSet1});
    CTunerbox tunerbox(camera.Get());
    tunerbox.SetGUID(GUID_NULL);
    // Cleared after SetGUID, so the empty list at the end speaks for the two accessors alone.
    camera->calls.clear();
    long out = 5;
    EXPECT_EQ(GetParam().get(tunerbox, out), 1);
    EXPECT_EQ(GetParam().set(tunerbox, 1), 1);
    EXPECT_TRUE(camera->calls.empty());
}

// The label becomes the last part of the test name, as in
// Properties/AccessorTest.AfterSetGuidNullNothingIsCalled/Gain_R, so labels must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Properties, AccessorTest, testing::ValuesIn(kAccessors),
                         [](const auto& test) { return std::string(test.param.name); });

// Property 4 is the switch, 15 takes the second argument and 14 the third. They are written in the
// order 4, 15, 14, which matters because EnableCrossLine returns the result of the last write.
TEST(TunerboxTest, TheCrosslineUsesThreePropertiesAndKeepsTheirResults)
{
    const ComPtr<RecordingPropertySet> camera = Camera({kSet1});
    CTunerbox tunerbox(camera.Get());
    camera->calls.clear();
    EXPECT_EQ(tunerbox.EnableCrossLine(1, 640, 480), 0);
    ASSERT_EQ(camera->calls.size(), 3u);
    EXPECT_EQ(camera->calls[0].id, 4u);
    EXPECT_EQ(camera->calls[1].id, 15u);
    EXPECT_EQ(camera->calls[1].value, 640);
    EXPECT_EQ(camera->calls[2].id, 14u);
    EXPECT_EQ(camera->calls[2].value, 480);

    camera->failing[4] = E_FAIL;
    long enabled = 0;
    long first = 0;
    long second = 0;
    EXPECT_EQ(tunerbox.GetCrosslineStatus(enabled, first, second), 0)
        << "property 4 failing does not count";
    EXPECT_EQ(enabled, -1);
    EXPECT_EQ(first, 640);
    EXPECT_EQ(second, 480);
    // Property 4 is still failing as well, but only the error of 15 is reported. The getter goes
    // on after a failure: first falls back to 0 while second is still read as 480.
    camera->failing[15] = E_PROP_ID_UNSUPPORTED;
    EXPECT_EQ(tunerbox.GetCrosslineStatus(enabled, first, second),
              static_cast<long>(E_PROP_ID_UNSUPPORTED));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 480);
    // Now 4 and 15 succeed and 14 alone fails.
    camera->failing.clear();
    camera->failing[14] = E_PROP_SET_UNSUPPORTED;
    EXPECT_EQ(tunerbox.EnableCrossLine(0, 0, 0), static_cast<long>(E_PROP_SET_UNSUPPORTED))
        << "the result of the last";

    CTunerbox none;
    // 9 is none of the expected results, so the checks prove that the presets are written even
    // without interfaces: -1 for the switch, 0 for both positions.
    enabled = first = second = 9;
    EXPECT_EQ(none.GetCrosslineStatus(enabled, first, second), 1);
    EXPECT_EQ(enabled, -1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(none.EnableCrossLine(1, 2, 3), 1);
}

// Marks the first and last of the 64 bytes; finding 'Z' at index 63 after the read shows that the
// transfer was not cut short.
TEST(TunerboxTest, TheSerialNumberTakesSixtyFourBytes)
{
    const ComPtr<RecordingPropertySet> camera = Camera({kSet1});
    CTunerbox tunerbox(camera.Get());
    BYTE serial[64] = {};
    serial[0] = 'A';
    serial[63] = 'Z';
    camera->calls.clear();
    EXPECT_EQ(tunerbox.SetSerialNum(serial), 0);
    EXPECT_EQ(camera->calls[0].id, 18u);
    EXPECT_EQ(camera->calls[0].dataBytes, 64u);
    BYTE back[64] = {};
    EXPECT_EQ(tunerbox.GetSerialNum(back), 0);
    EXPECT_EQ(back[63], 'Z');
    camera->calls.clear();
    EXPECT_EQ(tunerbox.SetLightAVGTable(2), 0);
    EXPECT_EQ(camera->calls[0].id, 31u);
}

// The box has an interface and an active set here, so the 1 comes from the methods themselves. The
// getters still preset the value to -1.
TEST(TunerboxTest, MethodsWithoutAPropertyTouchNothing)
{
    const ComPtr<RecordingPropertySet> camera = Camera({kSet1});
    CTunerbox tunerbox(camera.Get());
    camera->calls.clear();
    const std::function<long(CTunerbox&, long&)> getters[] = {
        [](CTunerbox& t, long& out) { return t.GetOffset_R(out); },
        [](CTunerbox& t, long& out) { return t.GetOffset_G(out); },
        [](CTunerbox& t, long& out) { return t.GetOffset_B(out); },
        [](CTunerbox& t, long& out) { return t.GetRawData(out); },
        [](CTunerbox& t, long& out) { return t.GetRotate(out); },
    };
    for (const auto& get : getters) {
        long out = 5;
        EXPECT_EQ(get(tunerbox, out), 1);
        EXPECT_EQ(out, -1);
    }
    EXPECT_EQ(tunerbox.SetOffset_R(1), 1);
    EXPECT_EQ(tunerbox.SetOffset_G(1), 1);
    EXPECT_EQ(tunerbox.SetOffset_B(1), 1);
    EXPECT_EQ(tunerbox.SetRawData(1), 1);
    EXPECT_EQ(tunerbox.SetRotate(1), 1);
    EXPECT_TRUE(camera->calls.empty());
}

// Each box with interfaces adds 2 references to the camera: 1 at rest, then 3, 5 and 7 with one,
// two and three boxes.
TEST(TunerboxTest, CopiesHoldReferencesOfTheirOwn)
{
    const ComPtr<RecordingPropertySet> camera = Camera({kSet1});
    const ComPtr<RecordingPropertySet> other = Camera({kSet5});
    {
        CTunerbox first(camera.Get());
        EXPECT_EQ(camera->References(), 3u) << "the filter's IUnknown and its property set";
        CTunerbox second(first);
        EXPECT_EQ(camera->References(), 5u);
        CTunerbox third(other.Get());
        third = first;
        EXPECT_EQ(camera->References(), 7u);
        EXPECT_EQ(other->References(), 1u) << "the old interfaces were released";
        // An assignment that released its own interfaces before taking the new ones could drop
        // references it still needs; the count must stay at 7.
        third = third;
        EXPECT_EQ(camera->References(), 7u) << "assigning itself changes nothing";
        long kind = 0;
        EXPECT_EQ(third.GetDevTest(kind), 0);
        EXPECT_EQ(kind, 1) << "the copy has the kind and set of the original";
        camera->calls.clear();
        EXPECT_EQ(third.SetBW(1), 0);
        EXPECT_EQ(camera->calls.at(0).propertySet, kSet1);
        // Assigning an empty box gives up the 2 references of second, from 7 to 5. The end of the
        // block then destroys first and third, which returns the camera to 1.
        CTunerbox empty;
        second = empty;
        EXPECT_EQ(camera->References(), 5u);
    }
    EXPECT_EQ(camera->References(), 1u);
}

TEST(TunerboxExportTest, TheLibraryExportsTheClassMethods)
{
    // nm lists the defined dynamic symbols with demangled names, so the strings below use the
    // underlying types: _GUID for GUID and unsigned char* for BYTE*.
    const testsupport::ToolResult listed =
        testsupport::RunTool("nm -DC --defined-only " + testsupport::Quoted(TUNERBOX_LIBRARY));
    if (listed.status != 0)
        GTEST_SKIP() << "nm could not list " << TUNERBOX_LIBRARY << ": the export check is skipped";
    // A selection of the methods, each sought as a substring of the listing. EXPECT lets the loop
    // go on, so one run reports every missing name.
    for (const char* method : {"CTunerbox::CTunerbox()",
                               "CTunerbox::CTunerbox(IBaseFilter*)",
                               "CTunerbox::~CTunerbox()",
                               "CTunerbox::operator=(CTunerbox const&)",
                               "CTunerbox::CheckDeviceType()",
                               "CTunerbox::SetGUID(_GUID)",
                               "CTunerbox::GetDevTest(long&)",
                               "CTunerbox::GetExposure(long&)",
                               "CTunerbox::SetExposure(long)",
                               "CTunerbox::GetGain_R(long&)",
                               "CTunerbox::GetGain_G(long&)",
                               "CTunerbox::GetGain_B(long&)",
                               "CTunerbox::GetCrosslineStatus(long&, long&, long&)",
                               "CTunerbox::EnableCrossLine(long, long, long)",
                               "CTunerbox::SetAE(long)",
                               "CTunerbox::SetAWB(long)",
                               "CTunerbox::GetBW(long&)",
                               "CTunerbox::SetBW(long)",
                               "CTunerbox::GetLightAVG(long&)",
                               "CTunerbox::SetLightAVG(long)",
                               "CTunerbox::GetClearView(long&)",
                               "CTunerbox::SetClearView(long)",
                               "CTunerbox::GetVideoZoom(long&)",
                               "CTunerbox::SetVideoZoom(long)",
                               "CTunerbox::SetFinBadPNT(long)",
                               "CTunerbox::GetSerialNum(unsigned char*)",
                               "CTunerbox::SetLightAVGTable(long)",
                               "CTunerbox::SetRotate(long)"})
        EXPECT_NE(listed.output.find(method), std::string::npos) << method;
}

} // namespace
