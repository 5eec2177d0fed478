// GetOpenFileNameW and GetSaveFileNameW on Qt's file dialog, and GetFileTitleW.
//
// The chosen names are written to the caller's buffer as Windows writes them: one full path,
// or for several files of a multi-select dialog the folder and then each name, every part
// null-terminated and the list ended by a second null. A result longer than the buffer fails
// with FNERR_BUFFERTOOSMALL.
#include "commdlg/CommonDialogSupport.h"
#include "commdlg/QtModal.h"

#include "controls/Control.h"

#include <QFileDialog>

#include <cstring>

namespace platform::user {

namespace {

// The caller's OPENFILENAMEW is first reduced to a request holding bounded copies of its strings,
// which feeds both the hook's record and the Qt dialog. RunFileDialog drives the sequence:
// validate, build the request, ask the hook, run the dialog if it is left to the user, then write
// the result. Hook answers and user choices go through the same WriteResult, so default
// extensions, offsets and buffer checks apply to both. Paths use forward slashes throughout.
struct FileRequest {
    bool save = false;
    // The order matters: filter indexes are 1-based positions in this list, with 0 standing for no
    // choice.
    std::vector<std::pair<std::wstring, std::wstring>> filters;
    std::wstring folder;
    std::wstring name;
    std::wstring title;
};

// Gives the part before the last slash: "/a/b.txt" yields "/a", "/b.txt" yields "/" so that the
// root is not lost, and a bare name yields an empty string.
std::wstring FolderOf(const std::wstring& path)
{
    size_t slash = path.find_last_of(L'/');
    if (slash == std::wstring::npos)
        return {};
    return slash == 0 ? std::wstring(L"/") : path.substr(0, slash);
}

// A path ending in a slash gives an empty name, which GetFileTitleW treats as a failure.
std::wstring NameOf(const std::wstring& path)
{
    size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

FileRequest RequestOf(const OPENFILENAMEW& ofn, bool save)
{
    FileRequest request;
    request.save = save;
    request.filters = ParseFilter(ofn.lpstrFilter);
    // lpstrFile is both input and output; nMaxFile bounds the read in case the buffer has no
    // terminator.
    std::wstring initial = BoundedText(ofn.lpstrFile, ofn.nMaxFile);
    request.folder = BoundedText(ofn.lpstrInitialDir, MAX_PATH * 4);
    // An explicit lpstrInitialDir wins over the folder inside the initial name, but the name is
    // cut to its last part in either case. "/a/b.txt" with no initial directory gives folder "/a"
    // and name "b.txt".
    if (initial.find(L'/') != std::wstring::npos) {
        if (request.folder.empty())
            request.folder = FolderOf(initial);
        initial = NameOf(initial);
    }
    request.name = initial;
    request.title = ofn.lpstrTitle ? BoundedText(ofn.lpstrTitle, 1024)
                                   : std::wstring(save ? L"Save As" : L"Open");
    return request;
}

// Joins the pairs with bars for the hook's record, for example "Text|*.txt|All|*.*".
std::wstring FilterText(const FileRequest& request)
{
    std::wstring text;
    for (const auto& [name, pattern] : request.filters) {
        if (!text.empty())
            text += L'|';
        text += name + L'|' + pattern;
    }
    return text;
}

// The name of a filter as Qt shows it: the text without its own pattern part, then the
// patterns the filter really uses.
QString QtFilter(const std::wstring& name, const std::wstring& pattern)
{
    QString shown = ToQString(name);
    int open = static_cast<int>(shown.lastIndexOf(QLatin1Char('(')));
    // "Text (*.txt)" with the pattern "*.txt;*.log" becomes "Text (*.txt *.log)", since Qt
    // separates patterns by spaces. A parenthesis at position 0 is kept, as cutting there would
    // leave no text.
    if (open > 0)
        shown = shown.left(open).trimmed();
    QString patterns = ToQString(pattern);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return shown + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

CommonDialogResult RunQtFileDialog(const FileRequest& request, const OPENFILENAMEW& ofn)
{
    CommonDialogResult result = CommonDialogResult::Cancel();
    RunModalOnQtThread([&] {
        QFileDialog dialog(nullptr, ToQString(request.title), ToQString(request.folder));
        QStringList filters;
        for (const auto& [name, pattern] : request.filters)
            filters << QtFilter(name, pattern);
        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
        // An index of 0 is taken as the first filter. One past the end selects nothing and leaves
        // Qt's own choice, which also covers an empty filter list.
        DWORD index = ofn.nFilterIndex ? ofn.nFilterIndex : 1;
        if (index <= static_cast<DWORD>(filters.size()))
            dialog.selectNameFilter(filters[static_cast<int>(index) - 1]);
        if (request.save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            // Qt asks before overwriting by default, so the question has to be switched off when
            // the caller did not request it.
            if (!(ofn.Flags & OFN_OVERWRITEPROMPT))
                dialog.setOption(QFileDialog::DontConfirmOverwrite);
        } else if (ofn.Flags & OFN_ALLOWMULTISELECT) {
            dialog.setFileMode(QFileDialog::ExistingFiles);
        } else {
            dialog.setFileMode((ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                               : QFileDialog::AnyFile);
        }
        if (!request.name.empty())
            dialog.selectFile(ToQString(request.name));
        if (dialog.exec() != QDialog::Accepted)
            return;
        result.ok = true;
        for (const QString& file : dialog.selectedFiles())
            result.files.push_back(FromQString(file));
        // The position is looked up among the strings built above, so two identical filters both
        // report the first one. A filter that is not found gives 0, which WriteResult replaces
        // with the caller's index.
        int chosen = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
        result.filterIndex = chosen >= 0 ? static_cast<DWORD>(chosen + 1) : 0;
    });
    return result;
}

// The extension to append to a name without one: lpstrDefExt, or for an empty one the
// extension of the chosen filter's first pattern.
std::wstring DefaultExtension(const OPENFILENAMEW& ofn, const FileRequest& request,
                              DWORD filterIndex)
{
    // A null lpstrDefExt means that nothing is appended, whereas an empty one falls through to the
    // filter's pattern.
    if (!ofn.lpstrDefExt)
        return {};
    std::wstring extension = BoundedText(ofn.lpstrDefExt, 64);
    if (!extension.empty())
        return extension;
    if (filterIndex == 0 || filterIndex > request.filters.size())
        return {};
    std::wstring pattern = request.filters[filterIndex - 1].second;
    // Cuts the list to its first pattern; without a semicolon, find returns npos and the whole
    // string stays.
    pattern = pattern.substr(0, pattern.find(L';'));
    // Only a plain "*.ext" supplies an extension: "*.txt;*.log" gives "txt", while "*.*" gives
    // none because a wildcard follows the dot.
    if (pattern.rfind(L"*.", 0) == 0 && pattern.find_first_of(L"*?", 2) == std::wstring::npos)
        return pattern.substr(2);
    return {};
}

// Looks at the last path part only, so a dot in a folder name does not count. "report.v2" and
// ".profile" have an extension, but "report." does not.
bool HasExtension(const std::wstring& path)
{
    std::wstring name = NameOf(path);
    size_t dot = name.find_last_of(L'.');
    return dot != std::wstring::npos && dot + 1 < name.size();
}

// Writes the chosen names as Windows does; false (with the extended error) when they do not
// fit or do not share one folder.
bool WriteResult(OPENFILENAMEW* ofn, const FileRequest& request, CommonDialogResult result)
{
    if (result.files.empty()) {
        SetCommDlgError(FNERR_INVALIDFILENAME);
        return false;
    }
    // The filter reported by the dialog comes first, then the caller's index, then 1.
    DWORD filterIndex =
        result.filterIndex ? result.filterIndex : (ofn->nFilterIndex ? ofn->nFilterIndex : 1);
    std::wstring extension = DefaultExtension(*ofn, request, filterIndex);
    // The extension is added before the text is laid out, so the size check and the offsets
    // include it.
    for (std::wstring& file : result.files) {
        if (!extension.empty() && !HasExtension(file))
            file += L"." + extension;
    }
    std::wstring out;
    WORD nameOffset = 0, extensionOffset = 0;
    // Without OFN_ALLOWMULTISELECT, only the first of several names is written, in the single-path
    // form.
    bool several = result.files.size() > 1 && (ofn->Flags & OFN_ALLOWMULTISELECT);
    if (several) {
        std::wstring folder = FolderOf(result.files.front());
        out = folder;
        out += L'\0';
        // Files "/d/a" and "/d/b" are laid out as "/d\0a\0b\0\0", 8 characters, with the first
        // name at offset 3. The folder is written once, so a file from another folder cannot be
        // expressed and fails the call.
        for (const std::wstring& file : result.files) {
            if (FolderOf(file) != folder) {
                SetCommDlgError(FNERR_INVALIDFILENAME);
                return false;
            }
            out += NameOf(file);
            out += L'\0';
        }
        out += L'\0';
        nameOffset = static_cast<WORD>(std::min<size_t>(folder.size() + 1, 0xFFFF));
    } else {
        const std::wstring& file = result.files.front();
        out = file;
        out += L'\0';
        size_t slash = file.find_last_of(L'/');
        size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
        size_t dot = file.find_last_of(L'.');
        nameOffset = static_cast<WORD>(std::min<size_t>(nameStart, 0xFFFF));
        // For "/d/a.txt" the name starts at 3 and the extension at 5. Without a dot in the name
        // part, as in "/d.x/a", the offset points at the terminator. Values are capped at 0xFFFF
        // so that they do not wrap in a WORD.
        extensionOffset = static_cast<WORD>(std::min<size_t>(
            dot != std::wstring::npos && dot >= nameStart ? dot + 1 : file.size(), 0xFFFF));
    }
    // out already counts its terminators, so a result of exactly nMaxFile characters fits. On
    // failure the offsets, filter index and flags stay as the caller set them.
    if (out.size() > ofn->nMaxFile) {
        if (ofn->nMaxFile >= 2) {
            // The size needed, in characters, in the buffer's first two characters.
            WORD needed = static_cast<WORD>(std::min<size_t>(out.size(), 0xFFFF));
            ofn->lpstrFile[0] = static_cast<WCHAR>(needed);
            ofn->lpstrFile[1] = 0;
        }
        SetCommDlgError(FNERR_BUFFERTOOSMALL);
        return false;
    }
    std::wmemcpy(ofn->lpstrFile, out.data(), out.size());
    ofn->nFileOffset = nameOffset;
    ofn->nFileExtension = extensionOffset;
    ofn->nFilterIndex = filterIndex;
    ofn->Flags &= ~OFN_READONLY;
    // Several files have no single title, so the title buffer then receives an empty string.
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0)
        CopyTextOut(several ? std::wstring() : NameOf(result.files.front()), ofn->lpstrFileTitle,
                    static_cast<int>(ofn->nMaxFileTitle));
    return true;
}

BOOL RunFileDialog(LPOPENFILENAMEW ofn, bool save)
{
    SetCommDlgError(0);
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEW)) {
        SetCommDlgError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    // The buffer is where the result goes, so a request without one is refused before any dialog
    // appears.
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        SetCommDlgError(CDERR_INITIALIZATION);
        return FALSE;
    }
    FileRequest request = RequestOf(*ofn, save);
    ShownDialog record;
    record.kind = save ? ShownKind::SaveFile : ShownKind::OpenFile;
    record.caption = request.title;
    record.flags = ofn->Flags;
    record.filter = FilterText(request);
    record.initialPath = request.folder.empty() ? request.name
                         : request.name.empty() ? request.folder
                                                : request.folder + L"/" + request.name;
    CommonDialogResult result;
    HookOutcome outcome = AskCommonDialogHook(&record, &result);
    if (outcome == HookOutcome::User) {
        result = RunQtFileDialog(request, *ofn);
        record.result = result.ok ? TRUE : FALSE;
        RecordShown(record);
    }
    // A cancel returns with the extended error still 0, which lets the caller tell it from a
    // failure.
    if (!result.ok)
        return FALSE;
    return WriteResult(ofn, request, std::move(result)) ? TRUE : FALSE;
}

} // namespace

} // namespace platform::user

using namespace platform::user;

BOOL GetOpenFileNameW(LPOPENFILENAMEW lpofn)
{
    return RunFileDialog(lpofn, false);
}

BOOL GetSaveFileNameW(LPOPENFILENAMEW lpofn)
{
    return RunFileDialog(lpofn, true);
}

short GetFileTitleW(LPCWSTR lpszFile, LPWSTR Buf, WORD cchSize)
{
    if (!lpszFile)
        return -1;
    std::wstring name = NameOf(BoundedText(lpszFile, 32768));
    if (name.empty())
        return -1;
    // The name needs room for its terminator: "a.txt" fits in 6 characters, and a cchSize of 5
    // returns 6, the size needed. The cap keeps that value a positive short.
    if (!Buf || cchSize <= name.size())
        return static_cast<short>(std::min<size_t>(name.size() + 1, 0x7FFF));
    CopyTextOut(name, Buf, cchSize);
    return 0;
}
