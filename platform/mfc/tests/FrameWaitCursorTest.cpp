// CWaitCursor: the wait cursor for the object's lifetime, nested with the command targets'
// BeginWaitCursor / EndWaitCursor, and the cursor before it given back at the end.
#include "mfc/CWaitCursor.h"

#include "user/Application.h"
#include "win32/input.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameWaitCursorTest, ShowsTheWaitCursorWhileAnyLevelIsOpen)
{
    ASSERT_NE(platform::user::EnsureApplication(), nullptr);
    HCURSOR hArrow = ::LoadCursorW(nullptr, IDC_ARROW);
    HCURSOR hWait = ::LoadCursorW(nullptr, IDC_WAIT);
    ::SetCursor(hArrow);
    {
        CWaitCursor wait;
        EXPECT_EQ(::GetCursor(), hWait);
        {
            CWaitCursor inner;
            ::SetCursor(hArrow); // something else changed it meanwhile
            inner.Restore();
            EXPECT_EQ(::GetCursor(), hWait);
        }
        // The outer level still holds.
        EXPECT_EQ(::GetCursor(), hWait);
        CCmdTarget target;
        target.BeginWaitCursor();
        target.EndWaitCursor();
        EXPECT_EQ(::GetCursor(), hWait);
    }
    EXPECT_EQ(::GetCursor(), hArrow);
}

} // namespace
