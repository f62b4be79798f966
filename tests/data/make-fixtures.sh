#!/usr/bin/env bash
# Regenerates the encoder fixtures of this folder from a synthetic signal, then their README facts.
# Needs Debian's lame (3.100) and twolame (0.4.0) and python3. Same tools, same bytes.
set -euo pipefail
cd "$(dirname "$0")"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Raw signed 16-bit little-endian PCM: a 440 Hz tone with a second voice, then a burst of
# deterministic noise so that VBR frames differ in size.
# pcm RATE CHANNELS SECONDS OUT
pcm() {
  python3 - "$@" <<'PY'
import math, struct, sys
rate, channels, seconds, out = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
n = int(rate * seconds)
seed = 12345
data = bytearray()
for i in range(n):
    t = i / rate
    tone = 0.4 * math.sin(2 * math.pi * 440 * t) + 0.2 * math.sin(2 * math.pi * 660 * t)
    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
    noise = (seed / 0x7FFFFFFF - 0.5) * 0.6 if i > n // 2 else 0.0
    left = int(max(-1.0, min(1.0, tone + noise)) * 32000)
    right = int(max(-1.0, min(1.0, 0.7 * tone - noise)) * 32000)
    data += struct.pack("<h", left)
    if channels == 2:
        data += struct.pack("<h", right)
open(out, "wb").write(data)
PY
}

# lame_raw RATE CHANNELS PCM OUT [lame options...]
lame_raw() {
  local rate=$1 channels=$2 in=$3 out=$4
  shift 4
  local input_mode=()
  [ "$channels" = 1 ] && input_mode=(-m m)
  # lame's libsndfile build warns about raw input on every run; show its output only on failure.
  local log
  if ! log=$(lame --quiet -r -s "$(python3 -c "print($rate/1000)")" --bitwidth 16 --signed \
    --little-endian "${input_mode[@]}" "$@" "$in" "$out" 2>&1); then
    echo "$log" >&2
    return 1
  fi
}

pcm 44100 2 0.6 "$work/s44.raw"
pcm 32000 1 1.0 "$work/m32.raw"
pcm 24000 1 2.0 "$work/m24.raw"
pcm 22050 2 2.5 "$work/s22.raw"
pcm 11025 2 2.0 "$work/s11.raw"
pcm 8000 1 3.0 "$work/m8.raw"

# MPEG 1 Layer III, 128 kbit/s CBR, joint stereo; lame puts an "Info" frame first.
lame_raw 44100 2 "$work/s44.raw" l3-mpeg1-cbr128-js.mp3 -b 128 -m j
# The same with an ID3v1.1 tag (28-character comment, track byte, genre byte).
lame_raw 44100 2 "$work/s44.raw" l3-mpeg1-cbr128-js-id3v1.mp3 -b 128 -m j --id3v1-only \
  --tt "Fixture Title" --ta "Fixture Artist" --tl "Fixture Album" --ty 2024 \
  --tc "Comment with track number" --tn 7 --tg 17
# MPEG 1 Layer III, 32000 Hz mono, CRC, copyright, not original, no LAME/Info frame.
lame_raw 32000 1 "$work/m32.raw" l3-mpeg1-cbr64-mono-crc.mp3 -b 64 -p -c -o -t
# MPEG 1 Layer III VBR: a Xing header in the first frame.
lame_raw 44100 2 "$work/s44.raw" l3-mpeg1-vbr-xing.mp3 -V 7 -m j --resample 44.1
# MPEG 2 Layer III, 24000 Hz mono, 32 kbit/s CBR.
lame_raw 24000 1 "$work/m24.raw" l3-mpeg2-cbr32-mono.mp3 -b 32 --resample 24
# MPEG 2 Layer III VBR, 22050 Hz joint stereo, Xing header, ID3v1 tag.
lame_raw 22050 2 "$work/s22.raw" l3-mpeg2-vbr-xing.mp3 -V 8 -m j --id3v1-only \
  --tt "Second Version" --ta "Lame VBR"
# MPEG 2 Layer III VBR, 24000 Hz mono: the Xing header sits at +13.
lame_raw 24000 1 "$work/m24.raw" l3-mpeg2-vbr-xing-mono.mp3 -V 8 --resample 24
# MPEG 2.5 Layer III, 8000 Hz mono, 8 kbit/s CBR, no LAME/Info frame.
lame_raw 8000 1 "$work/m8.raw" l3-mpeg25-cbr8-mono.mp3 -b 8 -t
# MPEG 2.5 Layer III, 11025 Hz stereo, 32 kbit/s CBR.
lame_raw 11025 2 "$work/s11.raw" l3-mpeg25-cbr32-stereo.mp3 -b 32 -m s

# Layer II: MPEG 1 at 44100 Hz (padded frames), MPEG 2 at 24000 Hz mono.
twolame --quiet -r -s 44100 -N 2 -b 192 -d "$work/s44.raw" l2-mpeg1-192.mp2
twolame --quiet -r -s 24000 -N 1 -m m -b 64 "$work/m24.raw" l2-mpeg2-64-mono.mp2

# ID3v2 tag (with padding) in front and ID3v1 tag at the end.
lame_raw 44100 2 "$work/s44.raw" l3-mpeg1-id3v2-id3v1.mp3 -b 128 -m j --add-id3v2 \
  --pad-id3v2-size 300 --tt "Both Tags" --ta "Fixture Artist" --tl "Fixture Album" \
  --ty 1999 --tc "v2 in front" --tn 3 --tg 80

# A hand-made ID3v2.3 tag whose PRIV frame holds two copies of FF FB 90 64 exactly 417 bytes
# apart, so a search that walks into the tag confirms a frame that is not audio. Then audio
# with an ID3v1 tag.
python3 - l3-mpeg1-cbr128-js-id3v1.mp3 l3-mpeg1-id3v2-fakesync.mp3 <<'PY'
import sys
audio = open(sys.argv[1], "rb").read()
fake = bytes.fromhex("FFFB9064")
payload = b"merliva.fixture\x00" + bytes(40) + fake + bytes(417 - 4) + fake + bytes(100)
frame = b"PRIV" + len(payload).to_bytes(4, "big") + b"\x00\x00" + payload
title = b"\x00" + b"Fake Sync"
frame += b"TIT2" + len(title).to_bytes(4, "big") + b"\x00\x00" + title
size = len(frame) + 64  # 64 bytes of padding
syncsafe = bytes((size >> s) & 0x7F for s in (21, 14, 7, 0))
tag = b"ID3\x03\x00\x00" + syncsafe + frame + bytes(64)
open(sys.argv[2], "wb").write(tag + audio)
PY

python3 describe.py --readme *.mp3 *.mp2
