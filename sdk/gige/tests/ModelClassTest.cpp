// The camera model classes without a network: the start-up values of every class, which class
// discovery makes of a model name, the device-version classes of a version text and the
// buffers of the wide-pixel models.
#include "CDefaultCamera.h"
#include "CameraFactory.h"
#include "CcdModels.h"
#include "Cmos200Models.h"
#include "CmosModels.h"
#include "GenericModels.h"
#include "NetlynxLibrary.h"

#include "gigenet/GvcpCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <typeinfo>

namespace netlynx::testing {
namespace {

using Record = std::array<BYTE, kDiscoveryRecordSize>;

// Builds a zero-filled discovery record with just the two texts that the tests vary. Longer texts
// are cut to the field size; a text that fills its field has no terminating zero, so readers must
// respect the field's length.
Record MakeRecord(const std::string& model, const std::string& version)
{
    Record record{};
    std::memcpy(record.data() + gigenet::DISCOVERY_MODEL_OFFSET, model.data(),
                std::min<size_t>(model.size(), gigenet::DISCOVERY_STRING_SIZE));
    std::memcpy(record.data() + gigenet::DISCOVERY_VERSION_OFFSET, version.data(),
                std::min<size_t>(version.size(), gigenet::DISCOVERY_STRING_SIZE));
    return record;
}

// What a model's constructor left in the camera object.
struct StartupValues {
    // The order of these members matters: Probe::Values and the expected rows both fill the struct
    // by position, so a new member has to go into the same place in all of them.
    DWORD typeId;
    int kind;
    int mode;
    int width;
    int height;
    int marginH;
    int marginV;
    double clock;
    int demosaicPhase;
    int statisticsPhase;
    int outputBits;
    // Bytes per frame read: width x height x bytes per sample, plus kMargin.
    DWORD readSize;
    int smoothing;
    // Filled from m_flipInConversion.
    int flipInSensor;
    int sampleBits;
    int red;
    int global;
};

// The one list of members that equality looks at; a member left out here would never be compared.
// The tuple holds references, so it must not outlive the struct it came from.
auto Fields(const StartupValues& v)
{
    return std::tie(v.typeId, v.kind, v.mode, v.width, v.height, v.marginH, v.marginV, v.clock,
                    v.demosaicPhase, v.statisticsPhase, v.outputBits, v.readSize, v.smoothing,
                    v.flipInSensor, v.sampleBits, v.red, v.global);
}

// EXPECT_EQ needs this operator. The clock is compared exactly, which works because the expected
// clocks are whole numbers that a double holds without rounding.
bool operator==(const StartupValues& a, const StartupValues& b)
{
    return Fields(a) == Fields(b);
}

// Lets a failed EXPECT_EQ print readable values. Only the type id is in hexadecimal; the stream is
// set back to decimal right after it, or every later number would be printed in hexadecimal too.
std::ostream& operator<<(std::ostream& out, const StartupValues& v)
{
    return out << std::hex << "type 0x" << v.typeId << std::dec << " kind " << v.kind << " mode "
               << v.mode << " " << v.width << "x" << v.height << " margins " << v.marginH << ","
               << v.marginV << " clock " << v.clock << " phases " << v.demosaicPhase << ","
               << v.statisticsPhase << " bits " << v.outputBits << " read " << v.readSize
               << " smoothing " << v.smoothing << " sensor flip " << v.flipInSensor
               << " sample bits " << v.sampleBits << " gains " << v.red << "/" << v.global;
}

// Reads the protected start-up values of any model class.
template <class Model>
class Probe : public Model {
public:
    using Model::Model;
    // The members are protected, so they are reached from a derived class. The base depends on the
    // template parameter, hence the this-> on every name.
    StartupValues Values()
    {
        return {this->m_typeId,
                this->m_sensorKind,
                this->m_colorMode,
                this->m_maxWidth,
                this->m_maxHeight,
                this->m_horizontalMargin,
                this->m_verticalMargin,
                this->m_pixelClock,
                this->m_algorithm.DemosaicPhase(),
                this->m_algorithm.StatisticsPhase(),
                this->m_outputBits,
                this->m_frameReadSize,
                this->m_monoSmoothing,
                this->m_flipInConversion,
                this->m_algorithm.SampleBitDepth(),
                this->m_redGain,
                this->m_globalGain};
    }
};

template <class Model>
StartupValues ValuesOf()
{
    const Record record = MakeRecord("any", "V4.5.2.5");
    Probe<Model> camera(nullptr, record);
    return camera.Values();
}

// Camera objects made here take camera indices; the next test's discovery starts at 0 again.
class ModelClasses : public ::testing::Test {
protected:
    // Runs after every test of the fixture, including one that ended at a failed assertion.
    void TearDown() override { ResetCameraCounter(); }
};

// Holds a pointer to a ValuesOf instance, so that one loop can go through classes of different
// types. The camera is built when the pointer is called, not when the table is.
struct ClassCase {
    const char* name;
    StartupValues (*values)();
    StartupValues expected;
};

constexpr DWORD kMargin = 16384;
// The first operand is cast so that the product is computed as a DWORD. Read(752, 480, 1) is
// 360960 + 16384 = 377344.
constexpr DWORD Read(int w, int h, int bytes)
{
    return static_cast<DWORD>(w) * h * bytes + kMargin;
}

// Guards the constructor values of each model, which are easy to disturb through a shared base
// class. Each row is positional, in the order given above the table.
TEST_F(ModelClasses, EveryClassStartsWithItsOwnValues)
{
    // type, kind, mode, size, margins, clock, phases, bits, read size, smoothing, sensor flip,
    // sample bits, red and global gain
    const ClassCase cases[] = {
        {"CDefaultCamera",
         &ValuesOf<CDefaultCamera>,
         {0, 0, 3, 4096, 4096, 0, 0, 24, 3, 3, 8, Read(4096, 4096, 1), 0, 0, 8, 8, 32}},
        {"CQMGigECamera",
         &ValuesOf<CQMGigECamera>,
         {0x10003601, 1, 1, 752, 480, 2, 4, 24, 3, 3, 24, Read(752, 480, 1), 2, 1, 8, 8, 32}},
        {"CQMGige_CMOS36C",
         &ValuesOf<CQMGige_CMOS36C>,
         {0x10003600, 0, 0, 752, 480, 2, 4, 24, 2, 2, 24, Read(752, 480, 1), 2, 1, 8, 8, 32}},
        {"CQMGige_CCD140C",
         &ValuesOf<CQMGige_CCD140C>,
         {0x00014000, 0, 0, 1360, 1024, 0, 4, 24, 4, 4, 24, Read(1360, 1024, 1), 0, 0, 8, 8, 32}},
        {"CQMGige_CCD140M",
         &ValuesOf<CQMGige_CCD140M>,
         {0x00014001, 1, 1, 1360, 1024, 0, 4, 24, 4, 4, 24, Read(1360, 1024, 1), 0, 0, 8, 8, 32}},
        {"CQMGige_V_CCD100HM",
         &ValuesOf<CQMGige_V_CCD100HM>,
         {0x000100B1, 1, 1, 1024, 1024, 0, 4, 24, 4, 4, 24, Read(1024, 1024, 1), 0, 0, 8, 8, 32}},
        {"CQMGige_CCD100DM",
         &ValuesOf<CQMGige_CCD100DM>,
         {0x020100B1, 1, 1, 1024, 1024, 0, 4, 24, 4, 4, 24, Read(1024, 1024, 1), 0, 0, 8, 8, 32}},
        {"CQMGige_CCD140HC",
         &ValuesOf<CQMGige_CCD140HC>,
         {0x000140B0, 3, 0, 1360, 1024, 0, 4, 24, 4, 4, 24, Read(1360, 1024, 2), 0, 0, 12, 8, 32}},
        {"CQMGige_CCD140HM",
         &ValuesOf<CQMGige_CCD140HM>,
         {0x000140B1, 2, 1, 1360, 1024, 0, 4, 24, 4, 4, 24, Read(1360, 1024, 2), 0, 0, 12, 8, 32}},
        {"CQMGige_CCD400HC",
         &ValuesOf<CQMGige_CCD400HC>,
         {0x000400B0, 0, 0, 2336, 1752, 0, 4, 24, 4, 4, 24, Read(2336, 1752, 1), 0, 0, 8, 8, 32}},
        {"CQMGige_CCD200C",
         &ValuesOf<CQMGige_CCD200C>,
         {0x00020000, 0, 0, 1628, 1236, 0, 4, 24, 3, 3, 24, Read(1628, 1236, 1), 0, 0, 8, 8, 32}},
        {"CQMGige_CCD200CII",
         &ValuesOf<CQMGige_CCD200CII>,
         {0x00020002, 0, 0, 1628, 1236, 0, 4, 24, 3, 3, 24, Read(1628, 1236, 1), 0, 0, 8, 8, 32}},
        {"CQMGige_CCD500C",
         &ValuesOf<CQMGige_CCD500C>,
         {0x00050000, 0, 0, 2448, 2050, 0, 4, 24, 3, 3, 24, Read(2448, 2050, 1), 0, 0, 8, 8, 32}},
        {"CQMGigE_CMOS300",
         &ValuesOf<CQMGigE_CMOS300>,
         {0x10030000, 0, 0, 2048, 1536, 32, 20, 24, 4, 4, 24, Read(2048, 1536, 1), 1, 0, 8, 8, 32}},
        {"CQMGigE_CMOS500C",
         &ValuesOf<CQMGigE_CMOS500C>,
         {0x10050000, 0, 0, 2592, 1944, 16, 54, 24, 4, 4, 24, Read(2592, 1944, 1), 1, 0, 8, 8, 32}},
        {"CQMGigE_CMOS120C",
         &ValuesOf<CQMGigE_CMOS120C>,
         {0x10013000, 0, 0, 1280, 960, 16, 54, 24, 4, 4, 24, Read(1280, 960, 1), 1, 0, 8, 8, 32}},
        {"CQMGigE_CMOS500M",
         &ValuesOf<CQMGigE_CMOS500M>,
         {0x10050001, 1, 1, 2592, 1944, 16, 54, 24, 4, 4, 24, Read(2592, 1944, 1), 1, 0, 8, 8, 32}},
        {"CQMGigE_CMOS1400",
         &ValuesOf<CQMGigE_CMOS1400>,
         {0x100E0000, 0, 0, 4608, 3288, 32, 32, 112, 4, 4, 24, Read(4608, 3288, 1), 1, 0, 8, 13,
          13}},
        {"CQMGigE_CMOS1000",
         &ValuesOf<CQMGigE_CMOS1000>,
         {0x100A0000, 0, 0, 3856, 2764, 16, 8, 110, 4, 4, 24, Read(3856, 2764, 1), 1, 0, 8, 13,
          13}},
        {"CQMGigE_CMOS1000M",
         &ValuesOf<CQMGigE_CMOS1000M>,
         {0x100A0001, 1, 1, 3856, 2764, 16, 8, 110, 4, 4, 24, Read(3856, 2764, 1), 1, 0, 8, 13,
          13}},
        {"CQMGigE_CMOS120CG",
         &ValuesOf<CQMGigE_CMOS120CG>,
         {0x100120B2, 0, 0, 1280, 960, 4, 6, 48, 4, 4, 24, Read(1280, 960, 1), 1, 0, 8, 60, 32}},
        {"CQMGigE_CMOS120MG",
         &ValuesOf<CQMGigE_CMOS120MG>,
         {0x100120B3, 1, 1, 1280, 960, 4, 6, 48, 4, 4, 24, Read(1280, 960, 1), 1, 0, 8, 60, 32}},
        {"CQMGigE_CMOS130M",
         &ValuesOf<CQMGigE_CMOS130M>,
         {0x10013001, 2, 1, 1280, 1024, 20, 12, 24, 4, 4, 24, Read(1280, 1024, 2), 1, 0, 10, 8,
          32}},
        {"CQMGigE_CMOS200CG",
         &ValuesOf<CQMGigE_CMOS200CG>,
         {0x100200B2, 0, 0, 1600, 1200, 6, 6, 114, 1, 1, 24, Read(1600, 1200, 2), 1, 0, 10, 128,
          0}},
        {"CQMGigE_CMOS200MG",
         &ValuesOf<CQMGigE_CMOS200MG>,
         {0x100200B3, 1, 1, 1600, 1200, 0, 0, 114, 1, 1, 24, Read(1600, 1200, 2), 1, 0, 10, 128,
          0}},
        {"CQMGigE_CMOS130MG",
         &ValuesOf<CQMGigE_CMOS130MG>,
         {0x100130B3, 1, 1, 1280, 1024, 0, 0, 114, 1, 1, 24, Read(1280, 1024, 2), 1, 0, 10, 128,
          0}},
        {"CQMGigE_CMOS130CG",
         &ValuesOf<CQMGigE_CMOS130CG>,
         {0x100130B2, 0, 0, 1280, 1024, 0, 0, 114, 1, 1, 24, Read(1280, 1024, 2), 1, 0, 10, 128,
          0}},
        {"CQMGigE_CMOS130MG_NI",
         &ValuesOf<CQMGigE_CMOS130MG_NI>,
         {0x100130C3, 1, 1, 1280, 1024, 0, 0, 114, 1, 1, 24, Read(1280, 1024, 2), 1, 0, 10, 128,
          0}},
    };
    // Makes a dropped or added row a compile error until the count is changed on purpose.
    static_assert(std::size(cases) == 28);
    for (const ClassCase& c : cases) {
        // The class name is added to the message because a row's values alone do not say which
        // class failed.
        EXPECT_EQ(c.values(), c.expected) << c.name;
    }
}

// The type is kept as a reference since type_info cannot be copied; the objects that typeid refers
// to live until the program ends.
struct DiscoveryCase {
    const char* model;
    DWORD typeId;
    const std::type_info& type;
};

// Several names begin with another one, such as QM-CCD200CII with QM-CCD200C and QM-CMOS130MG_NI
// with QM-CMOS130MG, so a match on the shorter text must not win. The lower-case qm-cmos1000 shows
// that case is ignored, and SimCam that an unknown name gives type 0 and CDefaultCamera.
TEST_F(ModelClasses, DiscoveryMakesTheClassOfEachModelName)
{
    const DiscoveryCase cases[] = {
        {"QM-CCD100HM", 0x000100B1, typeid(CQMGige_V_CCD100HM)},
        {"QM-CCD100DM", 0x020100B1, typeid(CQMGige_CCD100DM)},
        {"QM-CCD140HC", 0x000140B0, typeid(CQMGige_CCD140HC)},
        {"QM-CCD140HM", 0x000140B1, typeid(CQMGige_CCD140HM)},
        {"QM-CCD140C", 0x00014000, typeid(CQMGige_CCD140C)},
        {"QM-CCD140M", 0x00014001, typeid(CQMGige_CCD140M)},
        {"QM-CCD200CII", 0x00020002, typeid(CQMGige_CCD200CII)},
        {"QM-CCD200C", 0x00020000, typeid(CQMGige_CCD200C)},
        {"QM-CCD400HC", 0x000400B0, typeid(CQMGige_CCD400HC)},
        {"QM-CCD500C", 0x00050000, typeid(CQMGige_CCD500C)},
        {"QM-CMOS36C", 0x10003600, typeid(CQMGige_CMOS36C)},
        {"QM-CMOS36M", 0x10003601, typeid(CQMGigECamera)},
        {"QM-CMOS120CG", 0x100120B2, typeid(CQMGigE_CMOS120CG)},
        {"QM-CMOS120MG", 0x100120B3, typeid(CQMGigE_CMOS120MG)},
        {"QM-CMOS120C", 0x10013000, typeid(CQMGigE_CMOS120C)},
        {"QM-CMOS130MG_NI", 0x100130C3, typeid(CQMGigE_CMOS130MG_NI)},
        {"QM-CMOS130MG", 0x100130B3, typeid(CQMGigE_CMOS130MG)},
        {"QM-CMOS130CG", 0x100130B2, typeid(CQMGigE_CMOS130CG)},
        {"QM-CMOS130M", 0x10013001, typeid(CQMGigE_CMOS130M)},
        {"QM-CMOS200CG", 0x100200B2, typeid(CQMGigE_CMOS200CG)},
        {"QM-CMOS200MG", 0x100200B3, typeid(CQMGigE_CMOS200MG)},
        {"QM-CMOS300", 0x10030000, typeid(CQMGigE_CMOS300)},
        {"QM-CMOS500C", 0x10050000, typeid(CQMGigE_CMOS500C)},
        {"QM-CMOS500M", 0x10050001, typeid(CQMGigE_CMOS500M)},
        {"QM-CMOS1000M", 0x100A0001, typeid(CQMGigE_CMOS1000M)},
        {"qm-cmos1000", 0x100A0000, typeid(CQMGigE_CMOS1000)},
        {"QM-CMOS1400", 0x100E0000, typeid(CQMGigE_CMOS1400)},
        {"SimCam", 0, typeid(CDefaultCamera)},
    };
    for (const DiscoveryCase& c : cases) {
        const Record record = MakeRecord(c.model, "V1.0.0.0");
        const DWORD typeId = MatchModelName(record);
        EXPECT_EQ(typeId, c.typeId) << c.model;
        // The unique_ptr owns the camera and deletes it through the base pointer at the end of
        // each round.
        std::unique_ptr<IGigECamera> camera(CreateCamera(typeId, nullptr, record));
        ASSERT_NE(camera, nullptr);
        // With a dereferenced base pointer, typeid gives the class of the actual object. The match
        // is exact, so a parent or a subclass of the expected model fails.
        EXPECT_EQ(typeid(*camera), c.type) << c.model;
        // Starts at a value that no row expects. The unknown model must therefore have 0 written
        // here even though the call answers kNoTypeId.
        int type = -1;
        EXPECT_EQ(camera->GetCameraType(&type), c.typeId == 0 ? kNoTypeId : kOk) << c.model;
        EXPECT_EQ(static_cast<DWORD>(type), c.typeId) << c.model;
    }
}

// One version text and the class that each model family derives from it. The CMOS root and its
// subclasses have separate columns because they differ once the last digit is not 0.
struct VersionCase {
    const char* version;
    int ccdClass;
    int cmosRootClass;
    int cmosSubclassClass;
    bool widePixels;
};

TEST_F(ModelClasses, DeviceVersionDigitsGiveTheClassAndTheWidePixels)
{
    const VersionCase cases[] = {
        {"V3.4.1.0", 0, 0, 0, false}, {"V4.5.1.0", 1, 1, 1, false}, {"V4.5.2.0", 2, 2, 2, false},
        {"V4.5.2.1", 2, 3, 2, false}, {"V4.4.2.1", 0, 0, 0, false}, {"V4.5.2.5", 2, 3, 2, true},
        {"V3.5.2.5", 0, 0, 0, false}, {"V4.5.2.4", 2, 3, 2, false}, {"", 0, 0, 0, false},
    };
    for (const VersionCase& c : cases) {
        const Record record = MakeRecord("x", c.version);
        // Each camera is a temporary that lives for a single check, so no state passes from one
        // version to the next.
        EXPECT_EQ(CQMGige_CCD140C(nullptr, record).IsNewVersionDevice(), c.ccdClass) << c.version;
        EXPECT_EQ(CQMGigE_CMOS300(nullptr, record).IsNewVersionDevice(), c.cmosRootClass)
            << c.version;
        EXPECT_EQ(CQMGigE_CMOS500C(nullptr, record).IsNewVersionDevice(), c.cmosSubclassClass)
            << c.version;
        EXPECT_EQ(CQMGigE_CMOS200CG(nullptr, record).IsNewVersionDevice(), c.cmosSubclassClass)
            << c.version;
        // The default camera stays in class 0 whatever the version text says.
        EXPECT_EQ(CDefaultCamera(nullptr, record).IsNewVersionDevice(), 0) << c.version;
        EXPECT_EQ(CQMGigE_CMOS130M(nullptr, record).WidePixels(), c.widePixels) << c.version;
    }
}

// The display copy is half the raw buffer, margin included, and is absent when a sample takes one
// byte.
TEST_F(ModelClasses, WideModelsSizeTheirRawBuffersForTwoBytesAndAHalfSizeDisplayCopy)
{
    CQMGige_CCD140HC ccd(nullptr, MakeRecord("x", "V4.5.2.0"));
    ASSERT_EQ(ccd.AllocBuffers(), kOk);
    // 1360 x 1024 x 2 = 2785280, plus the margin of 16384. Half of the sum is the 1400832 expected
    // for the display copy.
    EXPECT_EQ(ccd.RawFrameBufferBytes(), 2801664u);
    EXPECT_EQ(ccd.DisplayCopySize(), 1400832u);

    CQMGigE_CMOS130M narrow(nullptr, MakeRecord("x", "V4.5.2.4"));
    ASSERT_EQ(narrow.AllocBuffers(), kOk);
    EXPECT_EQ(narrow.RawFrameBufferBytes(), 1327104u);
    EXPECT_EQ(narrow.DisplayCopySize(), 0u);

    CQMGigE_CMOS130M wide(nullptr, MakeRecord("x", "V4.5.2.5"));
    ASSERT_EQ(wide.AllocBuffers(), kOk);
    EXPECT_EQ(wide.RawFrameBufferBytes(), 2u * 1280 * 1024 + kMargin);
    EXPECT_EQ(wide.DisplayCopySize(), (2u * 1280 * 1024 + kMargin) / 2);

    CQMGigE_CMOS200CG cmos(nullptr, MakeRecord("x", "V4.5.2.0"));
    ASSERT_EQ(cmos.AllocBuffers(), kOk);
    EXPECT_EQ(cmos.RawFrameBufferBytes(), 2u * 1600 * 1200 + kMargin);
    EXPECT_EQ(cmos.DisplayCopySize(), (2u * 1600 * 1200 + kMargin) / 2);
}

// Opens the protected FirmwareWriteClass to the test, in the way Probe does for the start-up
// values.
template <class Model>
class FirmwareProbe : public Model {
public:
    using Model::Model;
    int WriteClass() const { return this->FirmwareWriteClass(); }
};

// The variant still reports device class 2 for this version; only the class used for writing
// firmware is forced to 0, where its parent follows the version and gives 2.
TEST_F(ModelClasses, TheNiVariantLacksTheSensorExtrasAndWritesFirmwareAsTheFirstClass)
{
    const Record record = MakeRecord("x", "V4.5.2.0");
    FirmwareProbe<CQMGigE_CMOS130MG_NI> ni(nullptr, record);
    FirmwareProbe<CQMGigE_CMOS130MG> parent(nullptr, record);
    EXPECT_EQ(ni.IsNewVersionDevice(), 2);
    EXPECT_EQ(ni.WriteClass(), 0);
    EXPECT_EQ(parent.WriteClass(), 2);
    // Plain 17 (even without an adapter) where the parent asks for the adapter first.
    EXPECT_EQ(ni.SetHDR(1), kNotSupported);
    // The parent supports the call, so it gets as far as the missing adapter. The different codes
    // tell an unsupported feature from an unreachable camera.
    EXPECT_EQ(parent.SetHDR(1), kNoAdapter);
    EXPECT_EQ(ni.SetAutoTriggerTime(1), kNotSupported);
    EXPECT_EQ(ni.WriteValidBits(0), kNotSupported);
    EXPECT_EQ(ni.WritePixelFormat(1), kNotSupported);
    // The parent refuses format 0 with the same code, before any question of an adapter comes up.
    EXPECT_EQ(parent.WritePixelFormat(0), kNotSupported);
    EXPECT_EQ(ni.SetColorMode(4), kNotSupported) << "no 16-bit mode";
    // An accepted mode succeeds without an adapter, so the refusal of mode 4 above is about the
    // mode itself.
    EXPECT_EQ(ni.SetColorMode(2), kOk);
}

// A failure in the model's own, last allocation must be reported while the buffers of the base
// remain.
TEST_F(ModelClasses, AFailedDisplayCopyAllocationAnswers32)
{
    CQMGigE_CMOS200CG camera(nullptr, MakeRecord("x", "V4.5.2.0"));
    // The base's buffers come first: four image buffers and the three of the trigger ring.
    FailFrameAllocation(7);
    // An EXPECT rather than an ASSERT, so that the next line runs even on a mismatch and the
    // forced failure does not leak into later tests.
    EXPECT_EQ(camera.AllocBuffers(), kNoMemory);
    FailFrameAllocation(-1);
    EXPECT_EQ(camera.DisplayCopySize(), 0u);
    EXPECT_GT(camera.RawFrameBufferBytes(), 0u);
}

} // namespace
} // namespace netlynx::testing

