#!/bin/sh
# Checks with nm -C that the program ($1) defines no symbol of the test doubles and test support
# (the namespaces testdoubles and testsupport, and every namespace whose name ends in "test"),
# and that nm reads its symbols at all (the application object's InitInstance is there). With
# --doubles-only as $2 the program is a test program of the real features, which may hold test
# support but no test double. Either way the analysis features must be the real ones: the Office
# exporter's workbook writer, the DXF painter, the picture processor's edge detector and the
# exported-file list's folder scan are defined by them alone, never by their recording
# stand-ins. Exit 77 (a skip) when nm is missing.
program="$1"
test_code='(^|[^A-Za-z0-9_])(testdoubles|testsupport|[A-Za-z0-9_]*test)::'
if [ "$2" = "--doubles-only" ]; then
    test_code='(^|[^A-Za-z0-9_])testdoubles::'
fi
if ! command -v nm >/dev/null 2>&1; then
    echo "nm is not installed: the program's symbols not checked"
    exit 77
fi
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
nm -C --defined-only "$program" >"$work/symbols" || exit 1
if ! grep -q 'CLumivueApp::InitInstance()' "$work/symbols"; then
    echo "nm lists no CLumivueApp::InitInstance() in $program: its symbols cannot be read"
    exit 1
fi
grep -E "$test_code" "$work/symbols" >"$work/test_symbols"
if [ -s "$work/test_symbols" ]; then
    echo "symbols of test code in $program:"
    head -n 20 "$work/test_symbols"
    exit 1
fi
for feature in 'COfficeExporter::WriteWorkbook(' 'CDxfPainter::' 'CannyEdgeDetector' \
    'CExportFileList::ScanFolder('; do
    if ! grep -qF "$feature" "$work/symbols"; then
        echo "no $feature in $program: an analysis feature is not the real one"
        exit 1
    fi
done
echo "nm -C lists $(wc -l <"$work/symbols") symbols of $program, none of test code"
