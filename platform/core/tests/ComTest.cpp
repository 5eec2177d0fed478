// The object-model base: reference counts and interfaces, in-process creation, GUID texts,
// strings and variants, item monikers and the running object table.
#include "core/ComClasses.h"
#include "core/ComObject.h"
#include "win32/oleauto.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::core::ComObject;
using platform::core::ComPtr;

// The test ids differ only in their last group, so a comparison that stopped at the leading fields
// would mix them up.
constexpr IID IID_IShape = platform::core::GuidFromText("6C0E1F3A-2B41-4C55-9A10-000000000001");
constexpr IID IID_ISquare = platform::core::GuidFromText("6C0E1F3A-2B41-4C55-9A10-000000000002");
constexpr IID IID_IColour = platform::core::GuidFromText("6C0E1F3A-2B41-4C55-9A10-000000000003");
constexpr CLSID CLSID_TestSquare =
    platform::core::GuidFromText("6C0E1F3A-2B41-4C55-9A10-0000000000A0");

struct IShape : IUnknown {
    virtual int Corners() = 0;
};
// ISquare derives from IShape, so a Square has to answer for IShape as well, although its own base
// list names only ISquare and IColour.
struct ISquare : IShape {
    virtual int Side() = 0;
};
struct IColour : IUnknown {
    virtual int Rgb() = 0;
};

} // namespace

// Each interface is declared with its base as well as its id, giving the chain ISquare, IShape,
// IUnknown. The macro is used at file scope, which is why the unnamed namespace closes above and
// opens again below.
PLATFORM_COM_INTERFACE(IShape, IUnknown, IID_IShape);
PLATFORM_COM_INTERFACE(ISquare, IShape, IID_ISquare);
PLATFORM_COM_INTERFACE(IColour, IUnknown, IID_IColour);

namespace {

// Shared by all tests here. They compare it with absolute values, so a test that leaks a Square
// also upsets the counts of those that run after it in the same process.
std::atomic<int> g_liveSquares{0};

// ISquare and IColour each bring their own IUnknown base, so a conversion from Square to IUnknown
// must first choose a branch, as the casts to ISquare* further down do.
class Square : public ComObject<ISquare, IColour> {
public:
    Square() { ++g_liveSquares; }
    ~Square() override { --g_liveSquares; }
    int Corners() override { return 4; }
    int Side() override { return 3; }
    int Rgb() override { return 0x00FF00; }
};

// Has the form RegisterInprocClass takes. The caller's riid is passed on unchanged, so an
// interface Square lacks is refused by CreateObject and its error returned.
HRESULT CreateSquare(REFIID riid, void** ppv)
{
    return platform::core::CreateObject<Square>(riid, ppv);
}

TEST(ComObjectTest, AnswersItsInterfacesAndTheirBasesWithOneIdentity)
{
    // A new object starts with one reference, owned by the test and given up by the last Release
    // below.
    auto* square = new Square;
    IUnknown* unknown = nullptr;
    IShape* shape = nullptr;
    IColour* colour = nullptr;
    ASSERT_EQ(square->QueryInterface(IID_PPV_ARGS(&unknown)), S_OK);
    ASSERT_EQ(square->QueryInterface(IID_PPV_ARGS(&shape)), S_OK);
    ASSERT_EQ(square->QueryInterface(IID_PPV_ARGS(&colour)), S_OK);
    EXPECT_EQ(shape->Corners(), 4);
    EXPECT_EQ(colour->Rgb(), 0x00FF00);
    IUnknown* fromColour = nullptr;
    // Asks through the IColour pointer, the other base branch. COM identity requires that IUnknown
    // compares equal whichever interface it was asked from.
    ASSERT_EQ(colour->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromColour)), S_OK);
    EXPECT_EQ(fromColour, unknown) << "every interface answers the same IUnknown";

    // Starts as a non-null value so that the check for nullptr shows the refusal itself cleared
    // the output.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(square->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    // IShape is supported, so E_POINTER can only come from the missing output pointer.
    EXPECT_EQ(square->QueryInterface(IID_IShape, nullptr), E_POINTER);

    // The four successful queries added one reference each. They are returned through different
    // interface pointers, which works because all share one count; the reference from new is still
    // left, so one Square lives on.
    for (IUnknown* p :
         {unknown, static_cast<IUnknown*>(shape), static_cast<IUnknown*>(colour), fromColour})
        p->Release();
    EXPECT_EQ(g_liveSquares.load(), 1);
    EXPECT_EQ(square->Release(), 0u);
    EXPECT_EQ(g_liveSquares.load(), 0);
}

