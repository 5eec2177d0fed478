// The model factory: every device type builds the object of its model class.
#include "models/ModelFactory.h"

#include "models/CFormerDevice.h"
#include "models/CMicroVX1200C.h"
#include "models/CMicroVX300C.h"
#include "models/CMicroVX600C.h"
#include "models/CQM120C_FPGA.h"
#include "models/CQM130C_FPGA.h"
#include "models/CQM130M_FPGA.h"
#include "models/CQM130SC_YUV.h"
#include "models/CQM200cfDevice.h"
#include "models/CQM300C_FPGA.h"
#include "models/CQM300_LED.h"
#include "models/CQM36CDevice.h"
#include "models/CQM36MDevice.h"
#include "models/CQM50016Device.h"
#include "models/CQM500C_FPGA.h"
#include "models/CQM500P_Device.h"
#include "models/CQM500P_FPGA.h"
#include "models/CQM500cfDevice.h"
#include "models/CQM500cfsmall.h"
#include "models/CQM50C.h"
#include "models/CQM80C_SP16.h"
#include "models/CQM900_Device.h"
#include "models/CQMCCD140C.h"
#include "models/CQMF1000CF.h"
#include "models/CQMF120CF_NEW.h"
#include "models/CQMF130MF_New.h"
#include "models/CQMF1400CF.h"
#include "models/CQMF1400CFII.h"
#include "models/CQMF300CF_New.h"
#include "models/CQMF500CF_New.h"
#include "models/CQMNewChip.h"
#include "models/CQMTEST.h"
#include "models/CQMU31000C.h"
#include "models/CQMU3120C.h"
#include "models/CQMU31400C.h"
#include "models/CQMU31400CII.h"
#include "models/CQMU3500C.h"
#include "models/CQMUL200MFG.h"
#include "models/CSuperVX130.h"
#include "models/CSuperVX500.h"
#include "models/CTriggerDevice.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace {

// The expected class is kept as std::type_index because std::type_info itself cannot be copied
// into a parameter row.
struct FactoryCase {
    int deviceType;
    int mono;
    std::type_index model;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FactoryCase. It makes a failing row show its device type and mono flag instead of raw bytes.
void PrintTo(const FactoryCase& c, std::ostream* os)
{
    *os << "type " << c.deviceType << " mono " << c.mono;
}

class ModelFactoryTest : public ::testing::TestWithParam<FactoryCase> {};

TEST_P(ModelFactoryTest, BuildsTheModelClassOfTheDeviceType)
{
    // The result is held through the base class, so the test can learn the model only from the
    // object's runtime type.
    std::unique_ptr<CBaseDevice> device =
        pixlynx::models::CreateDevice(GetParam().deviceType, GetParam().mono);
    // This has to stop the test: the next check dereferences the pointer, and typeid on a
    // dereferenced null pointer throws for a polymorphic class.
    ASSERT_NE(device, nullptr);
    // The comparison is for the exact class. A factory returning a class derived from the expected
    // one fails here, which a dynamic_cast check would let through.
    EXPECT_EQ(std::type_index(typeid(*device)), GetParam().model) << typeid(*device).name();
}

// Shorthand for rows with mono 0. Rows that need mono 1 are written out as FactoryCase.
#define MODEL(type, cls)                                                                           \
    FactoryCase                                                                                    \
    {                                                                                              \
        type, 0, typeid(cls)                                                                       \
    }

// Type 10 is listed with both flags because mono selects the class there: 1 gives CQM36MDevice, 0
// gives CQM36CDevice. Several types may share a class, as 26 and 47 do. Types -1 and 48 expect a
// plain CBaseDevice, so a number without its own model still yields an object rather than null. A
// new device type needs a row here.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, ModelFactoryTest,
    ::testing::Values(MODEL(0, CBaseDevice), MODEL(1, CFormerDevice), MODEL(2, CFormerDevice),
                      MODEL(3, CBaseDevice), MODEL(4, CQM200cfDevice), MODEL(5, CBaseDevice),
                      MODEL(6, CQM500cfDevice), MODEL(7, CQM900_Device), MODEL(8, CQM500P_Device),
                      MODEL(9, CQMNewChip), FactoryCase{10, 1, typeid(CQM36MDevice)},
                      FactoryCase{10, 0, typeid(CQM36CDevice)}, MODEL(11, CQM300C_FPGA),
                      MODEL(12, CQM130C_FPGA), FactoryCase{13, 1, typeid(CQM130M_FPGA)},
                      MODEL(14, CQM80C_SP16), MODEL(15, CQM130SC_YUV), MODEL(16, CQM120C_FPGA),
                      MODEL(17, CQM300_LED), MODEL(18, CQMTEST), MODEL(19, CQMF1400CF),
                      MODEL(20, CQMF1000CF), MODEL(21, CQM50C), MODEL(22, CQMCCD140C),
                      MODEL(23, CQMUL200MFG), MODEL(24, CMicroVX1200C), MODEL(25, CTriggerDevice),
                      MODEL(26, CMicroVX600C), MODEL(27, CSuperVX500), MODEL(28, CMicroVX300C),
                      MODEL(29, CSuperVX130), MODEL(30, CBaseDevice), MODEL(31, CBaseDevice),
                      MODEL(32, CBaseDevice), MODEL(33, CQMF120CF_NEW), MODEL(34, CQMU31400CII),
                      MODEL(35, CQMF1400CFII), MODEL(36, CQMU3120C), MODEL(37, CQMU3500C),
                      MODEL(38, CQMU31000C), MODEL(39, CQMU31400C), MODEL(40, CQMF300CF_New),
                      MODEL(41, CQMF130MF_New), MODEL(42, CQMF500CF_New), MODEL(43, CQM500cfsmall),
                      MODEL(44, CQM50016Device), MODEL(45, CQM500C_FPGA), MODEL(46, CQM500P_FPGA),
                      MODEL(47, CMicroVX600C), MODEL(48, CBaseDevice), MODEL(-1, CBaseDevice)));

#undef MODEL

// The family trees the model operations are inherited through.
static_assert(std::is_base_of_v<CQMU31400CII, CMicroVX300C>);
// The first argument is the base and the second the derived class. An indirect base also satisfies
// the check, so a class may be inserted between the two without breaking it.
static_assert(std::is_base_of_v<CQMF1400CF, CMicroVX600C>);
static_assert(std::is_base_of_v<CQM500cfDevice, CMicroVX1200C>);
static_assert(std::is_base_of_v<CQM130C_FPGA, CQMF130MF_New>);
static_assert(std::is_base_of_v<CQM500C_FPGA, CQMU3500C>);
static_assert(std::is_base_of_v<CQMU31400C, CSuperVX130>);
// With the line above, this also proves that CQMU31400C does not derive from CQMU31400CII.
// CSuperVX130 therefore inherits no overrides from CQMU31400CII, unlike CMicroVX300C.
static_assert(!std::is_base_of_v<CQMU31400CII, CSuperVX130>);
// A CQM36CDevice is also a CQM36MDevice, so only the exact type comparison above can tell the two
// results for type 10 apart.
static_assert(std::is_base_of_v<CQM36MDevice, CQM36CDevice>);
static_assert(std::is_base_of_v<CQMNewChip, CQM130SC_YUV>);
// Since CQM130SC_YUV derives from CQMNewChip, this keeps CQM500cfDevice out of the ancestry of
// CQMNewChip as well.
static_assert(!std::is_base_of_v<CQM500cfDevice, CQM130SC_YUV>);

} // namespace
