// Fuzz target: the Office package reader (zip container, XML parts, pictures) of the
// spreadsheet and word-processing servers. The input is read as a workbook and as a document;
// a workbook that is read whole must then be written and read back with the same sheets.
#include "excel/WorkbookModel.h"
#include "word/DocumentModel.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// One file per process for the round trip.
std::string RoundTripPath()
{
    return "/tmp/fuzz-office-package-" + std::to_string(::getpid()) + ".xlsx";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::wstring reason;
    office::word::Document document;
    office::word::ReadDocument(bytes, &document, &reason);
    office::excel::Workbook workbook;
    if (!office::excel::ReadWorkbook(bytes, &workbook, &reason))
        return 0;
    const std::string path = RoundTripPath();
    if (office::excel::WriteWorkbook(workbook, path, &reason)) {
        FILE* file = std::fopen(path.c_str(), "rb");
        std::string written;
        char buffer[65536];
        for (size_t got; file && (got = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
            written.append(buffer, got);
        if (file)
            std::fclose(file);
        office::excel::Workbook again;
        if (!office::excel::ReadWorkbook(written, &again, &reason) ||
            again.sheets.size() != workbook.sheets.size())
            __builtin_trap();
    }
    std::remove(path.c_str());
    return 0;
}
