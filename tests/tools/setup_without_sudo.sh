#!/usr/bin/env bash
# tools/setup.sh run by a user who is not root on a machine without sudo:
# it must say what is missing and what to run, and exit 1 without trying
# to install anything.
set -euo pipefail
root="$1"
fake="$(mktemp -d)"
trap 'rm -rf "$fake"' EXIT
# A PATH holding only what the script needs: no sudo, an id that is not
# root, and a package query that finds nothing installed.
for tool in bash cat grep dirname mkdir; do ln -s "$(command -v "$tool")" "$fake/$tool"; done
printf '#!/bin/sh\necho 1000\n' >"$fake/id"
printf '#!/bin/sh\nexit 1\n' >"$fake/dpkg-query"
printf '#!/bin/sh\necho "apt-get must not run" >&2\nexit 99\n' >"$fake/apt-get"
chmod +x "$fake/id" "$fake/dpkg-query" "$fake/apt-get"
set +e
out="$(PATH="$fake" bash "$root/tools/setup.sh" 2>&1)"
code=$?
set -e
fail() { echo "FAILED: $1"; echo "--- output ---"; echo "$out"; exit 1; }
[[ $code -eq 1 ]] || fail "exit code $code, expected 1"
grep -q "sudo is not installed" <<<"$out" || fail "no word about sudo"
grep -q "apt-get update && apt-get install --no-install-recommends .*cmake" <<<"$out" || fail "no command to run"
grep -q "must not run" <<<"$out" && fail "apt-get was called"
echo "setup without sudo: passed"
