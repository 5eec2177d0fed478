// CList and the typed lists: POSITION walks in both directions, insertion and removal at every
// place, searches, list-to-list additions and the refusal of bad positions.
#include "mfc/CList.h"
#include "mfc/CObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Checks the string list and the pointer lists, mostly by comparing whole contents. One helper
// collects the strings from head to tail and another from tail to head; a third requires both to
// agree with each other and with the count, so a content check also tests the links in both
// directions. The fixture starts its tests from a, b, c. Positions are kept across edits to show
// that they stay with their element. The last test passes null positions and one that belongs to
// another list, and both lists must come through unchanged.
std::vector<CString> Forward(const CStringList& list)
{
    std::vector<CString> values;
    // GetNext returns the element at pos and then moves pos on, to null after the tail, so the
    // loop header needs no step.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        values.push_back(list.GetNext(pos));
    return values;
}

std::vector<CString> Backward(const CStringList& list)
{
    std::vector<CString> values;
    // The walk starts at the tail, so each value goes in front of those already collected; the
    // result reads from head to tail and can be compared directly.
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;)
        values.insert(values.begin(), list.GetPrev(pos));
    return values;
}

// The list's elements, checked to read the same in both directions and to match the count.
std::vector<CString> Elements(const CStringList& list)
{
    const std::vector<CString> forward = Forward(list);
    EXPECT_EQ(forward, Backward(list));
    EXPECT_EQ(static_cast<int>(forward.size()), list.GetCount());
    return forward;
}

typedef std::vector<CString> Texts;

class CollectionListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_list.AddTail(L"b");
        m_list.AddTail(L"c");
        m_list.AddHead(L"a");
    }
    CStringList m_list;
};

TEST_F(CollectionListTest, WalksBothWays)
{
    EXPECT_EQ(Elements(m_list), (Texts{L"a", L"b", L"c"}));
    EXPECT_EQ(m_list.GetHead(), L"a");
    EXPECT_EQ(m_list.GetTail(), L"c");
    EXPECT_EQ(m_list.GetSize(), 3);
    POSITION pos = m_list.GetHeadPosition();
    // On a non-const list GetNext returns a reference to the element it leaves: the assignment
    // changes the head while pos moves on to the second element.
    m_list.GetNext(pos) = L"A";
    m_list.SetAt(pos, L"B");
    EXPECT_EQ(m_list.GetAt(pos), L"B");
    EXPECT_EQ(Elements(m_list), (Texts{L"A", L"B", L"c"}));
}

TEST_F(CollectionListTest, InsertsBeforeAndAfterEveryPlace)
{
    const POSITION b = m_list.Find(L"b");
    m_list.InsertBefore(b, L"ab");
    m_list.InsertAfter(b, L"bc");
    m_list.InsertBefore(m_list.GetHeadPosition(), L"0");
    m_list.InsertAfter(m_list.GetTailPosition(), L"z");
    // A null position is legal for the two insert calls: before null means at the head, after null
    // means at the tail.
    m_list.InsertBefore(nullptr, L"head");
    m_list.InsertAfter(nullptr, L"tail");
    EXPECT_EQ(Elements(m_list),
              (Texts{L"head", L"0", L"a", L"ab", L"b", L"bc", L"c", L"z", L"tail"}));
    // The position was taken before six insertions around it and must still name the same element.
    EXPECT_EQ(m_list.GetAt(b), L"b");
}

TEST_F(CollectionListTest, RemovesAtEveryPlace)
{
    m_list.RemoveAt(m_list.Find(L"b"));
    EXPECT_EQ(Elements(m_list), (Texts{L"a", L"c"}));
    EXPECT_EQ(m_list.RemoveHead(), L"a");
    EXPECT_EQ(Elements(m_list), (Texts{L"c"}));
    m_list.AddTail(L"d");
    EXPECT_EQ(m_list.RemoveTail(), L"d");
    // This removes the only element left, so both the head and the tail must become null; a stale
    // end would spoil the AddTail below.
    m_list.RemoveAt(m_list.GetTailPosition());
    EXPECT_TRUE(m_list.IsEmpty());
    EXPECT_EQ(m_list.GetHeadPosition(), nullptr);
    EXPECT_EQ(m_list.GetTailPosition(), nullptr);
    m_list.AddTail(L"again");
    EXPECT_EQ(Elements(m_list), (Texts{L"again"}));
    m_list.RemoveAll();
    EXPECT_EQ(m_list.GetCount(), 0);
}

TEST_F(CollectionListTest, FindsFromAStartAndByIndex)
{
    m_list.AddTail(L"a");
    const POSITION first = m_list.Find(L"a");
    // The search begins after the given position; otherwise it would find the first "a" again.
    const POSITION second = m_list.Find(L"a", first);
    EXPECT_EQ(first, m_list.GetHeadPosition());
    EXPECT_EQ(second, m_list.GetTailPosition());
    EXPECT_EQ(m_list.Find(L"a", second), nullptr);
    EXPECT_EQ(m_list.Find(L"missing"), nullptr);
    EXPECT_EQ(m_list.FindIndex(0), first);
    EXPECT_EQ(m_list.GetAt(m_list.FindIndex(2)), L"c");
    // With four elements, 4 is the first index past the end. It and -1 give null without
    // asserting, unlike the bad positions further down.
    EXPECT_EQ(m_list.FindIndex(4), nullptr);
    EXPECT_EQ(m_list.FindIndex(-1), nullptr);
}

