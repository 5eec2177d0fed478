// Writes the Office templates of the installation into the program folder: the Excel
// templates "Template0.xls" (English) and "Template1.xls" (Chinese), a title row above the
// table and the sheets "Sheet1" and "Sheet2" the export needs, and the Word template
// "Template1.dot", a title and three lines above the table. Their "Position" keys (the rows or
// lines the table starts after) go into the folder's Config.ini, next to what it holds.
//
// Usage: MakeOfficeTemplates <program folder>
#include "excel/WorkbookModel.h"
#include "word/DocumentModel.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool WriteExcelTemplate(const std::string& path, const std::wstring& title)
{
    office::excel::Workbook book = office::excel::NewWorkbook();
    office::excel::Cell cell;
    cell.kind = office::excel::Cell::Kind::Text;
    cell.text = title;
    book.sheets[0].cells[{1, 1}] = cell;
    std::wstring reason;
    return office::excel::WriteWorkbook(book, path, &reason);
}

bool WriteWordTemplate(const std::string& path)
{
    office::word::Document document;
    for (const wchar_t* line : {L"测量报告", L"", L"日期:", L""}) {
        office::word::Paragraph paragraph;
        for (const wchar_t* c = line; *c; ++c)
            paragraph.items.push_back(office::word::Item{*c, -1});
        paragraph.alignment = line == std::wstring(L"测量报告") ? 1 : 0;
        document.blocks.emplace_back(paragraph);
    }
    document.blocks.emplace_back(office::word::Paragraph{});
    std::wstring reason;
    return office::word::WriteDocument(document, path, &reason);
}

// Sets the key in the section of the INI text, keeping everything else.
std::string SetKey(const std::string& text, const std::string& section, const std::string& key,
                   const std::string& value)
{
    std::istringstream in(text);
    std::ostringstream out;
    bool inSection = false, done = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '[') {
            if (inSection && !done)
                out << key << '=' << value << '\n', done = true;
            inSection = line.rfind("[" + section + "]", 0) == 0;
        } else if (inSection && line.rfind(key + "=", 0) == 0) {
            out << key << '=' << value << '\n';
            done = true;
            continue;
        }
        out << line << '\n';
    }
    if (inSection && !done)
        out << key << '=' << value << '\n', done = true;
    if (!done)
        out << '[' << section << "]\n" << key << '=' << value << '\n';
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeOfficeTemplates <program folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    if (!WriteExcelTemplate(folder + "Template0.xls", L"Measurement results") ||
        !WriteExcelTemplate(folder + "Template1.xls", L"测量结果") ||
        !WriteWordTemplate(folder + "Template1.dot")) {
        std::fprintf(stderr, "MakeOfficeTemplates: cannot write the templates\n");
        return 1;
    }
    std::string ini;
    {
        std::ifstream in(folder + "Config.ini");
        std::ostringstream text;
        text << in.rdbuf();
        ini = text.str();
    }
    ini = SetKey(ini, "ExcelTemplate0", "Position", "1");
    ini = SetKey(ini, "ExcelTemplate1", "Position", "1");
    ini = SetKey(ini, "WordTemplate1", "Position", "4");
    std::ofstream out(folder + "Config.ini", std::ios::trunc);
    out << ini;
    return out ? 0 : 1;
}
