// The checks that keep Lumivue's private messages apart catch a collision and a value outside
// the private range.
#include "LumivueMessages.h"

#include <gtest/gtest.h>

namespace {

TEST(LumivueMessages, ChecksRejectCollisionsAndForeignValues)
{
    constexpr UINT colliding[] = {WM_OPENPICTURE, WM_SNAPSHOTSAVED, WM_USER + 12};
    constexpr UINT distinct[] = {WM_OPENPICTURE, WM_SNAPSHOTSAVED, WM_THUMB_SETPATH};
    constexpr UINT system[] = {WM_OPENPICTURE, WM_COPYDATA};
    constexpr UINT application[] = {WM_APP};
    EXPECT_FALSE(lumivue_messages::AllDistinct(colliding));
    EXPECT_TRUE(lumivue_messages::AllDistinct(distinct));
    EXPECT_FALSE(lumivue_messages::AllPrivate(system));
    EXPECT_FALSE(lumivue_messages::AllPrivate(application));
    EXPECT_TRUE(lumivue_messages::AllPrivate(distinct));
}

} // namespace
