// The spreadsheet server's application and workbook collection.
#include "excel/ExcelObjects.h"

#include "core/StringConv.h"
#include "package/ZipPackage.h"

namespace office::excel {

namespace {

// Serves the two upper levels of the automation tree: the application hands out the workbook
// collection, and the collection hands out workbooks. Both hold a shared pointer to the one
// ExcelState that the application creates, so the open workbooks and the alert flags are the same
// through whichever object they are reached. Each Dispatch selects by DISPID and checks the kind
// of access before it touches arguments; an unsupported kind breaks out of the switch and ends as
// DISP_E_MEMBERNOTFOUND.
class Workbooks : public ExcelObject {
public:
    explicit Workbooks(std::shared_ptr<ExcelState> state) : m_state(std::move(state)) {}

protected:
    HRESULT Dispatch(Call& call) override
    {
        switch (call.Member()) {
        case dispid::kAdd:
            if (!call.IsMethod())
                break;
            call.ExpectCount(0, 1);
            // A missing argument and an empty text both reach Add as an empty path, which means no
            // template.
            call.Return(Add(call.Missing(0) ? std::wstring() : TextOf(call.At(0), 0)));
            return S_OK;
        case dispid::kClose:
            if (!call.IsMethod())
                break;
            call.ExpectCount(0, 0);
            // Drops the collection's references without saving. A client that still holds a
            // workbook object keeps that workbook alive through its own shared pointer.
            m_state->workbooks.clear();
            return S_OK;
        case dispid::kCount:
            if (!call.IsGet())
                break;
            call.ExpectCount(0, 0);
            call.Return(static_cast<LONG>(m_state->workbooks.size()));
            return S_OK;
        default:
            break;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    // A new workbook, empty or a copy of the template file's contents.
    IDispatch* Add(const std::wstring& templatePath)
    {
        auto workbook = std::make_shared<OpenWorkbook>();
        if (templatePath.empty()) {
            workbook->book = NewWorkbook();
        } else {
            const std::optional<std::string> bytes = package::ReadWholeFile(
                platform::core::WideToUtf8(templatePath), 256u * 1024u * 1024u);
            if (!bytes)
                throw MemberFailure{L"The file '" + templatePath + L"' cannot be found."};
            std::wstring reason;
            if (!ReadWorkbook(*bytes, &workbook->book, &reason))
                throw MemberFailure{L"The file '" + templatePath + L"' cannot be used: " + reason +
                                    L"."};
        }
        // Reached only once the contents are complete, so a template that fails to load leaves the
        // collection and its count unchanged.
        m_state->workbooks.push_back(workbook);
        return NewWorkbook(m_state, workbook);
    }

    std::shared_ptr<ExcelState> m_state;
};

} // namespace

IDispatch* NewWorkbooks(std::shared_ptr<ExcelState> state)
{
    return NewObject<Workbooks>(std::move(state));
}

ExcelApplication::ExcelApplication() : m_state(std::make_shared<ExcelState>()) {}

HRESULT ExcelApplication::Dispatch(Call& call)
{
    switch (call.Member()) {
    case dispid::kWorkbooks:
        if (!call.IsGet())
            break;
        call.ExpectCount(0, 0);
        call.Return(NewWorkbooks(m_state));
        return S_OK;
    case dispid::kVersion:
        if (!call.IsGet())
            break;
        call.ExpectCount(0, 0);
        call.Return(std::wstring(kVersionText));
        return S_OK;
    case dispid::kDisplayAlerts:
    case dispid::kAlertBeforeOverwriting: {
        // The reference lets one branch serve both flags, for reading and writing.
        bool& flag = call.Member() == dispid::kDisplayAlerts ? m_state->displayAlerts
                                                             : m_state->alertBeforeOverwriting;
        if (call.IsPut()) {
            call.ExpectCount(0, 0);
            flag = NumberOf(call.PutValue(), 0) != 0;
        } else if (call.IsGet()) {
            call.ReturnBool(flag);
        } else {
            break;
        }
        return S_OK;
    }
    case dispid::kQuit:
        if (!call.IsMethod())
            break;
        call.ExpectCount(0, 0);
        // Only the workbooks go; the state and its alert flags last as long as an object holds
        // them.
        m_state->workbooks.clear();
        return S_OK;
    default:
        break;
    }
    return DISP_E_MEMBERNOTFOUND;
}

} // namespace office::excel
