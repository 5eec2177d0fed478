#!/bin/sh
# Checks with nm -D that the library ($1) exports every name of the export list ($2) as a
# function, and no other function. (Unique data symbols of the C++ library's templates stay
# global in any shared object and are not counted.) Exit 77 (a skip) when nm is missing.
library="$1"
list="$2"
if ! command -v nm >/dev/null 2>&1; then
    echo "nm is not installed: export names not checked"
    exit 77
fi
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
nm -D --defined-only "$library" | awk '$2 == "T" { print $3 }' | sort -u >"$work/functions"
grep -v '^#' "$list" | sed '/^$/d' | sort -u >"$work/expected"
status=0
missing=$(comm -23 "$work/expected" "$work/functions")
if [ -n "$missing" ]; then
    echo "not exported as functions:"
    echo "$missing"
    status=1
fi
unexpected=$(comm -13 "$work/expected" "$work/functions")
if [ -n "$unexpected" ]; then
    echo "functions exported but not in the list:"
    echo "$unexpected"
    status=1
fi
if [ $status -eq 0 ]; then
    echo "nm -D lists all $(wc -l <"$work/expected") export names and no other function"
fi
exit $status
