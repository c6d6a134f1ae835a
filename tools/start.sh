#!/usr/bin/env bash
# Installs what is missing, builds the studio and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZB_TESTS=OFF -DZB_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)"
if [[ -x build/bin/zbstudio ]]; then
  exec build/bin/zbstudio "$@"
fi
cat <<'MSG'
The studio's window cannot open yet: its application shell is not built.
What this build holds so far is listed under "What works so far" in README.md;
run `bash tools/test.sh` to build and exercise it.
MSG
exit 1