TEST(ComObjectTest, ReferenceCountsHoldAcrossThreads)
{
    auto* square = new Square;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([square] {
            // Each pass takes one reference through the constructor and one through As, and drops
            // both at the end of the body. Four threads with 10000 passes make 80000 matched pairs
            // on one counter.
            for (int i = 0; i < 10000; ++i) {
                ComPtr<ISquare> held(square);
                ComPtr<IColour> other = held.As<IColour>();
                // A fatal assertion returns only from this lambda, so the other threads carry on
                // and are still joined.
                ASSERT_TRUE(other);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // After the joins only the test's own reference should remain, so AddRef gives 2. A lost or
    // doubled update in the loops would show up as another number.
    EXPECT_EQ(square->AddRef(), 2u);
    square->Release();
    EXPECT_EQ(square->Release(), 0u);
    EXPECT_EQ(g_liveSquares.load(), 0);
}

TEST(ComRuntimeTest, CreatesRegisteredInprocClassesOnly)
{
    ISquare* square = nullptr;
    EXPECT_EQ(
        CoCreateInstance(CLSID_TestSquare, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&square)),
        REGDB_E_CLASSNOTREG);
    EXPECT_EQ(square, nullptr);

    // The class stays registered until it is unregistered below; the same call is made before,
    // during and after to show the difference.
    platform::core::RegisterInprocClass(CLSID_TestSquare, CreateSquare);
    ASSERT_EQ(
        CoCreateInstance(CLSID_TestSquare, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&square)),
        S_OK);
    EXPECT_EQ(square->Side(), 3);
    IUnknown* remote = nullptr;
    // Passing square as the outer object asks for aggregation, which is refused although the class
    // is registered and its plain creation has just worked.
    EXPECT_EQ(
        CoCreateInstance(CLSID_TestSquare, square, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&remote)),
        CLASS_E_NOAGGREGATION)
        << "no class aggregates";
    // The class is registered for in-process use only, so a request limited to a local server does
    // not find it.
    EXPECT_EQ(
        CoCreateInstance(CLSID_TestSquare, nullptr, CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&remote)),
        REGDB_E_CLASSNOTREG);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(CLSID_TestSquare, CLSCTX_ALL, nullptr, IID_PPV_ARGS(&factory)),
              S_OK);
    IColour* colour = nullptr;
    // The factory leads to the same creator function, this time asked directly for IColour instead
    // of ISquare.
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_PPV_ARGS(&colour)), S_OK);
    EXPECT_EQ(colour->Rgb(), 0x00FF00);
    EXPECT_EQ(
        factory->CreateInstance(nullptr, IID_IClassFactory, reinterpret_cast<void**>(&remote)),
        E_NOINTERFACE);
    // The two are the object behind square and the one behind colour. The refused creation in
    // between must not add a third.
    EXPECT_EQ(g_liveSquares.load(), 2) << "a refused interface leaves no object behind";
    colour->Release();
    factory->Release();

    // Unregistering stops new creations but does not touch objects already made, so square is
    // still alive afterwards and needs its own Release.
    platform::core::UnregisterInprocClass(CLSID_TestSquare);
    ISquare* late = nullptr;
    EXPECT_EQ(
        CoCreateInstance(CLSID_TestSquare, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&late)),
        REGDB_E_CLASSNOTREG);
    EXPECT_EQ(g_liveSquares.load(), 1);
    square->Release();
    EXPECT_EQ(g_liveSquares.load(), 0);
}

TEST(ComRuntimeTest, InitialisationCountsPerThread)
{
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // The second call names another threading model and still counts as a nested call on this
    // thread. S_FALSE is a success code, so it needs its own CoUninitialize.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    // Joined on the spot, so this thread's two initialisations are still outstanding while the
    // other one starts from zero and gets S_OK.
    std::thread([] {
        EXPECT_EQ(CoInitialize(nullptr), S_OK) << "another thread starts its own count";
        CoUninitialize();
    }).join();
    CoUninitialize();
    CoUninitialize();
    // S_OK rather than S_FALSE shows that two calls to CoUninitialize brought the count back to
    // zero.
    EXPECT_EQ(CoInitialize(nullptr), S_OK) << "balanced calls start afresh";
    CoUninitialize();
}

