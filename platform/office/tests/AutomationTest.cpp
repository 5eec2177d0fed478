// Creation by program id, calls by DISPID with their kinds and argument types checked, and the
// exceptions of the automation client.
#include "OfficeDrivers.h"
#include "office/COleDispatchDriver.h"
#include "office/OfficeServers.h"
#include "win32/odbcinst.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

// Checks how calls made through COleDispatchDriver succeed and fail. The tests create Excel or
// Word, step from object to object by DISPID, and compare what comes back: a value, a
// COleException with an error code when the call does not fit the member, or a
// COleDispatchException with source and description when the member itself fails. The remaining
// tests count references shared between drivers and read the ODBC driver list, which is replaced
// for the test and then restored.
constexpr DISPID kWorkbooks = 0x23C;
constexpr DISPID kVersion = 0x188;
constexpr DISPID kAdd = 0xB5;
constexpr DISPID kWorksheets = 0x1EE;
constexpr DISPID kItem = 0xAA;

TEST(Automation, CreatesByProgramIdAndRefusesUnknownNames)
{
    COleDispatchDriver excel;
    ASSERT_TRUE(excel.CreateDispatch(L"Excel.Application"));
    CString version;
    excel.GetProperty(kVersion, VT_BSTR, &version);
    EXPECT_EQ(version, L"16.0");

    COleDispatchDriver word;
    EXPECT_TRUE(word.CreateDispatch(L"Word.Application"));

    // Starting from S_OK shows that the failing CreateDispatch itself wrote the error code.
    COleException error(S_OK);
    COleDispatchDriver unknown;
    EXPECT_FALSE(unknown.CreateDispatch(L"Excel.Application.9", &error));
    EXPECT_EQ(error.m_sc, CO_E_CLASSSTRING);
    EXPECT_EQ(unknown.m_lpDispatch, nullptr);
}

