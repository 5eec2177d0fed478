#!/bin/sh
# Checks with nm -D that every binary given exports setMouseProgressHook and
# clearMouseProgressHook as defined functions. Exit 77 (a skip) when nm is missing.
if ! command -v nm >/dev/null 2>&1; then
    echo "nm is not installed: the exports not checked"
    exit 77
fi
status=0
for binary in "$@"; do
    for name in setMouseProgressHook clearMouseProgressHook; do
        if nm -D --defined-only "$binary" | grep -Eq "^[0-9a-f]+ T $name\$"; then
            echo "$binary exports $name"
        else
            echo "$binary does not export $name"
            status=1
        fi
    done
done
exit $status
