// The object-list block: written and read back object for object and byte for byte, with one
// object of every class an object list can hold, and the serial counters rebuilt on reading.
#include "StoreTestSupport.h"

#include "store/MeasurementFile.h"

#include "CCLLine.h"
#include "CLObjectFactory.h"
#include "CLObjectType.h"

#include <gtest/gtest.h>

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
