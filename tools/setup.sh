#!/usr/bin/env bash
# Installs every Debian package the build, the studio and the tests need, and
# the interface fonts the studio ships. Quiet and quick when all is present.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build ccache pkg-config python3 git
  # Qt 5 Core, Gui, Widgets, Network
  qtbase5-dev qtbase5-dev-tools libqt5opengl5-dev
  # FFmpeg
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  # sound, archives, fonts, images, crypto
  libopenal-dev zlib1g-dev libfreetype-dev libpng-dev libzip-dev libssl-dev
  # OpenGL and a display for tests
  libgl-dev libegl-dev libgl1-mesa-dri mesa-utils xvfb xauth glslang-tools
  # physics
  libbullet-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # screen tests under Xvfb: the window's picture and the pointer
  imagemagick xdotool
  # the reference interpreter of the script-form benchmarks
  liblua5.4-dev
  # the LZ4 reference the world codec is checked and timed against
  liblz4-dev
  # fonts the interface falls back on, and icon glyphs for generated pictures
  fonts-dejavu-core fonts-noto-core fonts-materialdesignicons-webfont
  # the generated sprite pictures and interface sounds (tools/sprites)
  fonts-noto-mono python3-freetype python3-numpy python3-pil sox
  # Korean, Japanese and Chinese faces: the CJK fallbacks, and the wrap tests' ideographs
  fonts-noto-cjk fonts-noto-mono
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
      cat >&2 <<MSG
These Debian packages are missing:
  ${missing[*]}
Installing them needs root, and sudo is not installed. Either run this
command again as root (for example: su -c 'bash $0'), or install them
yourself as root and run it again:
  apt-get update && apt-get install --no-install-recommends ${missing[*]}
MSG
      exit 1
    fi
    SUDO="sudo"
    echo "Installing with sudo (it may ask for your password): ${missing[*]}"
  else
    echo "Installing: ${missing[*]}"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The interface faces are not committed: Rubik Medium comes from its npm
# package, the Noto faces from fonts-noto-core.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fonts="$root/data/fonts"
mkdir -p "$fonts"
if [[ ! -s "$fonts/rubik_medium.ttf" ]]; then
  tmp="$(mktemp -d)"
  if command -v npm >/dev/null && (cd "$tmp" && npm pack --silent @expo-google-fonts/rubik >/dev/null 2>&1); then
    tar -xzf "$tmp"/*.tgz -C "$tmp"
    cp "$tmp/package/500Medium/Rubik_500Medium.ttf" "$fonts/rubik_medium.ttf" 2>/dev/null || true
  fi
  rm -rf "$tmp"
  [[ -s "$fonts/rubik_medium.ttf" ]] || echo "Note: Rubik Medium could not be fetched; the interface uses Noto Sans in its place."
fi
for pair in "NotoSans-Regular.ttf:noto_regular.ttf" "NotoSans-Bold.ttf:noto_bold.ttf"; do
  src="/usr/share/fonts/truetype/noto/${pair%%:*}"
  dst="$fonts/${pair##*:}"
  [[ -s "$dst" || ! -f "$src" ]] || cp "$src" "$dst"
done
