// The object-list block: written and read back object for object and byte for byte, with one
// object of every class an object list can hold, and the serial counters rebuilt on reading.
#include "StoreTestSupport.h"

#include "store/MeasurementFile.h"

#include "CCLLine.h"
#include "CCLText.h"
#include "CLObjectFactory.h"
#include "CLObjectType.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using storetest::Bytes;
using storetest::OwnedLists;

void LoadList(const std::string& bytes, OwnedLists& lists, SerialCounters& counters)
{
    storetest::Load(bytes, [&](CArchive& ar) {
        SerializeObjectList(ar, lists.objects, lists.kinds, counters);
    });
}

// Each crafted record reads into its class and is written back unchanged, so the list tests
// below start from objects whose every field differs from the defaults.
TEST(ObjectRecord, EveryClassWritesBackTheRecordItRead)
{
    int nSeed = 0;
    for (int nType : storetest::ListTypeCodes()) {
        const std::string record = storetest::CraftedRecord(nType, nSeed);
        std::unique_ptr<CCLObject> pObject(storetest::CraftedObject(nType, nSeed++));
        EXPECT_EQ(storetest::Store([&](CArchive& ar) { pObject->Serialize(ar); }), record)
            << "type " << nType;
    }
}

TEST(ObjectList, SaveLoadSaveGivesIdenticalBytesForEveryClass)
{
    OwnedLists first;
    storetest::FillEveryClass(first);
    const std::string bytes = storetest::StoreList(first);

    OwnedLists second;
    SerialCounters counters;
    LoadList(bytes, second, counters);
    ASSERT_EQ(second.objects.GetCount(), first.objects.GetCount());
    // Object for object: the same type codes in the same order, each record the same.
    POSITION a = first.objects.GetHeadPosition();
    POSITION b = second.objects.GetHeadPosition();
    while (a != nullptr) {
        CCLObject* pA = static_cast<CCLObject*>(first.objects.GetNext(a));
        CCLObject* pB = static_cast<CCLObject*>(second.objects.GetNext(b));
        EXPECT_EQ(pB->m_nType, pA->m_nType);
        EXPECT_EQ(storetest::Store([&](CArchive& ar) { pB->Serialize(ar); }),
                  storetest::Store([&](CArchive& ar) { pA->Serialize(ar); }))
            << "type " << pA->m_nType;
    }
    ASSERT_EQ(second.kinds.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(second.kinds[i]->type, first.kinds[i]->type);
        EXPECT_EQ(second.kinds[i]->color, first.kinds[i]->color);
        EXPECT_EQ(second.kinds[i]->count, first.kinds[i]->count);
        EXPECT_EQ(second.kinds[i]->nextIndex, first.kinds[i]->nextIndex);
        EXPECT_EQ(second.kinds[i]->size, first.kinds[i]->size);
    }
    EXPECT_EQ(storetest::StoreList(second), bytes);
}

TEST(ObjectList, CountersAreRebuiltAndTypeTwoReadsAsALine)
{
    OwnedLists lists;
    lists.objects.AddTail(storetest::CraftedObject(CL_LINE, 1));
    lists.objects.AddTail(storetest::CraftedObject(CL_DISTANCE, 2));
    lists.objects.AddTail(storetest::CraftedObject(CL_ANGLE, 3));
    lists.objects.AddTail(storetest::CraftedObject(CL_COUNT_CIRCLE, 4));
    const std::string bytes = storetest::StoreList(lists);

    OwnedLists loaded;
    SerialCounters counters;
    counters.Bump(CL_ELLIPSE); // stale counts are replaced, not added to
    LoadList(bytes, loaded, counters);
    EXPECT_EQ(counters.Get(CL_LINE), 2);
    EXPECT_EQ(counters.Get(CL_ANGLE), 1);
    SerialCounters expected;
    expected.Bump(CL_LINE);
    expected.Bump(CL_LINE);
    expected.Bump(CL_ANGLE);
    EXPECT_EQ(counters, expected);

    CObject* pSecond = loaded.objects.GetAt(loaded.objects.FindIndex(1));
    ASSERT_NE(dynamic_cast<CCLLine*>(pSecond), nullptr);
    EXPECT_EQ(static_cast<CCLObject*>(pSecond)->m_nType, CL_DISTANCE);
}

TEST(ObjectList, ReadingAppendsToWhatTheListsHold)
{
    OwnedLists lists;
    lists.objects.AddTail(storetest::CraftedObject(CL_TEXT, 0));
    lists.AddKind(CL_COUNT_RECT, 5, 1, 2, 15);
    const std::string bytes = storetest::StoreList(lists);
    SerialCounters counters;
    LoadList(bytes, lists, counters);
    EXPECT_EQ(lists.objects.GetCount(), 2);
    EXPECT_EQ(lists.kinds.size(), 2u);
}

