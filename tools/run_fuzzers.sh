#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a fixed time, in parallel, each
# on its own corpus seeded from fuzz/corpus/<target> when that folder exists.
set -uo pipefail
build="$(cd "$1" && pwd)"; seconds="$2"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
status=0
pids=()
names=()
for bin in "$build"/bin/fuzz_*; do
  [[ -x "$bin" ]] || continue
  name="$(basename "$bin")"
  corpus="$work/$name"; mkdir -p "$corpus"
  seeds="$root/fuzz/corpus/${name#fuzz_}"
  [[ -d "$seeds" ]] && cp -r "$seeds"/. "$corpus"/
  ( cd "$work" && "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
      -print_final_stats=0 "$corpus" >"$work/$name.log" 2>&1 ) &
  pids+=($!); names+=("$name")
done
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${names[$i]}: no crash in ${seconds}s"
  else
    echo "fuzz ${names[$i]}: FAILED"; tail -40 "$work/${names[$i]}.log"; status=1
  fi
done
rm -rf "$work"
exit $status