namespace netlynx::testing {
namespace {

// A wide model in colour mode 4 with a flip mode set directly.
template <class Model>
class WideProbe : public Model {
public:
    // This version makes CQMGigE_CMOS130M wide as well, so every model in the table works on
    // two-byte samples.
    WideProbe() : Model(nullptr, MakeRecord("x", "V4.5.2.5")) {}
    // The member is written directly, so the flip mode is set without going through a camera that
    // has no adapter. Mode 4 keeps the samples at 16 bits in the output.
    void Prepare(int flipMode)
    {
        this->SetColorMode(4);
        this->m_flipMode = flipMode;
    }
};

// Converts one frame with a fresh camera and returns the output. Gamma and unequal white balance
// gains are switched on deliberately: if either were applied to single bytes of a sample, the
// result would differ from the input.
template <class Model>
std::vector<BYTE> ConvertWide(int flipMode, bool withScratch, const std::vector<BYTE>& raw,
                              int width, int height)
{
    WideProbe<Model> camera;
    camera.Prepare(flipMode);
    camera.SetGamma(5);
    camera.Algorithm().SetWhiteBalanceValues(200, 100, 50);
    camera.Algorithm().SetWhiteBalance(1, 0, 0, 0);
    // ConvertFrame takes a pointer it may write through, so it works on a copy and the caller's
    // frame stays usable for the next case.
    std::vector<BYTE> input = raw;
    std::vector<BYTE> out(raw.size(), 0);
    std::vector<BYTE> scratch(raw.size(), 0);
    camera.ConvertFrame(input.data(), width, height, out.data(),
                        withScratch ? scratch.data() : nullptr);
    // These conversions run in a plain TEST without the ModelClasses fixture, so the camera
    // indices are reset here.
    ResetCameraCounter();
    return out;
}

// ConvertWide instances share one signature, so models of different types fit into one table.
struct WideConversionCase {
    const char* name;
    std::vector<BYTE> (*convert)(int, bool, const std::vector<BYTE>&, int, int);
};

// Checks three outcomes for each wide model: an unchanged frame, a mirrored one, and an unchanged
// one when a flip is asked for without scratch.
TEST(WideConversion, SixteenBitSamplesPassTheByteStepsUntouchedAndFlipWhole)
{
    constexpr int kW = 8;
    constexpr int kH = 4;
    std::vector<BYTE> raw(kW * kH * 2);
    for (int i = 0; i < kW * kH; ++i) {
        // Spreads the samples over 10 bits so that both bytes matter. For i = 7 it gives 917, or
        // 0x395, stored low byte first as 0x95 and 0x03; for i = 8, 1048 wraps to 24.
        const int sample = (i * 131) & 0x3FF;
        raw[2 * i] = static_cast<BYTE>(sample & 0xFF);
        raw[2 * i + 1] = static_cast<BYTE>(sample >> 8);
    }
    std::vector<BYTE> mirrored(raw.size());
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            for (int b = 0; b < 2; ++b) {
                // Mirrors by sample and keeps the two bytes of each in order: x = 0 takes both
                // bytes of x = 7. A mirror by bytes would swap the low and high halves and fail
                // the comparison.
                mirrored[(y * kW + x) * 2 + b] = raw[(y * kW + kW - 1 - x) * 2 + b];
            }
        }
    }
    const WideConversionCase cases[] = {
        {"CQMGige_CCD140HC", &ConvertWide<CQMGige_CCD140HC>},
        {"CQMGige_CCD140HM", &ConvertWide<CQMGige_CCD140HM>},
        {"CQMGigE_CMOS130M", &ConvertWide<CQMGigE_CMOS130M>},
        {"CQMGigE_CMOS200CG", &ConvertWide<CQMGigE_CMOS200CG>},
    };
    for (const WideConversionCase& c : cases) {
        EXPECT_EQ(c.convert(0, true, raw, kW, kH), raw)
            << c.name << ": gamma and white balance leave the samples";
        EXPECT_EQ(c.convert(1, true, raw, kW, kH), mirrored) << c.name << ": mirrored samples";
        // Flip mode 1 is requested here too, yet the frame must come out as it went in rather than
        // partly flipped.
        EXPECT_EQ(c.convert(1, false, raw, kW, kH), raw) << c.name << ": no scratch, no flip";
    }
}

} // namespace
} // namespace netlynx::testing