TEST(ObjectList, EmptyListsAreTwoZeroInts)
{
    OwnedLists lists;
    EXPECT_EQ(storetest::StoreList(lists), Bytes().Int(0).Int(0).Get());
    SerialCounters counters;
    LoadList(Bytes().Int(0).Int(0).Get(), lists, counters);
    EXPECT_EQ(lists.objects.GetCount(), 0);
}

// The type code in an object's own record is what a save writes in front of it, so a record
// whose code names another class than its entry would be saved into a file that no longer
// loads (or loads as other objects): such an entry fails the load. Codes 2 and 3 both read as
// a line and may stand for each other.
TEST(ObjectList, ARecordOfAnotherClassThanItsEntryIsRefused)
{
    struct Case {
        int nEntry;
        int nRecord;
        bool bLoads;
    };
    const Case cases[] = {
        {CL_ANGLE4POINT, CL_ANGLE4POINT, true},
        {CL_DISTANCE, CL_LINE, true},
        {CL_LINE, CL_DISTANCE, true},
        {CL_ANGLE4POINT, CL_CIRCLE, false},
        {CL_CIRCLE, CL_CIRCLE_D, false},
        {CL_COUNT_CIRCLE, CL_COUNT_RECT, false},
        {CL_LINE, CL_SCALE, false},
        {CL_POLYGON, 0, false},
        {CL_ARROW, 19, false},
        {CL_TEXT, 99, false},
    };
    for (const Case& c : cases) {
        // The entry's own record, with the type code field (after the id) of another class.
        std::string record = storetest::CraftedRecord(c.nEntry, 0);
        std::memcpy(record.data() + 4, &c.nRecord, 4);
        const std::string bytes = Bytes()
                                      .Int(2)
                                      .Int(CL_TEXT)
                                      .Append(storetest::CraftedRecord(CL_TEXT, 1))
                                      .Int(c.nEntry)
                                      .Append(record)
                                      .Int(0)
                                      .Get();
        OwnedLists lists;
        SerialCounters counters;
        int nIndex = -1;
        int nCause = CArchiveException::none;
        try {
            LoadList(bytes, lists, counters);
        } catch (CObjectEntryException* e) {
            nIndex = e->m_nIndex;
            nCause = e->m_cause;
            e->Delete();
        }
        const std::string what = std::to_string(c.nEntry) + " / " + std::to_string(c.nRecord);
        if (c.bLoads) {
            EXPECT_EQ(nCause, CArchiveException::none) << what;
            ASSERT_EQ(lists.objects.GetCount(), 2) << what;
            // What loaded is saved with the entry code its record carries, and loads again.
            OwnedLists again;
            LoadList(storetest::StoreList(lists), again, counters);
            EXPECT_EQ(storetest::StoreList(again), storetest::StoreList(lists)) << what;
        } else {
            EXPECT_EQ(nCause, CArchiveException::badClass) << what;
            EXPECT_EQ(nIndex, 1) << what;
            EXPECT_EQ(lists.objects.GetCount(), 0) << what;
        }
    }
}

// Labels of older files stored as 8-bit text in the Chinese code page read as their Chinese
// text, and a save writes them back as wide text.
TEST(ObjectList, ATextInTheChineseCodePageReadsAsItsCharacters)
{
    const std::string wide = storetest::CraftedRecord(CL_TEXT, 0);
    const size_t nNote = 4 + 2 * 4; // the wide "note" that ends the record
    const std::string record = wide.substr(0, wide.size() - nNote) + "\x04\xB2\xE2\xC1\xBF";
    OwnedLists lists;
    SerialCounters counters;
    LoadList(Bytes().Int(1).Int(CL_TEXT).Append(record).Int(0).Get(), lists, counters);
    ASSERT_EQ(lists.objects.GetCount(), 1);
    auto* pText = dynamic_cast<CCLText*>(lists.objects.GetHead());
    ASSERT_NE(pText, nullptr);
    EXPECT_TRUE(pText->m_strText == L"\x6d4b\x91cf");
    OwnedLists again;
    LoadList(storetest::StoreList(lists), again, counters);
    EXPECT_TRUE(static_cast<CCLText*>(again.objects.GetHead())->m_strText == L"\x6d4b\x91cf");
}

// A negative count reads no entries, as a zero count does.
TEST(ObjectList, NegativeCountsReadNothing)
{
    OwnedLists lists;
    SerialCounters counters;
    LoadList(Bytes().Int(-3).Int(-1).Get(), lists, counters);
    EXPECT_EQ(lists.objects.GetCount(), 0);
    EXPECT_TRUE(lists.kinds.empty());
}

} // namespace
