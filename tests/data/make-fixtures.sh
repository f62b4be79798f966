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

# ID3v2 tags written by real taggers on copies of the 128 kbit/s audio (Debian's eyeD3,
# id3v2 and python3-mutagen), then hand-made ones for what no tagger writes.
v2base=l3-mpeg1-cbr128-js.mp3
# eyeD3: version 2.3, UTF-16 with BOM, an iTunes comment before the plain one; over an ID3v1 tag.
cp l3-mpeg1-cbr128-js-id3v1.mp3 id3v2-eyed3-v23-utf16.mp3
eyeD3 --quiet --to-v2.3 --encoding utf16 -t "Ночь на Лысой горе" -a "Łukasz Żal" -A "Μουσική" \
  -G "Hip-Hop" -n 7 -N 12 --add-comment "00000A0B 00000C0D:iTunNORM:eng" -c "Cœur – 5€ ça" \
  id3v2-eyed3-v23-utf16.mp3 >/dev/null
# eyeD3: version 2.3 with a 40 KB picture before nothing else but a title and an artist.
/usr/bin/python3 -c 'import sys; sys.stdout.buffer.write(b"\xff\xd8\xff\xe0" + bytes((i * 7) % 251 for i in range(40 * 1024)) + b"\xff\xd9")' \
  >"$work/cover.jpg"
cp "$v2base" id3v2-eyed3-v23-picture.mp3
eyeD3 --quiet --to-v2.3 --add-image "$work/cover.jpg:FRONT_COVER" id3v2-eyed3-v23-picture.mp3 >/dev/null
eyeD3 --quiet -t "After The Picture" -a "Picture Artist" id3v2-eyed3-v23-picture.mp3 >/dev/null
# mid3v2: version 2.4, UTF-8, a timestamp for the year, iTunes' and a described comment; then
# two null-separated genres, the first not one of ID3v1's.
cp "$v2base" id3v2-mid3v2-v24-utf8.mp3
mid3v2 -t "Café déjà vu à l’été" -a "東京事変" -A "Album UTF-8" -y "2024-05-01" -T "3/10" \
  -c "iTunNORM:00000A0B:eng" -c "Notes:A described comment:eng" id3v2-mid3v2-v24-utf8.mp3 >/dev/null
/usr/bin/python3 - id3v2-mid3v2-v24-utf8.mp3 <<'PY'
import sys
from mutagen.id3 import ID3, TCON
tag = ID3(sys.argv[1])
tag.add(TCON(encoding=3, text=["Synthpop", "Electronic"]))
tag.save(sys.argv[1], v1=0)
PY
# id3v2: version 2.3, Latin-1, the genre as "(17)".
cp "$v2base" id3v2-id3v2tool-v23-latin1.mp3
id3v2 -2 -t "Tool Title" -a "Tool Artist" -A "Tool Album" -y 1999 -g 17 -T 5 -c "Tool comment" \
  id3v2-id3v2tool-v23-latin1.mp3

# Hand-made: version 2.2, whole-tag unsynchronisation, extended headers, a footer, broken ones.
/usr/bin/python3 - "$v2base" <<'PY'
import sys
audio = open(sys.argv[1], "rb").read()

def syncsafe(n):
    return bytes((n >> s) & 0x7F for s in (21, 14, 7, 0))

def f22(fid, payload):
    return fid + len(payload).to_bytes(3, "big") + payload

def f23(fid, payload, size=None):
    return fid + (len(payload) if size is None else size).to_bytes(4, "big") + b"\0\0" + payload

def f24(fid, payload):
    return fid + syncsafe(len(payload)) + b"\0\0" + payload

def tag(version, flags, body, size=None, footer=False):
    head = bytes([version, 0, flags]) + syncsafe(len(body) if size is None else size)
    return b"ID3" + head + body + (b"3DI" + head if footer else b"")

def latin1(text):
    return b"\0" + text.encode("latin-1")

def unsync(data):
    out = bytearray()
    for i, b in enumerate(data):
        out.append(b)
        if b == 0xFF and (i + 1 == len(data) or data[i + 1] >= 0xE0 or data[i + 1] == 0):
            out.append(0)
    return bytes(out)

