#!/usr/bin/env bash
# Starts Tavi on a fresh program folder as a returning user would see it
# (language chosen, this version seen, no start-up page), with the addresses
# given: tavi-fresh-profile.sh PROFILE_DIR URL...
set -euo pipefail
profile="$1"; shift
mkdir -p "$profile/Config"
printf '[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=6\r\n' > "$profile/Config/vorn.ini"
exec "${TAVI_EXE:-$(dirname "$0")/../build/src/qt/tavi}" --home "$profile" "$@"
