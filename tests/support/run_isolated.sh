#!/usr/bin/env bash
# Runs one test with a private home, XDG folders and runtime folder, so no
# test touches the user's files or another test's.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-test.XXXXXX")
mkdir -p "$root/home/Documents" "$root/config" "$root/data" "$root/cache" "$root/runtime"
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
       XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" XDG_DOCUMENTS_DIR="$root/home/Documents"
"$@"
rc=$?
rm -rf "$root"
exit $rc
