// CArray and the typed arrays: growth, insertion and removal, copies, self-aliasing arguments
// and the refusal of bad indices.
#include "mfc/CArray.h"
#include "mfc/CObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Checks the array classes by changing small arrays and comparing their whole content with an
// expected vector. The helper copies an array into a std::vector, so that one comparison covers
// both size and order. The fixture gives its tests a fresh 10, 20, 30, and their expected values
// build on those three. Tests outside the fixture start from empty arrays of their own, to look at
// storage growth, arguments that refer into the array, and element types. The bad-index test runs
// its whole table against one array, so each refused call must leave it unchanged for the next.
std::vector<int> Elements(const CArray<int, int>& array)
{
    std::vector<int> values;
    for (int i = 0; i < array.GetSize(); ++i)
        values.push_back(array[i]);
    return values;
}

class CollectionArrayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int value : {10, 20, 30})
            m_array.Add(value);
    }
    CArray<int, int> m_array;
};

TEST_F(CollectionArrayTest, AddsAndReportsSize)
{
    // Add returns the index of the new element, not the new size: with three elements present, 40
    // lands at 3.
    EXPECT_EQ(m_array.Add(40), 3);
    EXPECT_EQ(m_array.GetSize(), 4);
    EXPECT_EQ(m_array.GetCount(), 4);
    EXPECT_EQ(m_array.GetUpperBound(), 3);
    EXPECT_FALSE(m_array.IsEmpty());
    EXPECT_EQ(m_array.GetData()[3], 40);
    m_array.ElementAt(0) = 11;
    m_array[1] = 21;
    m_array.SetAt(2, 31);
    EXPECT_EQ(Elements(m_array), (std::vector<int>{11, 21, 31, 40}));
}

TEST_F(CollectionArrayTest, InsertsOneManyAndPastTheEnd)
{
    m_array.InsertAt(1, 15);
    EXPECT_EQ(Elements(m_array), (std::vector<int>{10, 15, 20, 30}));
    // The arguments are index, value and count, so this puts two fives in front.
    m_array.InsertAt(0, 5, 2);
    EXPECT_EQ(Elements(m_array), (std::vector<int>{5, 5, 10, 15, 20, 30}));
    // Index 6 equals the size, which makes this a plain append.
    m_array.InsertAt(6, 99);
    EXPECT_EQ(m_array[6], 99);
    // An index past the end grows the array with value-initialised elements up to it.
    m_array.InsertAt(9, 7, 2);
    // The size was 7, so inserting at 9 first fills 7 and 8 with zeros; the two sevens then take 9
    // and 10.
    EXPECT_EQ(Elements(m_array), (std::vector<int>{5, 5, 10, 15, 20, 30, 99, 0, 0, 7, 7}));
    // A count of zero is legal and changes nothing.
    m_array.InsertAt(0, 1, 0);
    EXPECT_EQ(m_array.GetSize(), 11);
}

TEST_F(CollectionArrayTest, InsertsAndAppendsArraysIncludingItself)
{
    CArray<int, int> other;
    other.Add(1);
    other.Add(2);
    m_array.InsertAt(1, &other);
    EXPECT_EQ(Elements(m_array), (std::vector<int>{10, 1, 2, 20, 30}));
    // The source is the array being changed, so the insertion must use its content from before the
    // call: 10, 1, then the old five elements, then 2, 20, 30.
    m_array.InsertAt(2, &m_array);
    EXPECT_EQ(Elements(m_array), (std::vector<int>{10, 1, 10, 1, 2, 20, 30, 2, 20, 30}));

    CArray<int, int> small;
    small.Add(7);
    // Append returns the index of the first element it added, which is the old size: 1 here, 2 on
    // the next call.
    EXPECT_EQ(small.Append(small), 1);
    EXPECT_EQ(small.Append(other), 2);
    EXPECT_EQ(Elements(small), (std::vector<int>{7, 7, 1, 2}));
    small.Copy(other);
    EXPECT_EQ(Elements(small), (std::vector<int>{1, 2}));
    // Copying onto itself must not empty the array before reading it.
    small.Copy(small);
    EXPECT_EQ(Elements(small), (std::vector<int>{1, 2}));
}

