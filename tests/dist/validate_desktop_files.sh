#!/usr/bin/env bash
# validate_desktop_files.sh DESKTOP METAINFO: what software centres and menus
# read must pass their own validators, warnings included.
set -uo pipefail
for need in desktop-file-validate:desktop-file-utils appstreamcli:appstream; do
    command -v "${need%%:*}" >/dev/null || {
        echo "FAIL: ${need%%:*} is missing (package ${need#*:}, see scripts/deps.sh)"
        exit 1
    }
done
desktop-file-validate "$1" || { echo "FAIL: $1"; exit 1; }
appstreamcli validate --no-net "$2" || { echo "FAIL: $2"; exit 1; }
echo "desktop entry and metainfo: valid"
