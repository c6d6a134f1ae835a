#!/usr/bin/env bash
# Installs what is missing, builds everything (tests, benchmarks, fuzzers) and
# runs every test. Benchmarks are built, not run: see bench/README.md.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash tools/setup.sh

jobs="$(nproc)"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Paths inside the checkout are hashed relative to it, so a fresh clone in
# another folder still finds its compilations in the cache.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_HASH_SEED=0
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 ALSOFT_DRIVERS=null
export MESA_SHADER_CACHE_DIR="$(mktemp -d)"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"

# Fuzz targets: a separate clang build with sanitisers, each target run for a
# short fixed time. A crash or sanitizer report fails the run.
if grep -rqs "zb_fuzz(" --include=CMakeLists.txt fuzz tests runtime 2>/dev/null; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZB_FUZZ=ON -DZB_TESTS=OFF -DZB_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs" --target fuzz_all
  bash tools/run_fuzzers.sh build-fuzz "${ZB_FUZZ_SECONDS:-20}"
fi

# Every test runs once, except those labelled "gl" (they make a GL context or
# start the shell): one of those gets a second try, and its log says why the
# first failed. Any other test that fails fails the run. Both sets run, so a
# failure in the first still shows the second's results.
# The display must not reset: by default Xvfb resets whenever its last client
# leaves, and a test that connects during the reset gets no GL context.
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash -c '
  status=0
  ctest --test-dir build -j "$1" --output-on-failure --timeout 600 -LE "^gl$" || status=1
  ctest --test-dir build -j "$1" --output-on-failure --timeout 600 -L "^gl$" --repeat until-pass:2 || status=1
  exit $status' run_tests "$jobs"
