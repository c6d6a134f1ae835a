#!/usr/bin/env bash
# Installs what is missing, builds the studio and starts it. The build is
# quiet: one line while it runs, its whole output only when it fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash tools/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
log="$root/build/build.log"
mkdir -p build
echo "Building the studio (the full output goes to build/build.log)..."
if ! { cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZB_TESTS=OFF -DZB_BENCH=OFF &&
       cmake --build build -j "$(nproc)"; } >"$log" 2>&1; then
  tail -n 60 "$log" >&2
  echo "The build failed; the lines above are the end of build/build.log." >&2
  exit 1
fi
echo "Starting the studio."
exec build/bin/zbstudio "$@"
