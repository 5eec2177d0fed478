// Lumivue end to end on simulated F-series cameras with 8-bit sensor registers (types 40 and 42
// showing the test chart, type 41 of interface variant 2 the transport test pattern, whose
// brightness reaches the corner of the picture the view shows at the sensor's size): the program
// opens the camera and shows its live picture, frame after frame.
#include "LumivueE2eFixture.h"

#include <gtest/gtest.h>

namespace e2etest {
namespace {

class LumivueF8Bit : public LumivueE2eFixture {
protected:
    explicit LumivueF8Bit(uint16_t productId)
    {
        m_productId = productId;
        m_scene = usbsim::Scene::Chart;
    }
};

class LumivueF300New : public LumivueF8Bit {
protected:
    LumivueF300New() : LumivueF8Bit(0x0280) {}
};

class LumivueF500New : public LumivueF8Bit {
protected:
    LumivueF500New() : LumivueF8Bit(0x02A0) {}
};

class LumivueF130New : public LumivueF8Bit {
protected:
    LumivueF130New() : LumivueF8Bit(0x0292) { m_scene = usbsim::Scene::Pattern; }
};

TEST_F(LumivueF300New, ShowsTheLivePictureOfTheCamera)
{
    ExpectLivePicture(L"Resolution: 2048*1536");
}

TEST_F(LumivueF500New, ShowsTheLivePictureOfTheCamera)
{
    ExpectLivePicture(L"Resolution: 2592*1944");
}

TEST_F(LumivueF130New, ShowsTheLivePictureOfTheCamera)
{
    ExpectLivePicture(L"Resolution: 1280*1024");
}

} // namespace
} // namespace e2etest
