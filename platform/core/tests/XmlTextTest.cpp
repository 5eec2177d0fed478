// Escaping of text written into XML documents.
#include "core/XmlText.h"

#include <gtest/gtest.h>

namespace {

using platform::core::EscapeXml;

TEST(XmlText, EscapesMarkupKeepsLineControlsAndDropsOtherControls)
{
    // The row with control characters passes its length, because a plain literal would end at the
    // embedded zero. Text that already looks escaped is escaped again, and UTF-8 bytes pass
    // through unchanged.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"a & b < c > d \"e\" 'f'", "a &amp; b &lt; c &gt; d &quot;e&quot; 'f'"},
        {"&amp;", "&amp;amp;"},
        {"tab\tlf\ncr\r", "tab\tlf\ncr\r"},
        {std::string("a\x01\x1f\0b", 5), "ab"},
        {"\xe6\xb5\x8b\xe9\x87\x8f \xce\xbcm", "\xe6\xb5\x8b\xe9\x87\x8f \xce\xbcm"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeXml(c.in), c.out) << c.in;
}

} // namespace