TEST(GuidTextTest, RoundTripsAndRefusesMalformedTexts)
{
    constexpr GUID kSet = platform::core::GuidFromText("1F8D9130-AB21-48FE-BEAB-519EBAED4B67");
    // Room for 32 hex digits, 4 hyphens, 2 braces and the terminator: 39 characters, which is also
    // the value returned.
    WCHAR text[39];
    ASSERT_EQ(StringFromGUID2(kSet, text, 39), 39);
    EXPECT_STREQ(text, L"{1F8D9130-AB21-48FE-BEAB-519EBAED4B67}");
    // One character short means no room for the terminator; the call returns 0 instead of a
    // cut-off text.
    EXPECT_EQ(StringFromGUID2(kSet, text, 38), 0);
    GUID parsed{};
    // Lower-case digits parse to the same value as the upper-case text above.
    ASSERT_EQ(CLSIDFromString(L"{1f8d9130-ab21-48fe-beab-519ebaed4b67}", &parsed), S_OK);
    EXPECT_EQ(parsed, kSet);

    // In order: no braces, one digit short, a character that is not hex, a wrong separator, text
    // after the closing brace, and an empty text.
    for (const wchar_t* bad :
         {L"1F8D9130-AB21-48FE-BEAB-519EBAED4B67", L"{1F8D9130-AB21-48FE-BEAB-519EBAED4B6}",
          L"{1F8D9130-AB21-48FE-BEAB-519EBAED4B6G}", L"{1F8D9130+AB21-48FE-BEAB-519EBAED4B67}",
          L"{1F8D9130-AB21-48FE-BEAB-519EBAED4B67}x", L""}) {
        // Set again for each text, so that GUID_NULL afterwards proves this failed parse overwrote
        // it.
        parsed = kSet;
        EXPECT_EQ(CLSIDFromString(bad, &parsed), CO_E_CLASSSTRING) << bad;
        EXPECT_EQ(parsed, GUID_NULL) << bad;
        // The same texts are refused here too, but with a different error code from
        // CLSIDFromString.
        EXPECT_EQ(IIDFromString(bad, &parsed), E_INVALIDARG) << bad;
    }
}

TEST(AutomationTest, StringsKeepTheirLengthAndVariantsOwnWhatTheyHold)
{
    // The NUL in the middle means the length must come from the allocation; counting up to a
    // terminator would give 1 instead of 3.
    const OLECHAR withNul[] = {L'a', L'\0', L'b'};
    BSTR text = SysAllocStringLen(withNul, 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(text[2], L'b');
    // Index 3 lies just past the three characters: a terminator is added but not counted in the
    // length.
    EXPECT_EQ(text[3], L'\0');
    // A null BSTR counts as an empty string, while a null source gives a null result and no
    // allocation.
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);

    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    // The variant takes over the string, so VariantClear frees it and the test makes no
    // SysFreeString call.
    source.bstrVal = text;
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    // Both variants are cleared below, so a shared pointer would be freed twice. The length of 3
    // then shows that the copy went past the embedded NUL.
    ASSERT_NE(copy.bstrVal, text) << "the copy has a string of its own";
    EXPECT_EQ(SysStringLen(copy.bstrVal), 3u);
    EXPECT_EQ(VariantClear(&source), S_OK);
    EXPECT_EQ(source.vt, VT_EMPTY);
    EXPECT_EQ(VariantClear(&copy), S_OK);

    auto* square = new Square;
    VARIANT object;
    VariantInit(&object);
    object.vt = VT_UNKNOWN;
    // The reference from new moves into the variant, so square is never released directly. The
    // cast picks one of Square's two IUnknown bases.
    object.punkVal = static_cast<ISquare*>(square);
    VARIANT second;
    VariantInit(&second);
    ASSERT_EQ(VariantCopy(&second, &object), S_OK);
    EXPECT_EQ(VariantClear(&object), S_OK);
    EXPECT_EQ(g_liveSquares.load(), 1) << "the copy holds a reference";
    EXPECT_EQ(VariantClear(&second), S_OK);
    EXPECT_EQ(g_liveSquares.load(), 0);

    VARIANT odd;
    VariantInit(&odd);
    odd.vt = 77;
    // An unknown type tag is refused, and the variant keeps its tag instead of becoming VT_EMPTY.
    EXPECT_EQ(VariantClear(&odd), DISP_E_BADVARTYPE);
    EXPECT_EQ(odd.vt, 77);
}