files = {
    "id3v2-v22.mp3": tag(2, 0,
        f22(b"TT2", latin1("Version 2.2")) + f22(b"TP1", b"\1" + "Älter".encode("utf-16"))
        + f22(b"TAL", latin1("Old Album")) + f22(b"TYE", latin1("1998"))
        + f22(b"TCO", latin1("(17)Rock")) + f22(b"TRK", latin1("7/12"))
        + f22(b"COM", b"\0eng\0" + b"v2.2 comment") + bytes(20)),
    "id3v2-v23-unsync.mp3": tag(3, 0x80, unsync(
        f23(b"TIT2", latin1("Unsync \xff\xe0 title")) + f23(b"TPE1", latin1("After \xff\xff")))
        + bytes(10)),
    "id3v2-v23-exthdr.mp3": tag(3, 0x40,
        (6).to_bytes(4, "big") + b"\0\0" + (10).to_bytes(4, "big")
        + f23(b"TIT2", latin1("Extended Header")) + bytes(10)),
    "id3v2-v24-footer.mp3": tag(4, 0x50,
        syncsafe(6) + b"\1\0" + f24(b"TIT2", b"\2" + "Footer Title".encode("utf-16-be"))
        + f24(b"TCON", latin1("Rock\0Pop")), footer=True),
    # The size runs past the end of the file: the analysis sees no ID3v2 tag.
    "id3v2-broken-size.mp3": tag(3, 0, f23(b"TIT2", latin1("Lost")), size=0x0FFFFFFF),
    # The artist frame runs past the tag's end: the title before it is read.
    "id3v2-broken-truncated.mp3": tag(3, 0,
        f23(b"TIT2", latin1("Before The Cut")) + f23(b"TPE1", latin1("Cut"), size=4000)),
    # Encoding byte 7 in the title, a BOM of FF FF in the artist, none in the album.
    "id3v2-broken-encoding.mp3": tag(3, 0,
        f23(b"TIT2", b"\7Seven") + f23(b"TPE1", b"\1\xff\xffB\0a\0d\0")
        + f23(b"TALB", b"\1N\0o\0 \0B\0O\0M\0") + f23(b"TRCK", latin1("2"))),
}
for name, data in files.items():
    open(name, "wb").write(data + audio)
PY

# What mutagen reads from each, as a check of the bytes above: titles of the tags it can parse.
/usr/bin/python3 - <<'PY'
from mutagen.id3 import ID3, ID3NoHeaderError
expected = {
    "id3v2-eyed3-v23-utf16.mp3": "Ночь на Лысой горе",
    "id3v2-eyed3-v23-picture.mp3": "After The Picture",
    "id3v2-mid3v2-v24-utf8.mp3": "Café déjà vu à l’été",
    "id3v2-id3v2tool-v23-latin1.mp3": "Tool Title",
    "id3v2-v22.mp3": "Version 2.2",
    "id3v2-v23-unsync.mp3": "Unsync \xff\xe0 title",
    "id3v2-v23-exthdr.mp3": "Extended Header",
    "id3v2-v24-footer.mp3": "Footer Title",
    "id3v2-broken-truncated.mp3": "Before The Cut",
}
for name, title in expected.items():
    tag = ID3(name)
    got = str(tag.get("TIT2", ""))
    if got != title:
        raise SystemExit(f"{name}: mutagen reads the title {got!r}, not {title!r}")
PY

# Whole-stream fixtures: variable rates without a header, a VBRI header, cut and damaged
# streams, and the tags that may follow a stream. Their true durations (lame --decode, then
# sox's soxi -D) stand in tests/model/StreamTest.cpp.
# pcm_silence_then RATE SECONDS_SILENCE SECONDS_SIGNAL OUT: stereo silence, then the signal.
pcm_silence_then() {
  pcm "$1" 2 "$3" "$work/signal.raw"
  head -c $(($1 * 4 * $2)) /dev/zero >"$4"
  cat "$work/signal.raw" >>"$4"
}
pcm_silence_then 44100 3 3 "$work/quiet-start.raw"
pcm 44100 2 4 "$work/s44-long.raw"
# VBR without any header, starting quiet: its first frames are of the lowest rate.
lame_raw 44100 2 "$work/quiet-start.raw" stream-vbr-quiet-start-noheader.mp3 -V 4 -t
# VBR without any header.
lame_raw 44100 2 "$work/s44-long.raw" stream-vbr-noheader.mp3 -V 2 -t
# VBR with a Xing header, then cut at 60 % of its bytes, inside a frame.
lame_raw 44100 2 "$work/s44-long.raw" "$work/xing-whole.mp3" -V 4
size=$(stat -c %s "$work/xing-whole.mp3")
head -c $((size * 6 / 10)) "$work/xing-whole.mp3" >stream-vbr-xing-cut.mp3
# CBR without a header, then damaged or followed by tags, byte by byte.
lame_raw 44100 2 "$work/s44.raw" "$work/cbr.mp3" -b 128 -m j -t
/usr/bin/python3 - "$work/cbr.mp3" stream-vbr-noheader.mp3 l3-mpeg1-cbr64-mono-crc.mp3 <<'PY'
import sys
cbr = open(sys.argv[1], "rb").read()
vbr = open(sys.argv[2], "rb").read()
crc = open(sys.argv[3], "rb").read()

