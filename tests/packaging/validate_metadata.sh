#!/bin/sh
# Validates the desktop entry or the AppStream metadata with the tool desktops themselves use.
# Usage: validate_metadata.sh desktop|metainfo FILE. Exit 77 (skipped) where the tool is missing.
set -u
kind=$1
file=$2
case $kind in
    desktop) tool=desktop-file-validate; package=desktop-file-utils ;;
    metainfo) tool=appstreamcli; package=appstream ;;
    *) echo "validate_metadata: unknown kind $kind" >&2; exit 2 ;;
esac
if ! command -v "$tool" >/dev/null 2>&1; then
    echo "validate_metadata: $tool not installed (Debian package $package), skipped"
    exit 77
fi
if [ "$kind" = desktop ]; then
    # Silent when the file is valid; hints are printed but are no failure.
    desktop-file-validate "$file" || exit 1
else
    # --no-net: the test must not depend on the network.
    appstreamcli validate --no-net "$file" || exit 1
fi
echo "validate_metadata: $file is valid"
