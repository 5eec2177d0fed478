// The capability table through the source manager, read back with the tests' own decoder: every
// entry's containers, values and block sizes, the private bit depth, the step grid of ranges,
// MSG_SET and MSG_RESET, the condition codes of old applications, and malformed containers.
#include "CapabilityDecoder.h"
#include "SourceFixture.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <random>

namespace twainsource::test {
namespace {

// The bits that MSG_QUERYSUPPORT has to report for an entry that can only be read; kAll adds
// setting and resetting.
constexpr TW_UINT32 kGet = TWQC_GET | TWQC_GETDEFAULT | TWQC_GETCURRENT;
constexpr TW_UINT32 kAll = kGet | TWQC_SET | TWQC_RESET;
// An id in the custom range. It answers like ICAP_BITDEPTH and follows it when that one is set,
// but CAP_SUPPORTEDCAPS must not list it.
constexpr TW_UINT16 kCustomBitDepth = CAP_CUSTOMBASE + 0x1002;

// Opens the source before each test, so that a test can negotiate capabilities at once. Ask and
// Set take care of the containers, which leaves the tests without blocks to free.
class Capabilities : public SourceFixture {
protected:
    void SetUp() override
    {
        SourceFixture::SetUp();
        ASSERT_EQ(OpenSource(), TWRC_SUCCESS);
    }