def frames(data):
    """Offsets of the frames of a clean MPEG 1 Layer III stream."""
    rates = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
    out, pos = [], 0
    while pos + 4 <= len(data) and data[pos] == 0xFF:
        rate = rates[data[pos + 2] >> 4]
        sample = [44100, 48000, 32000][(data[pos + 2] >> 2) & 3]
        out.append(pos)
        pos += 144000 * rate // sample + ((data[pos + 2] >> 1) & 1)
    return out

def id3v1(title):
    return b"TAG" + title.ljust(30, b"\0") + bytes(30 + 30 + 4 + 30) + b"\xff"

def ape():
    item = b"\x05\0\0\0\0\0\0\0Title\0Hello"
    size = 32 + len(item)
    head = lambda flags: b"APETAGEX" + (2000).to_bytes(4, "little") + size.to_bytes(4, "little") \
        + (1).to_bytes(4, "little") + flags.to_bytes(4, "little") + bytes(8)
    return head(0xA0000000) + item + head(0x80000000)

def lyrics3():
    body = b"LYRICSBEGIN" + b"IND00002" + b"10" + b"LYR00005" + b"Hello"
    return body + str(len(body)).rjust(6, "0").encode() + b"LYRICS200"

def tag_plus():
    return b"TAG+" + b"Long Title".ljust(60, b"\0") + bytes(60 + 60) + b"\0" + bytes(30) + b"000:00" + b"000:00"

def id3v2_footer():
    body = b"TIT2" + (5).to_bytes(4, "big") + b"\0\0" + b"\0Tail"
    size = bytes((len(body) >> s) & 0x7F for s in (21, 14, 7, 0))
    return b"ID3\x04\0\x10" + size + body + b"3DI\x04\0\x10" + size

f = frames(cbr)
mid = f[len(f) // 2]
vf = frames(vbr)
out = {
    # 700 bytes before the first frame, 600 between two frames, 300 after the last.
    "stream-junk.mp3": bytes(range(256)) * 2 + bytes(188) + vbr[:vf[len(vf) // 2]]
        + b"\x00\x11junk" * 100 + vbr[vf[len(vf) // 2]:] + b"trailing " * 33 + b"!!!",
    "stream-two-id3v1.mp3": cbr + id3v1(b"Older") + id3v1(b"Newer"),
    "stream-sound-tags.mp3": cbr + ape() + lyrics3() + tag_plus() + id3v1(b"All Tags"),
    "stream-id3v2-at-end.mp3": cbr + id3v2_footer(),
    "stream-cut-last.mp3": cbr[:frames(cbr)[-1] + 200] + id3v1(b"Cut"),
}
bad = bytearray(crc)
bad[frames(crc)[5] + 10] ^= 0x40  # a bit of the side information of the sixth frame
out["stream-crc-bad.mp3"] = bytes(bad)
# A VBRI header in a silent frame before the audio without a header: 417 bytes at 128 kbit/s.
vbri_frame = bytearray(417)
vbri_frame[0:4] = b"\xff\xfb\x90\x64"
count = len(vf)
vbri_frame[36:36 + 26] = b"VBRI" + (1).to_bytes(2, "big") + (1105).to_bytes(2, "big") \
    + (75).to_bytes(2, "big") + (len(vbr) + 417).to_bytes(4, "big") + count.to_bytes(4, "big") \
    + bytes(8)
out["stream-vbr-vbri.mp3"] = bytes(vbri_frame) + vbr
for name, data in out.items():
    open(name, "wb").write(data)
PY

./make-script-fixtures.sh

python3 describe.py --readme *.mp3 *.mp2
