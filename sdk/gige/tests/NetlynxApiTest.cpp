// The exported interface: initialisation, the camera count, look-up by index and the calls
// that reach the camera registers.
#include "NetlynxFixture.h"

#include "gigenet/GigENetDriver.h"

#include <dlfcn.h>
#include <unistd.h>

namespace netlynx::testing {
namespace {

TEST_F(NetlynxFixture, CountBeforeInitialisationIs25AndLeavesTheOutputAlone)
{
    // An arbitrary value that a failing call must not overwrite.
    int count = 77;
    EXPECT_EQ(QMGE_GetCameraCount(&count), kNotInitialised);
    EXPECT_EQ(count, 77);
}

TEST_F(NetlynxFixture, InitialisationDiscoversTheCameraAndRegistersIt)
{
    StartCameras(1);
    ASSERT_EQ(QMGE_Initialize(), kOk);
    int count = 0;
    ASSERT_EQ(QMGE_GetCameraCount(&count), kOk);
    ASSERT_EQ(count, 1);
    // A second initialisation is refused and must not discover again, or the same camera would be
    // registered twice and the count would grow.
    EXPECT_EQ(QMGE_Initialize(), kAlreadyInitialised);
    ASSERT_EQ(QMGE_GetCameraCount(&count), kOk);
    EXPECT_EQ(count, 1);

    int type = -1;
    EXPECT_EQ(QMGE_GetCameraType(0, &type), kNoTypeId); // a model name of no known model
    WORD port = 0;
    EXPECT_EQ(QMGE_GetCameraPort(0, &port), kOk);
    // The default port of the first camera. This test does not use OpenCamera, which would move
    // the camera to another port.
    EXPECT_EQ(port, 55005);
    BYTE record[248] = {};
    ASSERT_EQ(QMGE_GetCameraInfo(0, record), kOk);
    DWORD ip = 0;
    std::memcpy(&ip, record + 36, 4);
    EXPECT_EQ(ip, ntohl(cameras[0]->Model().Ip())); // turned into host order
    WORD packet = 0;
    EXPECT_EQ(QMGE_GetPackageSize(0, &packet), kOk);
    EXPECT_EQ(packet, 8000); // loopback's jumbo size, capped for version class 0
}

TEST_F(NetlynxFixture, RegisterCallsReachTheCamera)
{
    StartCameras(1);
    ASSERT_EQ(QMGE_Initialize(), kOk);
    DWORD value = 0;
    // The exports take the register address in network byte order, hence htonl, while the
    // simulated camera's Peek takes it in host order. Values are in host order on both sides.
    EXPECT_EQ(QMGE_ReadRegister(0, htonl(0x0000), &value), kOk);
    EXPECT_EQ(value, 0x00010002u);
    EXPECT_EQ(QMGE_WriterRegister(0, htonl(0xF0001000), 0x12345678), kOk);
    EXPECT_EQ(cameras[0]->Model().Peek(0xF0001000), 0x12345678u);
    EXPECT_EQ(QMGE_ReadRegister(0, htonl(0xF0001000), &value), kOk);
    EXPECT_EQ(value, 0x12345678u);
    // A camera that refuses the access fails the call and reads as 0.
    EXPECT_EQ(QMGE_ReadRegister(0, htonl(0x0F00), &value), kFailed);
    // The variable still held 0x12345678 from the read before, so 0 proves that the failing call
    // cleared it.
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(QMGE_WriterRegister(0, htonl(0x0000), 1), kFailed);

    // With a wrong guard value the call still answers success but writes nothing, as the register
    // staying 0 shows. Callers cannot tell from the result whether the address was changed.
    EXPECT_EQ(QMGE_SetMacAddr(0, 0xAABBCCDD, 0x1234), kOk);
    EXPECT_EQ(cameras[0]->Model().Peek(0xF0004100), 0u);
    EXPECT_EQ(QMGE_SetMacAddr(0, 0xAABBCCDD, QMGE_MAC_WRITE_GUARD), kOk);
    EXPECT_EQ(cameras[0]->Model().Peek(0xF0004100), 0xAABBCCDDu);
    EXPECT_EQ(QMGE_SetDhcpEnable(0, 1), kOk);
    EXPECT_EQ(cameras[0]->Model().Peek(0x0014), 3u);
}

TEST_F(NetlynxFixture, UnknownIndicesAnswer21AndGuardsComeFirst)
{
    StartCameras(1);
    ASSERT_EQ(QMGE_Initialize(), kOk);
    DWORD value = 0;
    WORD port = 0;
    EXPECT_EQ(QMGE_ReadRegister(1, 0, &value), kNoCamera);
    EXPECT_EQ(QMGE_GetCameraPort(-1, &port), kNoCamera);
    EXPECT_EQ(QMGE_LiveStart(3), kNoCamera);
    EXPECT_EQ(QMGE_SetMacAddr(9, 1, 0), kOk); // the guard is checked before the look-up
    const BYTE serial[16] = {};
    // Here the order is the other way round: the camera is looked up first, so index 9 fails,
    // while index 0 with the same remaining arguments succeeds.
    EXPECT_EQ(QMGE_SetSerialNumber(9, serial, 0), kNoCamera);
    EXPECT_EQ(QMGE_SetSerialNumber(0, serial, 0), kOk);
}

TEST_F(NetlynxFixture, CamerasAreNumberedInDiscoveryOrderAndAgainAfterUninitialising)
{
    StartCameras(2);
    ASSERT_EQ(QMGE_Initialize(), kOk);
    int count = 0;
    ASSERT_EQ(QMGE_GetCameraCount(&count), kOk);
    ASSERT_EQ(count, 2);
    WORD first = 0, second = 0;
    EXPECT_EQ(QMGE_GetCameraPort(0, &first), kOk);
    EXPECT_EQ(QMGE_GetCameraPort(1, &second), kOk);
    EXPECT_EQ(first, 55005);
    EXPECT_EQ(second, 55006);
    EXPECT_EQ(AdapterManager()->AdapterCount(), 1u);

    // Uninitialising has to reset the numbering as well as drop the cameras. If the counters ran
    // on, the checks below would find camera index 2, a later port and adapter number 1.
    EXPECT_EQ(QMGE_UnInitialize(), kOk);
    EXPECT_EQ(QMGE_GetCameraCount(&count), kNotInitialised);
    ASSERT_EQ(QMGE_Initialize(), kOk);
    ASSERT_EQ(QMGE_GetCameraCount(&count), kOk);
    EXPECT_EQ(count, 2);
    ASSERT_NE(Camera(0), nullptr);
    EXPECT_EQ(Camera(0)->GetIndex(), 0);
    EXPECT_EQ(Camera(0)->StreamPort(), 55005);
    EXPECT_EQ(AdapterManager()->Adapter(0)->Number(), 0);
}

TEST_F(NetlynxFixture, WithoutTheDriverInitialisationSucceedsWithNoCamera)
{
    StartCameras(1);
    GigENetUninstall();
    // An EXPECT rather than an ASSERT, so that the driver is installed again on the next line even
    // when this fails; later tests need it.
    EXPECT_EQ(QMGE_Initialize(), kOk);
    GigENetInstall();
    int count = -1;
    ASSERT_EQ(QMGE_GetCameraCount(&count), kOk);
    EXPECT_EQ(count, 0);
    DWORD value = 0;
    EXPECT_EQ(QMGE_ReadRegister(0, 0, &value), kNoCamera);
}

TEST_F(NetlynxFixture, AnAdapterTheDriverMayNotBindIsSkipped)
{
    StartCameras(1);
    // Replaces the loopback adapter chosen in SetUp. It is not put back here because SetUp sets it
    // anew for the next test.
    setenv("QMGE_ADAPTERS", "no-such-adapter", 1);
    EXPECT_EQ(QMGE_Initialize(), kOk);
    int count = -1;
    ASSERT_EQ(QMGE_GetCameraCount(&count), kOk);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(AdapterManager()->AdapterCount(), 0u);
    // Not one command arrived, so discovery did not go out by some other adapter either.
    EXPECT_EQ(cameras[0]->Model().CommandsHandled(), 0u);
}

TEST_F(NetlynxFixture, FrameToImageChecksTypeAndDepth)
{
    // Just enough for 2 x 2 pixels of 24 bits. A depth of 32 would need 16 bytes, so that call has
    // to be refused before the pixels are read.
    const unsigned char image[12] = {};
    EXPECT_EQ(QMGE_FrameToImage(L"x.bmp", image, 2, 2, 32, 0), kNotSupported);
    EXPECT_EQ(QMGE_FrameToImage(L"x.bmp", image, 2, 2, 24, 7), kOutOfRange);
}

TEST(NetlynxLibrary, ExportsItsNamesUndecoratedButTheAnalogGainReaderDecorated)
{
    // The library lies beside the test program, as beside any host program.
    char self[4096] = {};
    // readlink does not terminate the string. The zeroed buffer and the size less one guarantee a
    // terminator.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    std::string path = self;
    path = path.substr(0, path.find_last_of('/') + 1) + "libNetlynx.so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : {"QMGE_Initialize", "QMGE_InitializeWithoutServer",
                             "QMGE_GetCameraCount", "QMGE_WriterRegister", "QMGE_SetPackageSize",
                             "QMGE_GetAllGain", "_QMGE_GetAnalogGain_8"}) {
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    }
    // The reader can be found under its decorated name alone, and internal classes are not
    // exported. A host that looks up names at run time depends on this exact set.
    EXPECT_EQ(dlsym(library, "QMGE_GetAnalogGain"), nullptr);
    EXPECT_EQ(dlsym(library, "CCameraManager"), nullptr);
    using CountFn = int (*)(int*);
    // Calling through the looked-up pointer shows that the symbol is the working function and that
    // loading the library does not initialise it.
    auto count = reinterpret_cast<CountFn>(dlsym(library, "QMGE_GetCameraCount"));
    int value = 0;
    EXPECT_EQ(count(&value), kNotInitialised);
    dlclose(library);
}

} // namespace
} // namespace netlynx::testing
