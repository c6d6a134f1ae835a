#!/usr/bin/env bash
# Starts the studio as the README does, under Xvfb, with a fresh user folder
# and no asset set, and checks the first screen it shows against the set-up
# card's layout: a 600 x 500 card in the panel colour centred on the
# background, texts in its title and list rows, buttons on its lower row.
# With "home" it then presses "Continue without Minecraft" and waits for the
# home screen, which a first start shows under the welcome popup. The pictures are kept as test
# artefacts. Exit 77 (skipped) names the start-up script that is not built
# into the program yet.
set -uo pipefail
studio="$1"; artefacts="$2"; scenario="${3:-mc_setup}"
# Under the test command's Xvfb when there is one; otherwise a display of its own.
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"; fi
mkdir -p "$artefacts"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
export ZB_NO_FATAL_DIALOG=1 LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb
log="$(dirname "$studio")/Data/log.txt"
rm -f "$log"
W=1280; H=800
shot="$artefacts/first_screen_${scenario}.png"

run() {
  "$studio" & pid=$!
  for _ in $(seq 1 60); do
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || break
    grep -q "Script not implemented\|FATAL ERROR" "$log" 2>/dev/null && break
    [ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)" ] && sleep 3 && break
  done
  missing="$(grep -o "Script not implemented: [a-z_0-9]*" "$log" 2>/dev/null | head -1)"
  if [ -n "$missing" ]; then
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    echo "Skipped: the road to the first screen needs a script not built yet ($missing)"
    exit 77
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "The studio ended before showing its first screen:"; tail -20 "$log"; exit 1
  fi
  win="$(xdotool search --onlyvisible --pid "$pid" | head -1)"
  xdotool windowmove "$win" 0 0 windowsize "$win" "$W" "$H"; sleep 2
  import -window root -crop "${W}x${H}+0+0" +repage "$shot"
}

pixel() { /usr/bin/convert "$shot" -format "%[pixel:p{$1,$2}]" info: ; }
# Pixels of the rectangle that differ from the colour at (x0, y0).
marks() {
  /usr/bin/convert "$shot" -crop "$3x$4+$1+$2" -fill black -fuzz 4% +opaque "$(pixel "$5" "$6")" \
    -fill white -opaque "$(pixel "$5" "$6")" -negate -format "%[fx:int(mean*w*h+0.5)]" info:
}
# Light pixels (text) of the rectangle x y w h; the page and its pattern are
# dark in every theme the first start can have.
bright() {
  /usr/bin/convert "$shot" -crop "$3x$4+$1+$2" +repage -colorspace Gray -threshold 45% \
    -format "%[fx:int(mean*w*h+0.5)]" info:
}
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi; }

run
cx=$(( W / 2 - 300 )); cy=$(( H / 2 - 250 )); B=$(( cy + 500 - 56 ))
background="$(pixel 5 5)"; panel="$(pixel $(( cx + 300 )) $(( cy + 16 )))"
check "the card differs from the background" '[ "$background" != "$panel" ]'
check "the background lies outside the card" '[ "$(pixel $(( cx - 40 )) $(( H / 2 )))" = "$background" ]'
check "the card fills its 600 x 500 box" '[ "$(pixel $(( cx + 16 )) $(( cy + 250 )))" = "$panel" ] && [ "$(pixel $(( cx + 584 )) $(( cy + 484 )))" = "$panel" ]'
check "the title is drawn at the card's upper left" '[ "$(marks $(( cx + 24 )) $(( cy + 30 )) 250 20 $(( cx + 300 )) $(( cy + 16 )))" -gt 20 ]'
check "the explanation is drawn under it" '[ "$(marks $(( cx + 24 )) $(( cy + 66 )) 550 30 $(( cx + 300 )) $(( cy + 16 )))" -gt 40 ]'
check "a button stands at the left of the lower row" '[ "$(marks $(( cx + 24 )) $B 120 24 $(( cx + 300 )) $(( cy + 16 )))" -gt 40 ]'
check "the build button stands at the right of the lower row" '[ "$(marks $(( cx + 576 - 120 )) $B 120 24 $(( cx + 300 )) $(( cy + 16 )))" -gt 40 ]'
check "the middle of the card between its rows is plain panel" '[ "$(pixel $(( cx + 300 )) $(( B - 30 )))" = "$panel" ] || [ "$(marks $(( cx + 290 )) $(( B - 34 )) 20 4 $(( cx + 300 )) $(( cy + 16 )))" -lt 80 ]'

if [ "$scenario" = home ]; then
  xdotool mousemove $(( cx + 60 )) $(( B + 12 )); sleep 0.5; xdotool mousedown 1; sleep 0.3; xdotool mouseup 1
  # The pointer leaves the button, so that nothing of the next screen is
  # hovered (a help bubble) while it starts.
  sleep 1; xdotool mousemove 5 $(( H - 5 ))
  for _ in $(seq 1 120); do
    sleep 0.5
    grep -q "Script not implemented\|FATAL ERROR" "$log" && break
    grep -q "Idle rate: on" "$log" && break
  done
  missing="$(grep -o "Script not implemented: [a-z_0-9]*" "$log" | head -1)"
  if [ -n "$missing" ]; then kill "$pid"; echo "Skipped: the home screen needs a script not built yet ($missing)"; exit 77; fi
  # Start-up restores the saved window placement (none on a fresh start:
  # maximised, which a display without a window manager does not do), so the
  # window is brought to the test's size again before its picture is taken.
  xdotool windowmove "$win" 0 0 windowsize "$win" "$W" "$H"; sleep 3
  # A first start greets with the welcome popup over the home screen (the
  # recent list's buttons and empty-state picture lie under it): the popup
  # and what the home screen shows around it are checked.
  shot="$artefacts/home_screen_empty.png"; import -window root -crop "${W}x${H}+0+0" +repage "$shot"
  check "the welcome popup is drawn over the middle of the window" '[ "$(bright $(( W / 2 - 250 )) $(( H / 2 - 150 )) 500 300)" -gt 500 ]'
  read -r gw gh < <(xdotool getwindowgeometry "$win" | awk '/Geometry/ { split($2, g, "x"); print g[1], g[2] }')
  check "the window has the test's size" '[ "$gw" = "$W" ] && [ "$gh" = "$H" ]'
  M=$(( W / 2 ))
  header="$(pixel 5 5)"
  check "the header is one colour across the window's width" '[ "$(pixel $(( W - 5 )) 150)" = "$header" ]'
  check "the page below the header differs from it" '[ "$(pixel 5 $(( H - 5 )))" != "$header" ]'
  check "the logo stands centred in the header" '[ "$(marks $(( M - 200 )) 20 200 112 5 5)" -gt 300 ] && [ "$(marks $M 20 200 112 5 5)" -gt 300 ]'
  check "nothing is written beside the popup" '[ "$(bright 0 196 $(( M - 330 )) 400)" -eq 0 ] && [ "$(bright $(( M + 330 )) 196 $(( M - 330 )) 400)" -eq 0 ]'
fi

kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
grep -q "FATAL ERROR" "$log" && { echo "A fatal error was logged:"; grep "FATAL" "$log"; fail=1; }
echo "picture kept at $shot"
exit $fail