TEST_F(CollectionArrayTest, RemovesRangesAndAll)
{
    m_array.Add(40);
    m_array.RemoveAt(1, 2);
    EXPECT_EQ(Elements(m_array), (std::vector<int>{10, 40}));
    m_array.RemoveAt(1);
    EXPECT_EQ(Elements(m_array), (std::vector<int>{10}));
    // Index 1 is one past the last element here; it is accepted because the count is zero.
    m_array.RemoveAt(1, 0);
    m_array.RemoveAll();
    EXPECT_TRUE(m_array.IsEmpty());
    // Removing everything also gives up the storage, hence the null pointer.
    EXPECT_EQ(m_array.GetData(), nullptr);
    EXPECT_EQ(m_array.GetUpperBound(), -1);
}

TEST_F(CollectionArrayTest, SetSizeValueInitialisesAndSetAtGrowFills)
{
    m_array.SetSize(5);
    EXPECT_EQ(Elements(m_array), (std::vector<int>{10, 20, 30, 0, 0}));
    m_array.SetSize(2);
    EXPECT_EQ(Elements(m_array), (std::vector<int>{10, 20}));
    // Index 4 stretches the array from two to five elements. Slot 2 held 30 before the shrink, and
    // must now read zero rather than that old value.
    m_array.SetAtGrow(4, 50);
    EXPECT_EQ(Elements(m_array), (std::vector<int>{10, 20, 0, 0, 50}));
    m_array.SetAtGrow(0, 1);
    EXPECT_EQ(m_array[0], 1);
    m_array.FreeExtra();
    EXPECT_EQ(Elements(m_array), (std::vector<int>{1, 20, 0, 0, 50}));
}

TEST(CollectionArrayGrowthTest, GrowByKeepsStorageUntilExhausted)
{
    CArray<int, int> array;
    // Sets no elements but a growth step of 100, so the first Add should reserve room for all
    // hundred values.
    array.SetSize(0, 100);
    array.Add(0);
    // Taken after the first Add, when there is storage to point to; an unchanged address after 99
    // more proves that nothing was reallocated.
    const int* data = array.GetData();
    for (int i = 1; i < 100; ++i)
        array.Add(i);
    EXPECT_EQ(array.GetData(), data);
    EXPECT_EQ(array[99], 99);
}

// An argument that refers into the array itself stays valid while the array grows.
TEST(CollectionArrayAliasTest, ElementOfSameArrayIsCopiedBeforeGrowing)
{
    CStringArray array;
    array.Add(L"first element, long enough to live on the heap");
    // Each pass hands Add a reference into its own storage. When growth moves the elements that
    // reference would dangle, so the value has to be copied first. The loop ends with 41 elements.
    for (int i = 0; i < 40; ++i)
        array.Add(array[0]);
    array.SetAtGrow(100, array[0]);
    array.InsertAt(0, array[1], 3);
    // SetAtGrow(100) made 101 elements, with 41 to 99 empty, and three inserted copies make 104.
    // Everything old moved up by three: index 103 was 100, 40 was 37, and 60 was 57, inside the
    // empty stretch.
    EXPECT_EQ(array.GetSize(), 104);
    EXPECT_EQ(array[103], array[0]);
    EXPECT_EQ(array[40], L"first element, long enough to live on the heap");
    EXPECT_TRUE(array[60].IsEmpty());
}

