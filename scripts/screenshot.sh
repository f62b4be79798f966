#!/usr/bin/env bash
# Makes doc/screenshot.png: the editor under a virtual X server with copies of the test
# fixtures listed, as the README shows it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" run screenshot
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root/tests/data/l3-mpeg1-cbr128-js-id3v1.mp3" "$work/Fixture Artist - Fixture Title.mp3"
cp "$root/tests/data/l3-mpeg1-cbr128-js.mp3" "$work/Nina Simone - Sinnerman.mp3"
cp "$root/tests/data/l3-mpeg2-vbr-xing.mp3" "$work/Some Band - Some Song.mp3"
cp "$root/tests/data/l2-mpeg1-192.mp2" "$work/Orchestre - Boléro.mp2"

# The window, then a grab of the whole virtual screen once it has drawn.
xvfb-run -a -s "-screen 0 1024x640x24" bash -c '
  "$0" "$1"/*.mp* &
  pid=$!
  sleep 4
  import -window root "$2"
  kill $pid
' "$root/build/release/editor/merlivaid3" "$work" "$work/screen.png"
convert "$work/screen.png" -trim +repage "$root/doc/screenshot.png"
echo "Wrote doc/screenshot.png"