// Builds a new moniker on each call, so two calls with the same item give separate objects that
// can match only by name. EXPECT is used because a fatal assertion needs a function returning
// void.
ComPtr<IMoniker> ItemNamed(const wchar_t* item)
{
    ComPtr<IMoniker> moniker;
    EXPECT_EQ(CreateItemMoniker(L"!", item, moniker.Put()), S_OK);
    return moniker;
}

TEST(RunningObjectTableTest, KeepsRegisteredObjectsUntilRevoked)
{
    ComPtr<IRunningObjectTable> table;
    ASSERT_EQ(GetRunningObjectTable(0, table.Put()), S_OK);
    const ComPtr<IMoniker> name = ItemNamed(L"FilterGraph 0000abcd pid 00000001");
    LPOLESTR display = nullptr;
    ASSERT_EQ(name->GetDisplayName(nullptr, nullptr, &display), S_OK);
    EXPECT_STREQ(display, L"!FilterGraph 0000abcd pid 00000001");
    // GetDisplayName allocates the text with the COM task allocator and the caller has to free it.
    CoTaskMemFree(display);

    auto* square = new Square;
    DWORD cookie = 0;
    ASSERT_EQ(table->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, static_cast<ISquare*>(square),
                              name.Get(), &cookie),
              S_OK);
    EXPECT_NE(cookie, 0u);
    // Gives up the test's own reference; from here only the table's reference holds the Square.
    square->Release();
    EXPECT_EQ(g_liveSquares.load(), 1) << "the registration keeps the object alive";

    // A second moniker with the same text, so the lookups below succeed by comparing names and not
    // addresses.
    const ComPtr<IMoniker> sameName = ItemNamed(L"FilterGraph 0000abcd pid 00000001");
    EXPECT_EQ(table->IsRunning(sameName.Get()), S_OK);
    EXPECT_EQ(table->IsRunning(ItemNamed(L"other").Get()), S_FALSE);
    ComPtr<IUnknown> found;
    ASSERT_EQ(table->GetObject(sameName.Get(), found.Put()), S_OK);
    EXPECT_EQ(found.As<ISquare>()->Side(), 3);
    // Must be dropped before the final count, since a reference held here would outlive both
    // revocations.
    found.Reset();

    DWORD second = 0;
    auto* other = new Square;
    // MK_S_MONIKERALREADYREGISTERED is a success code: the second entry is made beside the first
    // and gets its own cookie, which must be revoked separately.
    EXPECT_EQ(table->Register(0, static_cast<ISquare*>(other), sameName.Get(), &second),
              MK_S_MONIKERALREADYREGISTERED);
    other->Release();
    EXPECT_NE(second, cookie);
    ComPtr<IEnumMoniker> running;
    ASSERT_EQ(table->EnumRunning(running.Put()), S_OK);
    ComPtr<IMoniker> listed[3];
    ULONG fetched = 0;
    IMoniker* raw[3] = {};
    // S_FALSE means fewer entries than the three asked for; with at least two fetched, there are
    // exactly two. Any further registration left in the table would break this.
    EXPECT_EQ(running->Next(3, raw, &fetched), S_FALSE);
    EXPECT_GE(fetched, 2u);
    // Next hands over one reference for each pointer. Adopt takes it without adding another, so
    // the ComPtr releases it exactly once.
    for (ULONG i = 0; i < fetched; ++i)
        listed[i] = ComPtr<IMoniker>::Adopt(raw[i]);

    EXPECT_EQ(table->Revoke(cookie), S_OK);
    // A cookie is good for one revocation only.
    EXPECT_EQ(table->Revoke(cookie), E_INVALIDARG);
    EXPECT_EQ(table->Revoke(second), S_OK);
    // Both entries share this name, so it stops running only once the second cookie is revoked as
    // well.
    EXPECT_EQ(table->IsRunning(sameName.Get()), S_FALSE);
    EXPECT_EQ(table->GetObject(sameName.Get(), found.Put()), MK_E_UNAVAILABLE);
    EXPECT_EQ(g_liveSquares.load(), 0) << "revoking released both objects";
}

} // namespace
