// The word-processing server's objects: application, documents, selection and what hangs off
// them.
#include "word/WordObjects.h"

#include "core/StringConv.h"
#include "image/ImageInfo.h"
#include "package/ZipPackage.h"
#include "win32/shellapi.h"

namespace office::word {

namespace {

// The show command ShellExecuteW expects for a normal window.
constexpr INT kShowNormal = 1;

// The n-th table (from 1) of the document, as its block.
Table& NthTable(OpenDocument& document, LONG n)
{
    // Only table blocks advance the count, because the increment sits behind the pointer test.
    // With blocks paragraph, table, paragraph, table, n = 2 yields the fourth block. Zero,
    // negative and too large numbers match nothing and reach the throw.
    LONG seen = 0;
    for (Block& block : document.document.blocks) {
        if (auto* table = std::get_if<Table>(&block); table && ++seen == n)
            return *table;
    }
    throw MemberFailure{L"The requested member of the collection does not exist."};
}

// Stands for a table by its ordinal, not by a reference, because edits to the block list can move
// the blocks. The table is looked up afresh on each call, and the call fails if there is no longer
// one with that number.
class TableObject : public WordObject {
public:
    TableObject(std::shared_ptr<OpenDocument> document, LONG ordinal)
        : m_document(std::move(document)), m_ordinal(ordinal)
    {}

protected:
    HRESULT Dispatch(Call& call) override
    {
        Table& table = NthTable(*m_document, m_ordinal);
        // Stays null unless the member is one of the style options, so the four of them share a
        // single assignment after the switch.
        bool* flag = nullptr;
        switch (call.Member()) {
        case dispid::kStyle:
            if (call.IsGet()) {
                call.ExpectCount(0, 0);
                call.Return(table.style);
                return S_OK;
            }
            // Anything but a get or a put leaves the switch with flag still null and ends as
            // member not found.
            if (!call.IsPut())
                break;
            table.style = TextOf(call.PutValue(), 0);
            return S_OK;
        case dispid::kApplyStyleHeadingRows:
            flag = &table.headingRows;
            break;
        case dispid::kApplyStyleLastRow:
            flag = &table.lastRow;
            break;
        case dispid::kApplyStyleFirstColumn:
            flag = &table.firstColumn;
            break;
        case dispid::kApplyStyleLastColumn:
            flag = &table.lastColumn;
            break;
        default:
            break;
        }
        // The style options can be set but not read. Any nonzero number turns one on, so the
        // automation value for true, -1, works as well as 1.
        if (flag == nullptr || !call.IsPut())
            return DISP_E_MEMBERNOTFOUND;
        *flag = NumberOf(call.PutValue(), 0) != 0;
        return S_OK;
    }

private:
    std::shared_ptr<OpenDocument> m_document;
    LONG m_ordinal;
};

// The ordinal of the table at block.
LONG TableOrdinal(const OpenDocument& document, size_t block)
{
    LONG ordinal = 0;
    for (size_t b = 0; b <= block && b < document.document.blocks.size(); ++b)
        ordinal += std::holds_alternative<Table>(document.document.blocks[b]) ? 1 : 0;
    return ordinal;
}

// Creates and looks up tables of one document. Both ways return a TableObject carrying an ordinal
// from 1.
class Tables : public WordObject {
public:
    Tables(std::shared_ptr<WordState> state, std::shared_ptr<OpenDocument> document)
        : m_state(std::move(state)), m_document(std::move(document))
    {}

protected:
    HRESULT Dispatch(Call& call) override
    {
        if (call.Member() == dispid::kTablesAdd && call.IsMethod()) {
            call.ExpectCount(3, 5);
            // The range must belong to this document; RangeArgument throws otherwise, before
            // anything is inserted.
            const RangeObject& range = RangeArgument(call, 0, m_document);
            // The two optional arguments are accepted, but their values do not affect the table.
            // They are read before the insertion, so a failure while reading them leaves the
            // document unchanged.
            call.Long(3, 0);
            call.Long(4, 0);
            const size_t block =
                edit::InsertTable(*m_state, range.At(), call.Long(1), call.Long(2));
            // InsertTable reports a block index, while table objects are numbered among tables
            // only, hence the conversion. It is done after the insertion so that the new table is
            // counted.
            call.Return(NewObject<TableObject>(m_document, TableOrdinal(*m_document, block)));
            return S_OK;
        }
        if (call.Member() == dispid::kItem && (call.IsMethod() || call.IsGet())) {
            call.ExpectCount(1, 1);
            const LONG index = call.Long(0);
            // Called only for its exception: a bad index fails here instead of on the first use of
            // the returned object.
            NthTable(*m_document, index);
            call.Return(NewObject<TableObject>(m_document, index));
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    std::shared_ptr<WordState> m_state;
    std::shared_ptr<OpenDocument> m_document;
};

// A handle on one picture's size, found by its index in the document's picture list. Sizes are in
// points and can be set but not read.
class InlineShape : public WordObject {
public:
    InlineShape(std::shared_ptr<OpenDocument> document, size_t picture)
        : m_document(std::move(document)), m_picture(picture)
    {}

protected:
    HRESULT Dispatch(Call& call) override
    {
        if (!call.IsPut())
            return DISP_E_MEMBERNOTFOUND;
        InlinePicture& picture = m_document->document.pictures.at(m_picture);
        const double value = NumberOf(call.PutValue(), 0);
        // The range test comes before the switch, so a rejected value never reaches the picture.
        // Sizes must be above 0 and at most 1584 points, scales above 0 and at most 10000 percent;
        // other members skip the test.
        const bool size = call.Member() == dispid::kHeight || call.Member() == dispid::kWidth;
        const bool scale =
            call.Member() == dispid::kScaleHeight || call.Member() == dispid::kScaleWidth;
        if ((size && (value <= 0 || value > 1584)) || (scale && (value <= 0 || value > 10000)))
            throw MemberFailure{L"The value is out of range."};
        switch (call.Member()) {
        case dispid::kHeight:
            picture.height = value;
            return S_OK;
        case dispid::kWidth:
            picture.width = value;
            return S_OK;
        case dispid::kScaleHeight:
            // Scaling starts from the natural size, not the current one, so setting 50 twice still
            // gives half: a natural height of 200 becomes 100 both times. Width and height change
            // independently.
            picture.height = picture.naturalHeight * value / 100.0;
            return S_OK;
        case dispid::kScaleWidth:
            picture.width = picture.naturalWidth * value / 100.0;
            return S_OK;
        case dispid::kLockAspectRatio:
            return S_OK; // the aspect lock is not kept in the file
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    std::shared_ptr<OpenDocument> m_document;
    size_t m_picture;
};

// Loads a picture file and embeds its bytes in the document. Everything that can be rejected is
// checked before the story is edited.
class InlineShapes : public WordObject {
public:
    InlineShapes(std::shared_ptr<WordState> state, std::shared_ptr<OpenDocument> document)
        : m_state(std::move(state)), m_document(std::move(document))
    {}

protected:
    HRESULT Dispatch(Call& call) override
    {
        if (call.Member() != dispid::kAddPicture || !call.IsMethod())
            return DISP_E_MEMBERNOTFOUND;
        call.ExpectCount(1, 4);
        const std::wstring path = call.String(0);
        // The first flag asks for a link to the file and the second for the picture to be stored
        // with the document. Only the defaults, no link and stored, match what the writer can
        // produce.
        if (call.Bool(1, false) || !call.Bool(2, true))
            throw MemberFailure{L"Only embedded pictures are supported."};
        // Without a range argument the picture goes to the selection's start.
        const Position at = call.Missing(3) ? m_state->at : RangeArgument(call, 3, m_document).At();
        const std::optional<std::string> bytes =
            package::ReadWholeFile(platform::core::WideToUtf8(path), package::kMaxPartBytes);
        // An unreadable file and an unknown image format both end with info empty and share one
        // error message. Past that check bytes is known to hold a value.
        const std::optional<image::ImageInfo> info =
            bytes ? image::ReadImageInfo(*bytes) : std::nullopt;
        if (!info)
            throw MemberFailure{L"The picture '" + path + L"' cannot be inserted."};
        // Pixels become points through the image's own resolution: 300 pixels at 96 dpi give 300 *
        // 72 / 96 = 225 points. The result serves as both the current and the natural size, the
        // latter being the base for later scaling.
        const double width = info->width * 72.0 / info->xDpi;
        const double height = info->height * 72.0 / info->yDpi;
        const size_t index =
            edit::InsertPicture(*m_state, at, InlinePicture{*bytes, width, height, width, height});
        call.Return(NewObject<InlineShape>(m_document, index));
        return S_OK;
    }

private:
    std::shared_ptr<WordState> m_state;
    std::shared_ptr<OpenDocument> m_document;
};

// Keeps no position of its own: an alignment set through it applies to wherever the shared
// selection is at that moment, not where it was when the object was obtained.
class ParagraphFormat : public WordObject {
public:
    explicit ParagraphFormat(std::shared_ptr<WordState> state) : m_state(std::move(state)) {}

protected:
    HRESULT Dispatch(Call& call) override
    {
        if (call.Member() != dispid::kAlignment || !call.IsPut())
            return DISP_E_MEMBERNOTFOUND;
        edit::SetAlignment(*m_state, static_cast<LONG>(NumberOf(call.PutValue(), 0)));
        return S_OK;
    }

private:
    std::shared_ptr<WordState> m_state;
};

// A thin front for the selection kept in WordState. It sorts calls into property reads and methods
// and leaves the editing to the edit functions, which change the shared state, so all Selection
// objects over one state show the same selection.
class Selection : public WordObject {
public:
    explicit Selection(std::shared_ptr<WordState> state) : m_state(std::move(state)) {}

protected:
    HRESULT Dispatch(Call& call) override
    {
        // Checked once for all members, so Property and Method can rely on an active document.
        if (!m_state->active)
            throw MemberFailure{L"There is no open document."};
        // A call flagged as both get and method is treated as a method.
        if (call.IsGet() && !call.IsMethod())
            return Property(call);
        if (!call.IsMethod())
            return DISP_E_MEMBERNOTFOUND;
        return Method(call);
    }

private:
    HRESULT Property(Call& call)
    {
        call.ExpectCount(0, 0);
        switch (call.Member()) {
        case dispid::kRange:
            // The range takes a copy of the current position, so moving the selection afterwards
            // does not move the range.
            call.Return(NewObject<RangeObject>(m_state->active, m_state->at));
            return S_OK;
        case dispid::kInlineShapes:
            call.Return(NewObject<InlineShapes>(m_state, m_state->active));
            return S_OK;
        case dispid::kParagraphFormat:
            call.Return(NewObject<ParagraphFormat>(m_state));
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

    // Shared by the left, right and down moves. The direction is folded into the count, so moving
    // left by 3 asks the edit function for -3. Unit and count default to one character.
    LONG Move(const Call& call, int direction)
    {
        call.ExpectCount(0, 3);
        const LONG unit = call.Long(0, kUnitCharacter);
        const LONG count = call.Long(1, 1) * direction;
        const bool extend = call.Long(2, 0) != 0;
        if (unit == kUnitCharacter)
            return edit::MoveCharacters(*m_state, count, extend);
        if (unit == kUnitCell)
            return edit::MoveCells(*m_state, count);
        // Line moves are accepted for MoveDown alone; the member is tested because MoveRight
        // arrives with the same direction.
        if (unit == kUnitLine && direction == 1 && call.Member() == dispid::kMoveDown)
            return edit::MoveLines(*m_state, count);
        throw MemberFailure{L"The unit is not valid for this move."};
    }

    HRESULT Method(Call& call)
    {
        switch (call.Member()) {
        case dispid::kMoveLeft:
            call.Return(Move(call, -1));
            return S_OK;
        case dispid::kMoveRight:
        case dispid::kMoveDown:
            call.Return(Move(call, 1));
            return S_OK;
        case dispid::kMoveEnd:
            // The arguments here are only unit and count, without the extend flag that Move reads,
            // since moving the end changes the selection's length by nature.
            call.ExpectCount(0, 2);
            if (call.Long(0, kUnitCharacter) != kUnitCharacter)
                throw MemberFailure{L"The unit is not valid for this move."};
            call.Return(edit::ExtendEnd(*m_state, call.Long(1, 1)));
            return S_OK;
        case dispid::kTypeText:
            call.ExpectCount(1, 1);
            edit::TypeText(*m_state, call.String(0));
            return S_OK;
        case dispid::kTypeParagraph:
            call.ExpectCount(0, 0);
            // A paragraph break is typed as a carriage return, so it takes the same editing path
            // as ordinary text.
            edit::TypeText(*m_state, L"\r");
            return S_OK;
        case dispid::kInsertRowsBelow:
            call.ExpectCount(0, 1);
            edit::InsertRowsBelow(*m_state, call.Long(0, 1));
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

    std::shared_ptr<WordState> m_state;
};

class DocumentObject : public WordObject {
public:
    DocumentObject(std::shared_ptr<WordState> state, std::shared_ptr<OpenDocument> document)
        : m_state(std::move(state)), m_document(std::move(document))
    {}

protected:
    HRESULT Dispatch(Call& call) override
    {
        // Member numbers are resolved per object: kTables has the same value as the application's
        // kDocuments, and only the receiving object tells them apart.
        if (call.Member() == dispid::kTables && call.IsGet() && !call.IsMethod()) {
            call.ExpectCount(0, 0);
            call.Return(NewObject<Tables>(m_state, m_document));
            return S_OK;
        }
        if (call.Member() == dispid::kSaveAs && call.IsMethod()) {
            SaveAs(call);
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    // Checks the arguments first and writes only when all of them are acceptable, so a refused
    // call leaves the target file untouched.
    void SaveAs(const Call& call)
    {
        call.ExpectCount(1, 11);
        const std::wstring path = call.String(0);
        const LONG format = call.Long(1, 0);
        // A missing format counts as 0. The accepted numbers do not change the output: each leads
        // to the same WriteDocument call.
        if (format != 0 && format != 12 && format != 16)
            throw MemberFailure{L"The file format is not supported."};
        call.Bool(2, false);
        // A password is refused outright, because ignoring it would leave the caller with an
        // unprotected file they believe to be protected.
        if (!call.String(3, L"").empty() || !call.String(5, L"").empty())
            throw MemberFailure{L"Password protection is not supported."};
        // These options are read as booleans, but their values have no effect on the file.
        for (UINT i : {4u, 6u, 7u, 8u, 9u, 10u})
            call.Bool(i, false);
        std::wstring reason;
        if (!WriteDocument(m_document->document, platform::core::WideToUtf8(path), &reason))
            throw MemberFailure{L"The document cannot be saved as '" + path + L"': " + reason};
        // A visible application shows the saved document: the desktop's program opens it.
        if (m_state->visible)
            ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, kShowNormal);
    }

    std::shared_ptr<WordState> m_state;
    std::shared_ptr<OpenDocument> m_document;
};

// Creates documents, blank or from a template file, and makes the new one active with a fresh
// selection.
class Documents : public WordObject {
public:
    explicit Documents(std::shared_ptr<WordState> state) : m_state(std::move(state)) {}

protected:
    HRESULT Dispatch(Call& call) override
    {
        if (call.Member() != dispid::kAdd || !call.IsMethod())
            return DISP_E_MEMBERNOTFOUND;
        call.ExpectCount(0, 4);
        const std::wstring templatePath = call.String(0, L"");
        call.Bool(1, false);
        call.Long(2, 0);
        auto document = std::make_shared<OpenDocument>();
        // Loading happens before the shared state is touched, so a template that fails to load
        // leaves the previous document active and its selection intact.
        document->document = templatePath.empty() ? BlankDocument() : Load(templatePath);
        m_state->active = document;
        // The selection starts at the beginning of the story: a document that starts with a
        // table has it in the first cell.
        m_state->at = Position{};
        // Position{} has row and column -1, meaning outside a table. Setting both to 0 makes
        // InTable() true for the first cell.
        if (std::holds_alternative<Table>(document->document.blocks.front()))
            m_state->at.row = m_state->at.column = 0;
        // The old extent and selection flags describe the previous document and would select text
        // in the new one if they were kept.
        m_state->extent = 0;
        m_state->cellSelected = m_state->rowSelected = false;
        call.Return(NewDocumentObject(m_state, document));
        return S_OK;
    }

private:
    // Reads at most 256 MiB. A file that cannot be read and one that cannot be parsed give
    // different messages; the second includes the reader's reason.
    static Document Load(const std::wstring& path)
    {
        const std::optional<std::string> bytes =
            package::ReadWholeFile(platform::core::WideToUtf8(path), 256u * 1024u * 1024u);
        if (!bytes)
            throw MemberFailure{L"The template '" + path + L"' cannot be found."};
        Document document;
        std::wstring reason;
        if (!ReadDocument(*bytes, &document, &reason))
            throw MemberFailure{L"The template '" + path + L"' cannot be used: " + reason + L"."};
        return document;
    }

    std::shared_ptr<WordState> m_state;
};

} // namespace

IDispatch* NewSelection(std::shared_ptr<WordState> state)
{
    return NewObject<Selection>(std::move(state));
}

IDispatch* NewDocumentObject(std::shared_ptr<WordState> state,
                             std::shared_ptr<OpenDocument> document)
{
    return NewObject<DocumentObject>(std::move(state), std::move(document));
}

// The reference returned is borrowed from the caller's argument, so it is usable only while that
// object lives.
const RangeObject& RangeArgument(const Call& call, UINT index,
                                 const std::shared_ptr<OpenDocument>& document)
{
    // Only ranges this server handed out are objects it can place things at.
    IDispatch* object = call.Object(index);
    const auto* range = dynamic_cast<const RangeObject*>(object);
    // The cast gives null for a missing object or a foreign type. Owners are compared by identity,
    // so a range of another open document is refused too: its block and offset would mean nothing
    // here. The error carries the argument's index.
    if (range == nullptr || range->Owner() != document)
        throw ArgumentError{DISP_E_TYPEMISMATCH, index};
    return *range;
}

// The one WordState made here is shared by the objects handed out below, which is how a document
// added through Documents becomes visible to Selection and ActiveDocument.
WordApplication::WordApplication() : m_state(std::make_shared<WordState>()) {}

HRESULT WordApplication::Dispatch(Call& call)
{
    switch (call.Member()) {
    case dispid::kVisible:
        if (call.IsPut()) {
            // Changing visibility opens no window by itself; the flag is read later by SaveAs to
            // decide whether to show the saved file.
            m_state->visible = NumberOf(call.PutValue(), 0) != 0;
            return S_OK;
        }
        if (!call.IsGet())
            break;
        call.ReturnBool(m_state->visible);
        return S_OK;
    case dispid::kDocuments:
        if (!call.IsGet())
            break;
        call.ExpectCount(0, 0);
        call.Return(NewObject<Documents>(m_state));
        return S_OK;
    case dispid::kSelection:
        if (!call.IsGet())
            break;
        call.ExpectCount(0, 0);
        call.Return(NewSelection(m_state));
        return S_OK;
    case dispid::kActiveDocument:
        if (!call.IsGet())
            break;
        call.ExpectCount(0, 0);
        // Without a document this is reported as a failure with a message, not as an empty result.
        // Otherwise each read wraps the same active document in a new object.
        if (!m_state->active)
            throw MemberFailure{L"There is no open document."};
        call.Return(NewDocumentObject(m_state, m_state->active));
        return S_OK;
    default:
        break;
    }
    return DISP_E_MEMBERNOTFOUND;
}

} // namespace office::word
