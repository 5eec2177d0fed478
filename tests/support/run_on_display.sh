#!/bin/sh
# Runs a test program on an X server of its own, on the xcb platform. Exit 77 (a skip) when
# xvfb-run or xdotool is missing.
for tool in xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is not installed: the test on a real display is skipped"
        exit 77
    fi
done
exec xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb "$@"