// Every failing call reaches the caller as the class library's exception of its kind.
TEST(Automation, WrongKindsTypesAndCountsThrowOleExceptions)
{
    COleDispatchDriver excel;
    ASSERT_TRUE(excel.CreateDispatch(L"Excel.Application"));
    struct Case {
        const char* what;
        std::function<void()> call;
        SCODE expected;
    };
    const std::vector<Case> cases = {
        {"a get called as a put", [&] { excel.SetProperty(kVersion, VT_BSTR, L"12.0"); },
         DISP_E_MEMBERNOTFOUND},
        {"an unknown DISPID",
         [&] { excel.InvokeHelper(0x7777, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); },
         DISP_E_MEMBERNOTFOUND},
        {"a bool put given a string", [&] { excel.SetProperty(0x157, VT_BSTR, L"no"); },
         DISP_E_TYPEMISMATCH},
        {"an argument too many",
         [&] {
             // The type list announces one argument for a property that takes none, so the count
             // is wrong while member and kind are right.
             static const BYTE parms[] = VTS_I4;
             CString v;
             excel.InvokeHelper(kVersion, DISPATCH_PROPERTYGET, VT_BSTR, &v, parms, 1);
         },
         DISP_E_BADPARAMCOUNT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A call that throws nothing leaves S_OK here, which matches none of the expected codes
        // and so fails the case.
        SCODE got = S_OK;
        try {
            c.call();
        } catch (COleException* e) {
            // The exception is thrown by pointer and belongs to the handler, so the code is read
            // before Delete.
            got = e->m_sc;
            e->Delete();
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(Automation, AMemberThatFailsThrowsADispatchExceptionWithItsDescription)
{
    COleDispatchDriver excel, books, book, sheets;
    ASSERT_TRUE(excel.CreateDispatch(L"Excel.Application"));
    LPDISPATCH p = nullptr;
    excel.InvokeHelper(kWorkbooks, DISPATCH_PROPERTYGET, VT_DISPATCH, &p, nullptr);
    // The driver takes over the reference in p and releases it later, which leaves p free for the
    // next result.
    books.AttachDispatch(p);
    static const BYTE addParms[] = VTS_VARIANT;
    VARIANT missing;
    VariantInit(&missing);
    // An error variant with this code is the Automation convention for an optional argument left
    // out.
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    books.InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &p, addParms, &missing);
    book.AttachDispatch(p);
    book.InvokeHelper(kWorksheets, DISPATCH_PROPERTYGET, VT_DISPATCH, &p, nullptr);
    sheets.AttachDispatch(p);
    static const BYTE itemParms[] = VTS_VARIANT;
    VARIANT name;
    VariantInit(&name);
    name.vt = VT_BSTR;
    name.bstrVal = SysAllocString(L"Sheet9");
    CString description;
    try {
        sheets.InvokeHelper(kItem, DISPATCH_PROPERTYGET, VT_DISPATCH, &p, itemParms, &name);
        ADD_FAILURE() << "no exception";
    } catch (COleDispatchException* e) {
        // Copied to the outer variable because the exception is gone after Delete, while the check
        // comes after the try block.
        description = e->m_strDescription;
        EXPECT_EQ(e->m_strSource, L"Excel.Application");
        e->Delete();
    }
    VariantClear(&name);
    EXPECT_NE(description.Find(L"Subscript out of range"), -1) << description.GetString();

    // A missing template is a failure of Add, not of the client.
    static const BYTE pathParms[] = VTS_VARIANT;
    VARIANT path;
    VariantInit(&path);
    path.vt = VT_BSTR;
    path.bstrVal = SysAllocString(L"/nonexistent/Template0.xls");
    EXPECT_TRUE(officetest::FailsInServer(
        [&] { books.InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &p, pathParms, &path); }));
    VariantClear(&path);
}

// Creation and AddRef make two references. The first driver takes over one of them, the copy and
// the assignment add one each, which makes four, and the three destructors bring it down to one,
// so the last Release returns 0.
TEST(Automation, DriverTakesOverAndReleasesItsObject)
{
    LPDISPATCH p = nullptr;
    ASSERT_EQ(CoCreateInstance(platform::office::CLSID_WordApplication, nullptr, CLSCTX_ALL,
                               IID_IDispatch, reinterpret_cast<void**>(&p)),
              S_OK);
    p->AddRef(); // the test's own reference
    {
        COleDispatchDriver a(p);
        COleDispatchDriver b(a);
        COleDispatchDriver c;
        c = b;
        EXPECT_EQ(c.m_lpDispatch, p);
    }
    // Three drivers shared the object; only the test's reference is left.
    EXPECT_EQ(p->Release(), 0u);
}

TEST(OdbcInstaller, ListsTheSpreadsheetDriverWithinTheBuffer)
{
    char buffer[64];
    WORD used = 0;
    ASSERT_TRUE(SQLGetInstalledDrivers(buffer, sizeof(buffer), &used));
    EXPECT_NE(std::string(buffer).find("Excel"), std::string::npos);
    // The list ends with two null characters, one for the last name and one for the list, and the
    // reported length includes both.
    EXPECT_EQ(buffer[used - 1], '\0');
    EXPECT_EQ(buffer[used - 2], '\0');

    platform::office::SetInstalledDriversForTesting(
        std::vector<std::string>{"SQLite3", "A very long driver name", "Text"});
    // In 16 bytes, "SQLite3" takes 8 with its null, "Text" takes 5 and the closing null 1, which
    // makes 14. The name between them would need 24.
    ASSERT_TRUE(SQLGetInstalledDrivers(buffer, 16, &used));
    // "SQLite3\0Text\0\0": the long name does not fit and is left out whole.
    EXPECT_EQ(std::string(buffer, used), std::string("SQLite3\0Text\0\0", 14));
    EXPECT_FALSE(SQLGetInstalledDrivers(buffer, 1, &used));
    // Without a list the call fails even though the buffer is large enough.
    platform::office::SetInstalledDriversForTesting(std::nullopt);
    EXPECT_FALSE(SQLGetInstalledDrivers(buffer, sizeof(buffer), &used));
    // The replaced list outlives the test body, so later tests in the same process would see it
    // without this call.
    platform::office::RestoreInstalledDrivers();
}

} // namespace