    // One request; the answer's block is decoded and freed.
    DecodedAnswer Ask(TW_UINT16 cap, TW_UINT16 msg, TW_UINT16* rc = nullptr)
    {
        // The container goes in empty, since the source allocates the one for the answer. A test
        // may therefore also send MSG_SET through here to see a request without a container
        // refused.
        TW_CAPABILITY capability{cap, TWON_DONTCARE16, nullptr};
        const TW_UINT16 result = Call(DAT_CAPABILITY, msg, &capability);
        if (rc != nullptr) {
            *rc = result;
        }
        DecodedAnswer answer;
        // Only a successful request hands over a block, and that block is then the application's
        // to free. After a failure the returned answer is empty with ok false, and the reason is
        // in rc and SourceStatus.
        if (result == TWRC_SUCCESS) {
            answer = Decode(capability);
            GlobalFree(capability.hContainer);
        }
        return answer;
    }
    // MSG_SET with the container, which stays the application's and is freed here.
    TW_UINT16 Set(TW_UINT16 cap, TW_UINT16 conType, HGLOBAL container)
    {
        TW_CAPABILITY capability{cap, conType, container};
        // Taken before the call, so that a source that resizes the application's container is
        // noticed afterwards.
        const SIZE_T size = container != nullptr ? GlobalSize(container) : 0;
        const TW_UINT16 rc = Call(DAT_CAPABILITY, MSG_SET, &capability);
        if (container != nullptr) {
            EXPECT_EQ(GlobalSize(container), size) << "the source changed the container";
            GlobalFree(container);
        }
        return rc;
    }
    // Reads the current value through MSG_GETCURRENT, whichever container the entry uses. It
    // returns a value, so it can only use EXPECT: a failed decoding is reported and the function
    // goes on.
    double Current(TW_UINT16 cap)
    {
        const DecodedAnswer answer = Ask(cap, MSG_GETCURRENT);
        EXPECT_TRUE(answer.ok) << answer.fault;
        if (answer.conType == TWON_RANGE) {
            return answer.range[4].number;
        }
        // An answer without items yields a number that no table entry holds, so the caller's
        // comparison fails instead of reading an empty list. A plain -1 would pass for the default
        // of CAP_XFERCOUNT.
        return answer.items.empty() ? -12345 : answer.items[0].number;
    }
};

// --- Every entry ------------------------------------------------------------------------------

struct EntryCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and consist
    // of letters, digits or underscores.
    const char* name;
    TW_UINT16 cap;
    TW_UINT16 conType;
    TW_UINT16 itemType;
    // The exact bit mask expected from MSG_QUERYSUPPORT, either kGet or kAll.
    TW_UINT32 operations;
    std::vector<double> items; // enumerations: the list; ranges: minimum, maximum, step
    double value;              // the default, which is also the current value at the start
};

// GoogleTest finds this operator through the type's namespace and prints the name in its messages
// instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const EntryCase& c)
{
    return out << c.name;
}

// Lists are compared in order and with duplicates, so {1, 0} for the bit order is not the same as
// {0, 1}. The last column is a value and not an index: BitOrder starts at value 1, which sits at
// index 0.
const EntryCase kEntries[] = {
    {"PixelFlavor", ICAP_PIXELFLAVOR, TWON_ENUMERATION, TWTY_UINT16, kAll, {0, 1}, 0},
    {"XferMech", ICAP_XFERMECH, TWON_ENUMERATION, TWTY_UINT16, kAll, {0, 1, 2}, 0},
    {"PlanarChunky", ICAP_PLANARCHUNKY, TWON_ENUMERATION, TWTY_UINT16, kGet, {0, 1}, 0},
    {"Compression", ICAP_COMPRESSION, TWON_ENUMERATION, TWTY_UINT16, kAll, {0}, 0},
    {"MinimumWidth", ICAP_MINIMUMWIDTH, TWON_ONEVALUE, TWTY_FIX32, kGet, {}, 1.0},
    {"MinimumHeight", ICAP_MINIMUMHEIGHT, TWON_ONEVALUE, TWTY_FIX32, kGet, {}, 1.0},
    {"PhysicalWidth", ICAP_PHYSICALWIDTH, TWON_ONEVALUE, TWTY_FIX32, kGet, {}, 8.5},
    {"PhysicalHeight", ICAP_PHYSICALHEIGHT, TWON_ONEVALUE, TWTY_FIX32, kGet, {}, 11.0},
    {"Units", ICAP_UNITS, TWON_ENUMERATION, TWTY_UINT16, kAll, {0, 1, 5}, 0},
    {"DeviceOnline", CAP_DEVICEONLINE, TWON_ONEVALUE, TWTY_BOOL, kGet, {}, 1},
    {"AutoFeed", CAP_AUTOFEED, TWON_ONEVALUE, TWTY_BOOL, kGet, {}, 0},
    {"FeederLoaded", CAP_FEEDERLOADED, TWON_ONEVALUE, TWTY_BOOL, kGet, {}, 0},
    {"AutoBright", ICAP_AUTOBRIGHT, TWON_ONEVALUE, TWTY_BOOL, kAll, {}, 0},
    {"Brightness", ICAP_BRIGHTNESS, TWON_RANGE, TWTY_FIX32, kAll, {-1000, 1000, 1000}, 0},
    {"Contrast", ICAP_CONTRAST, TWON_RANGE, TWTY_FIX32, kAll, {-1000, 1000, 1000}, 0},
    {"Highlight", ICAP_HIGHLIGHT, TWON_RANGE, TWTY_FIX32, kAll, {0, 255, 1}, 128},
    {"Orientation", ICAP_ORIENTATION, TWON_ENUMERATION, TWTY_UINT16, kAll, {0, 1, 2, 3}, 0},
    {"Shadow", ICAP_SHADOW, TWON_RANGE, TWTY_FIX32, kAll, {0, 255, 1}, 128},
    {"BitDepth", ICAP_BITDEPTH, TWON_ENUMERATION, TWTY_UINT16, kAll, {8, 16, 24, 32}, 32},
    {"CustomBitDepth", kCustomBitDepth, TWON_ENUMERATION, TWTY_UINT16, kAll, {8, 16, 24, 32}, 32},
    {"PixelType", ICAP_PIXELTYPE, TWON_ENUMERATION, TWTY_UINT16, kAll, {2, 2}, 2},
    {"BitDepthReduction",
     ICAP_BITDEPTHREDUCTION,
     TWON_ENUMERATION,
     TWTY_UINT16,
     kAll,
     {0, 1, 3},
     0},
    {"BitOrder", ICAP_BITORDER, TWON_ENUMERATION, TWTY_UINT16, kGet, {1, 0}, 1},
    {"Threshold", ICAP_THRESHOLD, TWON_RANGE, TWTY_FIX32, kAll, {0, 255, 1}, 128},
    {"MaxFrames", ICAP_MAXFRAMES, TWON_ONEVALUE, TWTY_UINT16, kGet, {}, 1},
    {"XNativeResolution", ICAP_XNATIVERESOLUTION, TWON_ONEVALUE, TWTY_FIX32, kGet, {}, 100},
    {"YNativeResolution", ICAP_YNATIVERESOLUTION, TWON_ONEVALUE, TWTY_FIX32, kGet, {}, 100},
    {"XferCount", CAP_XFERCOUNT, TWON_ONEVALUE, TWTY_INT16, kAll, {}, -1},
    {"ImageFileFormat", ICAP_IMAGEFILEFORMAT, TWON_ENUMERATION, TWTY_UINT16, kAll, {0, 2}, 2},
    {"UndefinedImageSize", ICAP_UNDEFINEDIMAGESIZE, TWON_ONEVALUE, TWTY_BOOL, kAll, {}, 0},
    {"Indicators", CAP_INDICATORS, TWON_ONEVALUE, TWTY_BOOL, kAll, {}, 1},
    {"UiControllable", CAP_UICONTROLLABLE, TWON_ONEVALUE, TWTY_BOOL, kGet, {}, 1},
    {"SupportedSizes", ICAP_SUPPORTEDSIZES, TWON_ENUMERATION, TWTY_UINT16, kAll, {3}, 3},
};

class CapabilityEntries : public Capabilities, public ::testing::WithParamInterface<EntryCase> {};

// Covers one values, arrays and enumerations. A range gives an empty vector, because its numbers
// are not in items, and frames or strings count as 0.
std::vector<double> Numbers(const DecodedAnswer& answer)
{
    std::vector<double> numbers;
    for (const DecodedItem& item : answer.items) {
        numbers.push_back(item.number);
    }
    return numbers;
}

// Walks one entry through each of its reading messages. MSG_GET must show everything that is
// allowed, MSG_GETCURRENT and MSG_GETDEFAULT the same container type narrowed to one value, and
// MSG_QUERYSUPPORT the operations.
TEST_P(CapabilityEntries, AnswersInItsContainerWithValuesInsideWhatIsSent)
{
    const EntryCase& c = GetParam();
    const DecodedAnswer all = Ask(c.cap, MSG_GET);
    ASSERT_TRUE(all.ok) << all.fault;
    EXPECT_EQ(all.conType, c.conType);
    EXPECT_EQ(all.itemType, c.itemType);
    EXPECT_EQ(all.blockSize, all.layoutSize) << "the block is exactly the container";
    if (c.conType == TWON_ENUMERATION) {
        EXPECT_EQ(Numbers(all), c.items);
        // These two stop the test, because the indices are used on the list right below and come
        // unchecked from the block.
        ASSERT_LT(all.currentIndex, all.numItems);
        ASSERT_LT(all.defaultIndex, all.numItems);
        // The values behind the indices are compared, not the indices: the pixel type list is {2,
        // 2}, where either index would be right.
        EXPECT_EQ(all.items[all.currentIndex].number, c.value);
        EXPECT_EQ(all.items[all.defaultIndex].number, c.value);
    } else if (c.conType == TWON_RANGE) {
        EXPECT_EQ(all.range[0].number, c.items[0]);
        EXPECT_EQ(all.range[1].number, c.items[1]);
        EXPECT_EQ(all.range[2].number, c.items[2]);
        EXPECT_EQ(all.range[3].number, c.value);
        EXPECT_EQ(all.range[4].number, c.value);
    } else {
        ASSERT_EQ(all.items.size(), 1u);
        EXPECT_EQ(all.items[0].number, c.value);
    }
    // The current and the default answer carry the one value.
    for (TW_UINT16 msg : {MSG_GETCURRENT, MSG_GETDEFAULT}) {
        SCOPED_TRACE(msg);
        const DecodedAnswer one = Ask(c.cap, msg);
        ASSERT_TRUE(one.ok) << one.fault;
        EXPECT_EQ(one.conType, c.conType);
        EXPECT_EQ(one.blockSize, one.layoutSize);
        if (c.conType == TWON_RANGE) {
            // A range narrowed to one value has equal ends and keeps its step. For Highlight the
            // five words are 128, 128, 1, 128, 128.
            EXPECT_EQ(one.range[0].number, c.value);
            EXPECT_EQ(one.range[1].number, c.value);
            EXPECT_EQ(one.range[2].number, c.items[2]);
            EXPECT_EQ(one.range[3].number, c.value);
            EXPECT_EQ(one.range[4].number, c.value);
        } else {
            EXPECT_EQ(Numbers(one), std::vector<double>{c.value});
            // The list now has one item, so the index must be 0 and not the position in the full
            // list: BitDepth has its 32 at index 3 there. For a one value the decoder leaves both
            // fields at 0.
            EXPECT_EQ(one.currentIndex, 0u);
            EXPECT_EQ(one.defaultIndex, 0u);
        }
    }
    const DecodedAnswer support = Ask(c.cap, MSG_QUERYSUPPORT);
    ASSERT_TRUE(support.ok) << support.fault;
    EXPECT_EQ(support.conType, TWON_ONEVALUE);
    EXPECT_EQ(support.itemType, TWTY_UINT32);
    EXPECT_EQ(support.items[0].number, c.operations);
    EXPECT_EQ(SourceStatus(), TWCC_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(Table, CapabilityEntries, ::testing::ValuesIn(kEntries),
                         [](const ::testing::TestParamInfo<EntryCase>& param) {
                             // GoogleTest would otherwise number the cases; the name keeps a
                             // case's test name the same when rows are added or moved.
                             return std::string(param.param.name);
                         });

TEST_F(Capabilities, SupportedCapsListTheTableWithTheStandardBitDepth)
{
    const DecodedAnswer answer = Ask(CAP_SUPPORTEDCAPS, MSG_GET);
    ASSERT_TRUE(answer.ok) << answer.fault;
    EXPECT_EQ(answer.conType, TWON_ARRAY);
    // An array header of 6 bytes and 35 ids of 2 bytes each make 76 bytes.
    EXPECT_EQ(answer.blockSize, 6u + 35u * 2u);
    const std::vector<double> ids = Numbers(answer);
    ASSERT_EQ(ids.size(), 35u);
    // Exactly one occurrence is asked for, so an id listed twice fails as well as a missing one.
    // The ids are 16-bit numbers, which a double holds exactly.
    const auto listed = [&](double id) { return std::count(ids.begin(), ids.end(), id) == 1; };
    EXPECT_TRUE(listed(ICAP_BITDEPTH));
    EXPECT_TRUE(listed(ICAP_YNATIVERESOLUTION));
    EXPECT_FALSE(listed(kCustomBitDepth));
    EXPECT_FALSE(listed(ICAP_YRESOLUTION));
    // Ties the list to kEntries: its 33 rows without the private bit depth account for 32 of the
    // 35 ids. A row added there needs its id in the list, and the counts above change with it.
    for (const EntryCase& entry : kEntries) {
        EXPECT_TRUE(entry.cap == kCustomBitDepth || listed(entry.cap)) << entry.name;
    }
    // Unlike the entries above, this one answers MSG_GETCURRENT with the whole list.
    EXPECT_EQ(Numbers(Ask(CAP_SUPPORTEDCAPS, MSG_GETCURRENT)), ids);
    TW_UINT16 rc = 0;
    // No container goes along, yet the refusal must name the operation and not a bad value.
    Ask(CAP_SUPPORTEDCAPS, MSG_SET, &rc);
    EXPECT_EQ(rc, TWRC_FAILURE);
    EXPECT_EQ(SourceStatus(), TWCC_CAPBADOPERATION);
}

TEST_F(Capabilities, FramesAndHalftonesKeepTheirValuesInTheirLists)
{
    const DecodedAnswer frame = Ask(ICAP_FRAMES, MSG_GET);
    ASSERT_TRUE(frame.ok) << frame.fault;
    EXPECT_EQ(frame.conType, TWON_ONEVALUE);
    // The frame is larger than the 4-byte item field and extends the container to 18 bytes.
    EXPECT_EQ(frame.blockSize, 2u + 16u);
    EXPECT_EQ(frame.items[0].frame, (std::array<double, 4>{0, 0, 8.5, 11.0}));

    const DecodedAnswer halftones = Ask(ICAP_HALFTONES, MSG_GET);
    ASSERT_TRUE(halftones.ok) << halftones.fault;
    // Two strings of 34 bytes behind the 14-byte header make 82 bytes.
    EXPECT_EQ(halftones.blockSize, 14u + 2u * 34u);
    ASSERT_EQ(halftones.items.size(), 2u);
    EXPECT_EQ(halftones.items[0].text, "FLOYD/STEINBURG");
    EXPECT_EQ(halftones.items[1].text, "ORDERED");
    EXPECT_EQ(halftones.currentIndex, 0u);

    // A string is compared up to its end; what follows it in the field does not count.
    std::vector<BYTE> ordered(34, 'x');
    // Eight bytes are the seven letters and the terminator, so the field reads ORDERED, zero, and
    // then x up to its end.
    std::memcpy(ordered.data(), "ORDERED", 8);
    EXPECT_EQ(Set(ICAP_HALFTONES, TWON_ONEVALUE, OneValueBytes(TWTY_STR32, ordered)), TWRC_SUCCESS);
    EXPECT_EQ(Ask(ICAP_HALFTONES, MSG_GETCURRENT).items.at(0).text, "ORDERED");
    EXPECT_EQ(Ask(ICAP_HALFTONES, MSG_GET).currentIndex, 1u);
    // Without a terminator in its 34 bytes the field matches no entry of the list, and the search
    // for the end must stay inside it.
    std::vector<BYTE> endless(34, 'x');
    EXPECT_EQ(Set(ICAP_HALFTONES, TWON_ONEVALUE, OneValueBytes(TWTY_STR32, endless)), TWRC_FAILURE);
    EXPECT_EQ(SourceStatus(), TWCC_BADVALUE);

    // A frame is accepted only as the one in its list.
    std::vector<BYTE> page;
    // Left, top, right and bottom, each as a 4-byte fixed-point number, make the 16 bytes of a
    // frame.
    for (double side : {0.0, 0.0, 8.5, 11.0}) {
        const std::vector<BYTE> fix = ItemBytes(TWTY_FIX32, side);
        page.insert(page.end(), fix.begin(), fix.end());
    }
    EXPECT_EQ(Set(ICAP_FRAMES, TWON_ONEVALUE, OneValueBytes(TWTY_FRAME, page)), TWRC_SUCCESS);
    // Byte 8 is the low byte of Whole in the third number, so the right side goes from 8.5 to 17.5
    // while the other three still match.
    page[8] = 0x11;
    EXPECT_EQ(Set(ICAP_FRAMES, TWON_ONEVALUE, OneValueBytes(TWTY_FRAME, page)), TWRC_FAILURE);
}

TEST_F(Capabilities, NegativeFixedPointValuesHaveTheirExactForm)
{
    const DecodedAnswer brightness = Ask(ICAP_BRIGHTNESS, MSG_GET);
    ASSERT_TRUE(brightness.ok) << brightness.fault;
    // MinValue: Whole -1000 (0xFC18), Frac 0.
    EXPECT_EQ(brightness.bytes[2], 0x18);
    // The 16-bit form of -1000 is 65536 - 1000 = 64536 = 0xFC18, stored with its low byte first.
    // The raw bytes are checked because a decoded number would not show how it was split into
    // Whole and Frac.
    EXPECT_EQ(brightness.bytes[3], 0xFC);
    EXPECT_EQ(brightness.bytes[4], 0x00);
    EXPECT_EQ(brightness.bytes[5], 0x00);
    EXPECT_EQ(Set(ICAP_BRIGHTNESS, TWON_ONEVALUE, OneValue(TWTY_FIX32, -1000)), TWRC_SUCCESS);
    const DecodedAnswer current = Ask(ICAP_BRIGHTNESS, MSG_GETCURRENT);
    EXPECT_EQ(current.range[4].number, -1000.0);
    // Offset 18 is the Current word of a range, behind the item type and four words of 4 bytes.
    EXPECT_EQ(current.bytes[18], 0x18);
    EXPECT_EQ(current.bytes[19], 0xFC);
    EXPECT_EQ(current.bytes[20], 0x00);
}

// --- MSG_SET ----------------------------------------------------------------------------------

struct SetCase {
    const char* name;
    TW_UINT16 cap;
    TW_UINT16 conType;
    // The type written into the container; it may differ from the entry's own type to provoke a
    // refusal.
    TW_UINT16 itemType;
    double value;
    // The return code of MSG_SET, and below it the condition code that SourceStatus must give
    // right afterwards.
    TW_UINT16 rc;
    TW_UINT16 cc;
};

std::ostream& operator<<(std::ostream& out, const SetCase& c)
{
    return out << c.name;
}

// Ranges accept only minimum plus a whole number of steps. Brightness runs from -1000 to 1000 in
// steps of 1000, so 0 and 1000 pass, 500 lies one and a half steps from the minimum and fails, and
// 2000 is past the end. Highlight has steps of 1, which lets 37 through but not 37.5.
const SetCase kSets[] = {
    {"BrightnessOffTheGrid", ICAP_BRIGHTNESS, TWON_ONEVALUE, TWTY_FIX32, 500, TWRC_FAILURE,
     TWCC_BADVALUE},
    {"BrightnessAtTheTop", ICAP_BRIGHTNESS, TWON_ONEVALUE, TWTY_FIX32, 1000, TWRC_SUCCESS,
     TWCC_SUCCESS},
    {"BrightnessOnTheGrid", ICAP_BRIGHTNESS, TWON_ONEVALUE, TWTY_FIX32, 0, TWRC_SUCCESS,
     TWCC_SUCCESS},
    {"BrightnessPastTheEnd", ICAP_BRIGHTNESS, TWON_ONEVALUE, TWTY_FIX32, 2000, TWRC_FAILURE,
     TWCC_BADVALUE},
    {"HighlightAnyStep", ICAP_HIGHLIGHT, TWON_ONEVALUE, TWTY_FIX32, 37, TWRC_SUCCESS, TWCC_SUCCESS},
    {"HighlightBetweenSteps", ICAP_HIGHLIGHT, TWON_ONEVALUE, TWTY_FIX32, 37.5, TWRC_FAILURE,
     TWCC_BADVALUE},
    {"XferCountZero", CAP_XFERCOUNT, TWON_ONEVALUE, TWTY_INT16, 0, TWRC_FAILURE, TWCC_BADVALUE},
    {"XferCountAll", CAP_XFERCOUNT, TWON_ONEVALUE, TWTY_INT16, -1, TWRC_SUCCESS, TWCC_SUCCESS},
    {"XferCountTwentyFive", CAP_XFERCOUNT, TWON_ONEVALUE, TWTY_INT16, 25, TWRC_SUCCESS,
     TWCC_SUCCESS},
    {"XferCountTwentySix", CAP_XFERCOUNT, TWON_ONEVALUE, TWTY_INT16, 26, TWRC_FAILURE,
     TWCC_BADVALUE},
    {"XferMechMemory", ICAP_XFERMECH, TWON_ONEVALUE, TWTY_UINT16, 2, TWRC_SUCCESS, TWCC_SUCCESS},
    {"XferMechUnknown", ICAP_XFERMECH, TWON_ONEVALUE, TWTY_UINT16, 3, TWRC_FAILURE, TWCC_BADVALUE},
    {"XferMechOfAnotherType", ICAP_XFERMECH, TWON_ONEVALUE, TWTY_UINT32, 2, TWRC_FAILURE,
     TWCC_BADVALUE},
    {"XferMechAsEnumeration", ICAP_XFERMECH, TWON_ENUMERATION, TWTY_UINT16, 1, TWRC_SUCCESS,
     TWCC_SUCCESS},
    {"XferMechAsRange", ICAP_XFERMECH, TWON_RANGE, TWTY_UINT16, 2, TWRC_FAILURE, TWCC_BADVALUE},
    {"BitDepthTwentyFour", ICAP_BITDEPTH, TWON_ONEVALUE, TWTY_UINT16, 24, TWRC_SUCCESS,
     TWCC_SUCCESS},
    {"PlanarChunkyIsNotSet", ICAP_PLANARCHUNKY, TWON_ONEVALUE, TWTY_UINT16, 1, TWRC_FAILURE,
     TWCC_CAPBADOPERATION},
    {"UnknownCapability", 0x1234, TWON_ONEVALUE, TWTY_UINT16, 1, TWRC_FAILURE, TWCC_CAPUNSUPPORTED},
};

class CapabilitySets : public Capabilities, public ::testing::WithParamInterface<SetCase> {};

TEST_P(CapabilitySets, TakeOnlyValuesTheEntryAllows)
{
    const SetCase& c = GetParam();
    TW_UINT16 rc = 0;
    // Keeps the value to compare with after a refusal. The return code also tells whether the
    // capability exists at all, which decides below if there is a value to read back.
    const DecodedAnswer before = Ask(c.cap, MSG_GETCURRENT, &rc);
    HGLOBAL container = nullptr;
    if (c.conType == TWON_ENUMERATION) {
        // The wanted value is second and the current index points at it. A source that took the
        // first item would end up with 0 and fail the comparison.
        container = Enumeration(c.itemType, {0, c.value}, 1);
    } else if (c.conType == TWON_RANGE) {
        // The fields are minimum 0, maximum 2, step 1, default 2 and the value as current. The
        // container is well formed, so the refusal is about its type.
        TW_RANGE range{c.itemType, 0, 2, 1, 2, static_cast<TW_UINT32>(c.value)};
        container = GlobalAlloc(GHND, sizeof range);
        std::memcpy(GlobalLock(container), &range, sizeof range);
        GlobalUnlock(container);
    } else {
        container = OneValue(c.itemType, c.value);
    }
    EXPECT_EQ(Set(c.cap, c.conType, container), c.rc);
    // Read before any further request, since the condition code belongs to the latest one.
    EXPECT_EQ(SourceStatus(), c.cc);
    if (rc != TWRC_SUCCESS) {
        return; // no such capability
    }
    const double now = Current(c.cap);
    if (c.rc == TWRC_SUCCESS) {
        EXPECT_EQ(now, c.value);
    } else {
        // before came from MSG_GETCURRENT, so its value is the fifth word of a range or the single
        // item of the other containers.
        EXPECT_EQ(before.conType == TWON_RANGE ? before.range[4].number : before.items[0].number,
                  now)
            << "a refused value changes nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CapabilitySets, ::testing::ValuesIn(kSets),
                         [](const ::testing::TestParamInfo<SetCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(Capabilities, BitDepthChangesTheTableButNotThePictures)
{
    ASSERT_EQ(Set(ICAP_BITDEPTH, TWON_ONEVALUE, OneValue(TWTY_UINT16, 24)), TWRC_SUCCESS);
    EXPECT_EQ(Current(kCustomBitDepth), 24);
    // 24 is the third item of {8, 16, 24, 32}.
    EXPECT_EQ(Ask(ICAP_BITDEPTH, MSG_GET).currentIndex, 2u);
    // The camera delivers 8 bits while the table says 24, so the header of the picture shows which
    // of the two was used.
    Fake().bitDepth = 8;
    ASSERT_EQ(Enable(false), TWRC_SUCCESS);
    TW_HANDLE picture = nullptr;
    ASSERT_EQ(Call(DAT_IMAGENATIVEXFER, MSG_GET, &picture, DG_IMAGE), TWRC_XFERDONE);
    BITMAPINFOHEADER header{};
    std::memcpy(&header, GlobalLock(picture), sizeof header);
    GlobalUnlock(picture);
    // After the transfer the picture is the application's block, so the test has to free it.
    GlobalFree(picture);
    EXPECT_EQ(header.biBitCount, 8) << "the camera decides the bit depth";
}

TEST_F(Capabilities, ResetGivesTheDefaultBack)
{
    ASSERT_EQ(Set(ICAP_XFERMECH, TWON_ONEVALUE, OneValue(TWTY_UINT16, TWSX_MEMORY)), TWRC_SUCCESS);
    // MSG_RESET answers like MSG_GETCURRENT, with an enumeration that holds just the restored
    // value. The value set before differs from the default, otherwise the reset would prove
    // nothing.
    const DecodedAnswer reset = Ask(ICAP_XFERMECH, MSG_RESET);
    ASSERT_TRUE(reset.ok) << reset.fault;
    EXPECT_EQ(reset.conType, TWON_ENUMERATION);
    EXPECT_EQ(Numbers(reset), std::vector<double>{TWSX_NATIVE});
    EXPECT_EQ(Current(ICAP_XFERMECH), TWSX_NATIVE);
    TW_UINT16 rc = 0;
    // ICAP_MAXFRAMES can only be read, so resetting it is a bad operation.
    Ask(ICAP_MAXFRAMES, MSG_RESET, &rc);
    EXPECT_EQ(rc, TWRC_FAILURE);
    EXPECT_EQ(SourceStatus(), TWCC_CAPBADOPERATION);
    // A message that is no capability operation is refused as unsupported even though the
    // capability itself is known.
    Ask(ICAP_XFERMECH, MSG_GETFIRST, &rc);
    EXPECT_EQ(rc, TWRC_FAILURE);
    EXPECT_EQ(SourceStatus(), TWCC_CAPUNSUPPORTED);
}

TEST_F(Capabilities, FeederLoadedFollowsThePendingFrames)
{
    EXPECT_EQ(Current(CAP_FEEDERLOADED), 0);
    ASSERT_EQ(Enable(true), TWRC_SUCCESS);
    PressCapture();
    // State 6 of the protocol means that a transfer is ready; the capability can still be asked
    // for there.
    ASSERT_EQ(ProbeState(), 6);
    EXPECT_EQ(Ask(CAP_FEEDERLOADED, MSG_GET).items.at(0).number, 1);
    TransferNative();
    TW_PENDINGXFERS pending{};
    // Ending the transfer is what counts the frame off. With no frame left, the feeder reads as
    // empty again.
    ASSERT_EQ(Call(DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
    EXPECT_EQ(pending.Count, 0);
    EXPECT_EQ(Ask(CAP_FEEDERLOADED, MSG_GET).items.at(0).number, 0);
}

// --- Malformed containers ---------------------------------------------------------------------

// A container for MSG_SET of ICAP_XFERMECH made of the given bytes.
HGLOBAL Block(const std::vector<BYTE>& bytes)
{
    HGLOBAL block = GlobalAlloc(GHND, bytes.size());
    // An allocation of 0 bytes with GHND gives a handle without memory, which cannot be locked, so
    // there is nothing to copy into.
    if (!bytes.empty()) {
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

// Lays the fields out one after another without padding, each in as many bytes as its width says
// and low byte first. Words({TWTY_UINT16, 2, 0}, {2, 2, 1}) gives 5 bytes, one fewer than a UINT16
// one value needs. There must be a width for each field.
std::vector<BYTE> Words(std::initializer_list<uint32_t> fields, std::initializer_list<int> widths)
{
    std::vector<BYTE> bytes;
    auto width = widths.begin();
    for (uint32_t field : fields) {
        for (int i = 0; i < *width; ++i) {
            bytes.push_back(static_cast<BYTE>(field >> (8 * i)));
        }
        ++width;
    }
    return bytes;
}

TEST_F(Capabilities, MalformedSetContainersAreRefusedAndChangeNothing)
{
    struct Mutation {
        const char* name;
        TW_UINT16 conType;
        std::vector<BYTE> bytes;
    } mutations[] = {
        {"empty block", TWON_ONEVALUE, {}},
        {"item type only", TWON_ONEVALUE, Words({TWTY_UINT16}, {2})},
        {"half an item", TWON_ONEVALUE, Words({TWTY_UINT16, 2}, {2, 2})},
        {"one byte short", TWON_ONEVALUE, Words({TWTY_UINT16, 2, 0}, {2, 2, 1})},
        {"other item type", TWON_ONEVALUE, Words({TWTY_INT32, 2}, {2, 4})},
        {"array", TWON_ARRAY, Words({TWTY_UINT16, 1, 2}, {2, 4, 2})},
        {"unknown container", 99, Words({TWTY_UINT16, 2}, {2, 4})},
        {"enumeration header only", TWON_ENUMERATION, Words({TWTY_UINT16, 1, 0}, {2, 4, 4})},
        {"index past the list", TWON_ENUMERATION,
         Words({TWTY_UINT16, 1, 1, 0, 2}, {2, 4, 4, 4, 2})},
        {"list past the block", TWON_ENUMERATION,
         Words({TWTY_UINT16, 0xFFFFFFFF, 5, 0, 2}, {2, 4, 4, 4, 2})},
        {"empty list", TWON_ENUMERATION, Words({TWTY_UINT16, 0, 0, 0, 2}, {2, 4, 4, 4, 2})},
    };
    // Starts from the file mechanism, value 1, which is neither the default 0 nor the 2 that the
    // blocks carry. A block taken by mistake or a silent reset would both show in the check after
    // the loop.
    ASSERT_EQ(Set(ICAP_XFERMECH, TWON_ONEVALUE, OneValue(TWTY_UINT16, TWSX_FILE)), TWRC_SUCCESS);
    for (const Mutation& m : mutations) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(Set(ICAP_XFERMECH, m.conType, Block(m.bytes)), TWRC_FAILURE);
        EXPECT_EQ(SourceStatus(), TWCC_BADVALUE);
    }
    EXPECT_EQ(Set(ICAP_XFERMECH, TWON_ONEVALUE, nullptr), TWRC_FAILURE);
    // A handle value that stands for no block must be refused like a missing container.
    EXPECT_EQ(Set(ICAP_XFERMECH, TWON_ONEVALUE, reinterpret_cast<HGLOBAL>(0x7FFF0001)),
              TWRC_FAILURE);
    EXPECT_EQ(Current(ICAP_XFERMECH), TWSX_FILE);

    // Random blocks of every small size: whatever they say, nothing outside the list is taken.
    std::mt19937 random(20240);
    for (int round = 0; round < 3000; ++round) {
        // Sizes run from 0 to 39 bytes. An enumeration with one UINT16 item needs 16, so short and
        // complete blocks both occur. The fixed seed makes each run send the same blocks.
        std::vector<BYTE> bytes(random() % 40);
        for (BYTE& b : bytes) {
            b = static_cast<BYTE>(random());
        }
        if (bytes.size() >= 2 && round % 2 == 0) {
            bytes[0] = TWTY_UINT16; // mostly the right type, so the lengths are looked at
            bytes[1] = 0;
        }
        const TW_UINT16 conType = round % 3 == 0 ? TWON_ONEVALUE : TWON_ENUMERATION;
        // A random block may happen to be valid, so success is allowed; it must then have left one
        // of the three listed mechanisms.
        if (Set(ICAP_XFERMECH, conType, Block(bytes)) == TWRC_SUCCESS) {
            const double value = Current(ICAP_XFERMECH);
            EXPECT_TRUE(value == 0 || value == 1 || value == 2) << value;
        }
    }
}

// --- Old applications -------------------------------------------------------------------------

struct ProtocolCase {
    const char* name;
    TW_UINT16 major;
    TW_UINT16 minor;
    // Whether the application counts as too old for the newer condition codes.
    bool old;
};

std::ostream& operator<<(std::ostream& out, const ProtocolCase& c)
{
    return out << c.name;
}

// Derives from SourceFixture and not from Capabilities, whose SetUp opens the source before a test
// could choose its protocol version.
class OldApplications : public SourceFixture, public ::testing::WithParamInterface<ProtocolCase> {};

TEST_P(OldApplications, HearOnlyTheConditionCodesTheyKnow)
{
    const ProtocolCase& p = GetParam();
    // The version belongs to the application's identity, so the manager is opened with it before
    // the source is.
    OpenManager(p.major, p.minor);
    ASSERT_EQ(OpenSource(), TWRC_SUCCESS);
    struct Request {
        TW_UINT16 cap;
        TW_UINT16 msg;
        // The code an application of protocol 1.6 or later gets; the expectation for older ones is
        // derived from it in the loop.
        TW_UINT16 cc;
    } requests[] = {
        {ICAP_PLANARCHUNKY, MSG_SET, TWCC_CAPBADOPERATION},
        {0x1234, MSG_GET, TWCC_CAPUNSUPPORTED},
        {0x1234, MSG_QUERYSUPPORT, TWCC_CAPUNSUPPORTED},
        {ICAP_BRIGHTNESS, MSG_SET, TWCC_BADVALUE},
    };
    for (const Request& r : requests) {
        SCOPED_TRACE(r.cap);
        // One container serves all four requests. Only for the brightness is its content the
        // reason for the refusal, as 500 is off the step grid. Each request fails, so the block
        // stays the test's and is freed here.
        HGLOBAL value = OneValue(TWTY_FIX32, 500);
        TW_CAPABILITY capability{r.cap, TWON_ONEVALUE, value};
        EXPECT_EQ(Call(DAT_CAPABILITY, r.msg, &capability), TWRC_FAILURE);
        GlobalFree(value);
        // Codes above TWCC_BADDEST are replaced by TWCC_BADCAP for old applications.
        // TWCC_CAPUNSUPPORTED is such a code, while TWCC_BADVALUE lies below the limit and reaches
        // both kinds unchanged.
        const TW_UINT16 expected = p.old && r.cc > TWCC_BADDEST ? TWCC_BADCAP : r.cc;
        EXPECT_EQ(SourceStatus(), expected);
    }
}

// 1.5 and 1.6 sit on either side of the limit. 2.0 makes sure that the minor number is not
// compared on its own, since its 0 is below 6.
INSTANTIATE_TEST_SUITE_P(Protocols, OldApplications,
                         ::testing::Values(ProtocolCase{"OneFive", 1, 5, true},
                                           ProtocolCase{"OneFour", 1, 4, true},
                                           ProtocolCase{"OneSix", 1, 6, false},
                                           ProtocolCase{"TwoZero", 2, 0, false}),
                         [](const ::testing::TestParamInfo<ProtocolCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace twainsource::test
