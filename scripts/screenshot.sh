#!/usr/bin/env bash
# Makes doc/screenshot.png: the editor under a virtual X server with copies of the test
# fixtures listed, as the README shows it.
#   SCREEN=1280x1024 FONT_DPI=144 OUT=shot.png scripts/screenshot.sh
# SCREEN is the virtual screen (default 1024x640), FONT_DPI Qt's text scale (QT_FONT_DPI, 144 is
# 150 %), OUT the picture (default doc/screenshot.png, trimmed; any other name keeps the whole
# screen), PROGRAM a built merlivaid3 to use instead of building the release one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
screen="${SCREEN:-1024x640}"
out="${OUT:-$root/doc/screenshot.png}"
program="${PROGRAM:-}"
"$root/scripts/deps.sh" run screenshot
if [ -z "$program" ]; then
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release)
  program="$root/build/release/editor/merlivaid3"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root/tests/data/l3-mpeg1-cbr128-js-id3v1.mp3" "$work/Fixture Artist - Fixture Title.mp3"
cp "$root/tests/data/l3-mpeg1-cbr128-js.mp3" "$work/Nina Simone - Sinnerman.mp3"
cp "$root/tests/data/l3-mpeg2-vbr-xing.mp3" "$work/Some Band - Some Song.mp3"
cp "$root/tests/data/l2-mpeg1-192.mp2" "$work/Orchestre - Boléro.mp2"

# The window, then a grab of the whole virtual screen once it has drawn.
export QT_FONT_DPI="${FONT_DPI:-}"
[ -n "$QT_FONT_DPI" ] || unset QT_FONT_DPI
xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
  "$0" "$1"/*.mp* &
  pid=$!
  sleep "${WAIT:-4}"
  import -window root "$2"
  kill $pid
' "$program" "$work" "$work/screen.png"
if [ "$out" = "$root/doc/screenshot.png" ]; then
  convert "$work/screen.png" -trim +repage "$out"
else
  cp "$work/screen.png" "$out"
fi
echo "Wrote $out"