TEST(CollectionArrayTypedTest, TypedArraysHoldTheirElements)
{
    CStringArray strings;
    strings.Add(L"\u03bcm");
    strings.Add(CString(L"mm"));
    EXPECT_EQ(strings[0], L"\u03bcm");
    EXPECT_EQ(strings.GetAt(1), L"mm");

    CByteArray bytes;
    bytes.Add(0xFF);
    bytes.SetSize(3);
    // Reading back 255 and not -1 shows that the element type is unsigned.
    EXPECT_EQ(bytes.GetData()[0], 0xFF);
    EXPECT_EQ(bytes[2], 0);

    CDWordArray dwords;
    dwords.Add(0xFFFFFFFFu);
    CWordArray words;
    words.Add(0xFFFF);
    CUIntArray uints;
    // Inserting at 2 in an empty array also creates elements 0 and 1, so the size becomes 3.
    uints.InsertAt(2, 9u);
    EXPECT_EQ(dwords[0], 0xFFFFFFFFu);
    EXPECT_EQ(words[0], 0xFFFF);
    EXPECT_EQ(uints.GetSize(), 3);

    int target = 0;
    CPtrArray pointers;
    pointers.Add(&target);
    EXPECT_EQ(pointers[0], &target);
}

class CountedObject : public CObject {
public:
    explicit CountedObject(int* pDestroyed) : m_pDestroyed(pDestroyed) {}
    // Counts through a pointer, so the counter must outlive the object; the test declares it first
    // for that reason.
    ~CountedObject() override { ++*m_pDestroyed; }

private:
    int* m_pDestroyed;
};

TEST(CollectionArrayTypedTest, ObjectArrayNeverDeletesItsObjects)
{
    int destroyed = 0;
    CountedObject object(&destroyed);
    {
        CObArray objects;
        objects.Add(&object);
        objects.Add(&object);
        objects.RemoveAt(0);
        objects.RemoveAll();
        // Left in place so that the array's destructor, too, runs while it holds a pointer.
        objects.Add(&object);
    }
    EXPECT_EQ(destroyed, 0);
}

struct BadAccess {
    const char* name;
    std::function<void(CArray<int, int>&)> op;
};

// Each bad access asserts in a debug build and, in a release build, leaves the array as it was.
TEST_F(CollectionArrayTest, BadIndicesAreRefused)
{
    // The fixture's array has three elements, so 3 is the first index out of range.
    const BadAccess kBad[] = {
        {"GetAt(-1)", [](auto& a) { (void)a.GetAt(-1); }},
        {"GetAt(size)", [](auto& a) { (void)a.GetAt(3); }},
        {"operator[](size)", [](auto& a) { a[3] = 1; }},
        {"ElementAt(-5)", [](auto& a) { a.ElementAt(-5) = 1; }},
        {"SetAt(size)", [](auto& a) { a.SetAt(3, 1); }},
        {"SetAtGrow(-1)", [](auto& a) { a.SetAtGrow(-1, 1); }},
        {"RemoveAt(-1)", [](auto& a) { a.RemoveAt(-1); }},
        {"RemoveAt(range past end)", [](auto& a) { a.RemoveAt(1, 5); }},
        {"RemoveAt(negative count)", [](auto& a) { a.RemoveAt(0, -1); }},
        {"InsertAt(-1)", [](auto& a) { a.InsertAt(-1, 1); }},
        {"InsertAt(negative count)", [](auto& a) { a.InsertAt(0, 1, -2); }},
        {"InsertAt(null array)", [](auto& a) { a.InsertAt(0, nullptr); }},
        {"SetSize(-1)", [](auto& a) { a.SetSize(-1); }},
    };
    for (const BadAccess& bad : kBad) {
        SCOPED_TRACE(bad.name);
        // In a debug build the call runs in a child process, which is expected to die, and this
        // array is not touched. With NDEBUG it runs here, and the next line then checks the
        // refusal itself. The empty pattern accepts whatever the dying process prints.
        EXPECT_DEBUG_DEATH(bad.op(m_array), "");
        EXPECT_EQ(Elements(m_array), (std::vector<int>{10, 20, 30}));
    }
#ifdef NDEBUG
    // The write must be dropped: a later read of the same bad index gives 0, not 5.
    m_array[7] = 5;
    EXPECT_EQ(m_array.GetAt(7), 0);
    // The const reference selects the const operator[], which has to refuse bad indices as well.
    const CArray<int, int>& constArray = m_array;
    EXPECT_EQ(constArray[-1], 0);
#endif
}

} // namespace