TEST_F(CollectionListTest, AddsWholeListsKeepingOrder)
{
    CStringList other;
    other.AddTail(L"x");
    other.AddTail(L"y");
    // Adding a whole list at the head keeps its order: x, y come before a, not y, x.
    m_list.AddHead(&other);
    m_list.AddTail(&other);
    EXPECT_EQ(Elements(m_list), (Texts{L"x", L"y", L"a", L"b", L"c", L"x", L"y"}));
    // The source grows during the call, so the copying must stop after the elements present at the
    // start, or it would never end. The size goes from 2 to 4, and then to 8.
    other.AddTail(&other);
    other.AddHead(&other);
    EXPECT_EQ(Elements(other), (Texts{L"x", L"y", L"x", L"y", L"x", L"y", L"x", L"y"}));
}

TEST(CollectionListPointerTest, PointerListsCompareAddressesAndNeverDelete)
{
    // Both integers hold 1, so a search by value would stop at the head; finding the tail shows
    // that addresses are compared.
    int first = 1;
    int second = 1;
    CPtrList pointers;
    pointers.AddTail(&first);
    pointers.AddTail(&second);
    EXPECT_EQ(pointers.Find(&second), pointers.GetTailPosition());

    struct Counted : CObject {
        explicit Counted(int* p) : pDestroyed(p) {}
        ~Counted() override { ++*pDestroyed; }
        int* pDestroyed;
    };
    int destroyed = 0;
    Counted object(&destroyed);
    {
        // One of the two entries is still in the list when the scope ends, so the list's
        // destructor is covered along with RemoveHead.
        CObList objects;
        objects.AddTail(&object);
        objects.AddHead(&object);
        EXPECT_EQ(objects.RemoveHead(), &object);
    }
    EXPECT_EQ(destroyed, 0);
}

struct BadAccess {
    const char* name;
    // The foreign position comes in as a parameter because the lambdas in the table capture
    // nothing.
    std::function<void(CStringList&, POSITION foreign)> op;
};

// Each bad access asserts in a debug build and, in a release build, leaves the list as it was.
TEST_F(CollectionListTest, BadPositionsAreRefused)
{
    CStringList other;
    // AddTail returns the position of the new element, a real one, but valid only for the other
    // list.
    const POSITION foreign = other.AddTail(L"other");
    const BadAccess kBad[] = {
        {"GetAt(NULL)", [](auto& l, POSITION) { (void)l.GetAt(nullptr); }},
        {"GetAt(foreign)", [](auto& l, POSITION f) { l.GetAt(f) = L"x"; }},
        {"SetAt(foreign)", [](auto& l, POSITION f) { l.SetAt(f, L"x"); }},
        {"RemoveAt(NULL)", [](auto& l, POSITION) { l.RemoveAt(nullptr); }},
        {"RemoveAt(foreign)", [](auto& l, POSITION f) { l.RemoveAt(f); }},
        {"InsertBefore(foreign)", [](auto& l, POSITION f) { l.InsertBefore(f, L"x"); }},
        {"InsertAfter(foreign)", [](auto& l, POSITION f) { l.InsertAfter(f, L"x"); }},
        {"Find(after foreign)", [](auto& l, POSITION f) { (void)l.Find(L"a", f); }},
        {"GetNext(NULL)",
         [](auto& l, POSITION) {
             // GetNext takes the position by reference and changes it, so a named variable is
             // needed.
             POSITION pos = nullptr;
             (void)l.GetNext(pos);
         }},
    };
    for (const BadAccess& bad : kBad) {
        SCOPED_TRACE(bad.name);
        // With NDEBUG the statement runs in this process, and all rows share one list; the check
        // that follows shows which row altered it.
        EXPECT_DEBUG_DEATH(bad.op(m_list, foreign), "");
        EXPECT_EQ(Elements(m_list), (Texts{L"a", L"b", L"c"}));
    }
    // An assignment through the foreign position could have reached this list's element, so its
    // text is checked as well.
    EXPECT_EQ(Elements(other), (Texts{L"other"}));

    CStringList empty;
    EXPECT_DEBUG_DEATH((void)empty.GetHead(), "");
    EXPECT_DEBUG_DEATH((void)empty.RemoveTail(), "");
#ifdef NDEBUG
    // Where there is no element to return, release builds give an empty string.
    EXPECT_TRUE(empty.RemoveHead().IsEmpty());
    EXPECT_TRUE(empty.GetTail().IsEmpty());
    // GetPrev changes its argument, so a copy is passed. The refusal sets it to null, which would
    // also end a loop that walks by position.
    POSITION pos = foreign;
    EXPECT_TRUE(m_list.GetPrev(pos).IsEmpty());
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(m_list.InsertAfter(foreign, L"x"), nullptr);
#endif
}

} // namespace
