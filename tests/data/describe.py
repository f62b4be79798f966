#!/usr/bin/env python3
"""Prints the facts of MPEG audio files, read straight from their bytes.

Written apart from the model so that its tests can compare with numbers that come from
somewhere else. Frame lengths follow ISO/IEC 11172-3 and 13818-3.

  describe.py FILE...            one block of facts per file
  describe.py --readme FILE...   rewrites the generated part of README.md
"""
import os
import sys

BIT_RATES = {
    (1, 1): [0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0],
    (1, 2): [0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0],
    (1, 3): [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0],
    (2, 1): [0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0],
    (2, 2): [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0],
    (2, 3): [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0],
}
SAMPLE_RATES = {1: [44100, 48000, 32000, 0], 2: [22050, 24000, 16000, 0], 3: [11025, 12000, 8000, 0]}
VERSION_OF_BITS = {3: 1, 2: 2, 0: 3}  # bits 20-19 -> 1 (MPEG 1), 2 (MPEG 2), 3 (MPEG 2.5)
VERSION_NAMES = {1: "1.0", 2: "2.0", 3: "2.5"}
LAYER_NAMES = {1: "I", 2: "II", 3: "III"}
MODE_NAMES = ["Stereo", "Joint-Stereo", "Dual-Channel", "Single-Channel"]
README_MARK = "<!-- Everything below is written by describe.py --readme. -->"


def decode(b):
    """The fields of a 4-byte header, or None when it is not a usable header."""
    if len(b) < 4:
        return None
    w = int.from_bytes(b[:4], "big")
    if w & 0xFFE00000 != 0xFFE00000:
        return None
    vbits, lbits = (w >> 19) & 3, (w >> 17) & 3
    if vbits == 1 or lbits == 0:
        return None
    version, layer = VERSION_OF_BITS[vbits], 4 - lbits
    rate = BIT_RATES[(min(version, 2), layer)][(w >> 12) & 15]
    sample_rate = SAMPLE_RATES[version][(w >> 10) & 3]
    if rate == 0 or sample_rate == 0:
        return None
    h = {
        "hex": b[:4].hex(" ").upper(),
        "version": version,
        "layer": layer,
        "bit_rate": rate,
        "sample_rate": sample_rate,
        "mode": (w >> 6) & 3,
        "padding": bool(w & 0x200),
        "crc": not (w & 0x10000),
        "copyright": bool(w & 0x8),
        "original": bool(w & 0x4),
    }
    pad = 1 if h["padding"] else 0
    if layer == 1:
        h["frame_length"] = (12000 * rate // sample_rate + pad) * 4
    elif layer == 3 and version != 1:
        h["frame_length"] = 72000 * rate // sample_rate + pad
    else:
        h["frame_length"] = 144000 * rate // sample_rate + pad
    h["samples"] = 384 if layer == 1 else (576 if layer == 3 and version != 1 else 1152)
    return h


def id3v2_size(data):
    """Bytes taken by a leading ID3v2 tag (header, body, footer), 0 without one."""
    if len(data) < 10 or data[:3] != b"ID3" or any(x & 0x80 for x in data[6:10]):
        return 0
    size = 0
    for x in data[6:10]:
        size = size * 128 + x
    footer = 10 if data[5] & 0x10 else 0
    return 10 + size + footer


def first_frame(data, start):
    """First position from start holding a header that the next header confirms."""
    for pos in range(start, len(data) - 3):
        h = decode(data[pos : pos + 4])
        if h and decode(data[pos + h["frame_length"] : pos + h["frame_length"] + 4]):
            return pos
    return None


def xing(data, pos, h):
    """The VBR header in the frame at pos, placed by the header h (version and mode)."""
    single = h["mode"] == 3
    offset = (21 if single else 36) if h["version"] == 1 else (13 if single else 21)
    magic = data[pos + offset : pos + offset + 4]
    if magic not in (b"Xing", b"Info"):
        return None
    body = data[pos + offset + 4 : pos + offset + 120]
    flags = int.from_bytes(body[0:4], "big")
    frames = int.from_bytes(body[4:8], "big") if flags & 1 else 0
    return {"offset": offset, "magic": magic.decode(), "flags": flags, "frames": frames}


def trim_tag_end(raw):
    raw = raw.split(b"\x00", 1)[0]
    return raw.rstrip(b" ").decode("latin-1")


def id3v1(data):
    if len(data) <= 128 or data[-128:-125] != b"TAG":
        return None
    t = data[-128:]
    return {
        "title": trim_tag_end(t[3:33]),
        "artist": trim_tag_end(t[33:63]),
        "album": trim_tag_end(t[63:93]),
        "year": t[93:97].decode("latin-1"),
        "comment": trim_tag_end(t[97:127]),
        "byte125": t[125],
        "track": t[126],
        "genre": t[127],
    }


def count_frames(data, pos, end):
    """Frames that follow each other from pos up to end; and where that chain stops."""
    count = 0
    while pos + 4 <= end:
        h = decode(data[pos : pos + 4])
        if not h or pos + h["frame_length"] > end:
            break
        count += 1
        pos += h["frame_length"]
    return count, pos


def syncsafe(b):
    size = 0
    for x in b:
        size = size * 128 + x
    return size


def tags_start(data, floor):
    """Where the tags at the end of the file begin: ID3v1 (each one), TAG+, Lyrics3 v2, APEv2
    and an ID3v2 tag with its footer, none reaching below floor."""
    end = len(data)
    while True:
        if end - 128 >= floor and data[end - 128 : end - 125] == b"TAG":
            end -= 128
        elif end - 227 >= floor and data[end - 227 : end - 223] == b"TAG+":
            end -= 227
        elif end - 15 >= floor and data[end - 9 : end] == b"LYRICS200" and \
                data[end - 15 : end - 9].isdigit() and \
                data[end - 15 - int(data[end - 15 : end - 9]) : end - 4 - int(data[end - 15 : end - 9])] == b"LYRICSBEGIN":
            end -= int(data[end - 15 : end - 9]) + 15
        elif end - 32 >= floor and data[end - 32 : end - 24] == b"APETAGEX":
            body = int.from_bytes(data[end - 20 : end - 16], "little")
            flags = int.from_bytes(data[end - 12 : end - 8], "little")
            end -= body + (32 if flags & 0x80000000 else 0)
        elif end - 10 >= floor and data[end - 10 : end - 7] == b"3DI":
            end -= syncsafe(data[end - 4 : end]) + 20
        else:
            return end


def same_stream(h, first):
    return h and all(h[k] == first[k] for k in ("version", "layer", "sample_rate"))


def walk(data, pos, end, first):
    """Every frame header from pos to end, passing over what is no frame of the stream (a
    header there counts once the next one follows it): frames, samples, bytes, the bytes
    passed over, where a last frame cut short starts (None when none), whether rates vary."""
    frames = samples = size = skipped = 0
    cut, rates = None, set()
    while pos < end:
        h = decode(data[pos : pos + 4])
        if same_stream(h, first):
            if pos + h["frame_length"] > end:
                cut = pos
                break
            frames, samples, size = frames + 1, samples + h["samples"], size + h["frame_length"]
            rates.add(h["bit_rate"])
            pos += h["frame_length"]
            continue
        nxt = pos + 1
        while nxt < end:
            h = decode(data[nxt : nxt + 4])
            if same_stream(h, first) and (nxt + h["frame_length"] == end or same_stream(
                    decode(data[nxt + h["frame_length"] : nxt + h["frame_length"] + 4]), first)):
                break
            nxt += 1
        skipped += nxt - pos
        pos = nxt
    return {"frames": frames, "samples": samples, "bytes": size, "skipped": skipped, "cut": cut,
            "varies": len(rates) > 1}


def round_half_even(x):
    return round(x)  # Python's round() rounds a half to the even neighbour


def describe(path):
    data = open(path, "rb").read()
    length = len(data)
    lines = [f"### {os.path.basename(path)}", ""]
    fact = lambda name, value: lines.append(f"| {name} | {value} |")
    lines += ["| fact | value |", "|---|---|"]
    fact("file length", length)
    skip = id3v2_size(data)
    fact("leading ID3v2 tag (bytes)", f"{skip} (version 2.{data[3]})" if skip else 0)
    pos = first_frame(data, skip)
    if pos is None:
        fact("first frame", "none")
        return lines
    h1 = decode(data[pos : pos + 4])
    h2 = decode(data[pos + h1["frame_length"] : pos + h1["frame_length"] + 4])
    fact("first frame position", pos)
    fact("first header", h1["hex"])
    fact("first frame length (ISO)", h1["frame_length"])
    fact("second header (position)", f"{h2['hex']} ({pos + h1['frame_length']})")
    fact("version", f"{h2['version']} (MPEG {VERSION_NAMES[h2['version']]})")
    fact("layer", f"{h2['layer']} ({LAYER_NAMES[h2['layer']]})")
    fact("bit rate (kbit/s)", h2["bit_rate"])
    fact("sample rate (Hz)", h2["sample_rate"])
    fact("mode", f"{h2['mode']} ({MODE_NAMES[h2['mode']]})")
    fact(
        "padding / CRC / copyright / original",
        " / ".join(str(int(h2[k])) for k in ("padding", "crc", "copyright", "original")),
    )
    fact("second frame length (ISO)", h2["frame_length"])
    fact("samples per frame", h2["samples"])
    tag = id3v1(data)
    audio_end = length - 128 if tag else length
    frames, chain_end = count_frames(data, pos, audio_end)
    fact("frames in a chain from the first", f"{frames} (ending at {chain_end})")
    x = xing(data, pos, h2)
    if x:
        fact("VBR header", f"\"{x['magic']}\" at +{x['offset']}, flags {x['flags']}, "
             f"frame count {x['frames']}")
    else:
        fact("VBR header", "none")
    w = walk(data, pos, tags_start(data, pos + 4), h1)
    vbr = xing(data, pos, h1) or data[pos + 36 : pos + 40] == b"VBRI"
    frames = w["frames"] - (1 if vbr else 0)
    samples = w["samples"] - (h1["samples"] if vbr else 0)
    seconds = samples / h2["sample_rate"]
    audio_bytes = w["bytes"] - (h1["frame_length"] if vbr else 0)
    fact("whole stream: audio frames / bytes", f"{frames} / {w['bytes']}"
         + (" (the VBR header's frame not counted)" if vbr else ""))
    fact("whole stream: bytes that are no frame / last frame cut short at",
         f"{w['skipped']} / {w['cut'] if w['cut'] is not None else 'none'}")
    fact("whole stream: rates vary", "yes" if w["varies"] else "no")
    fact("playing time (s), from the walk", f"{seconds:.3f}")
    fact("mean bit rate of the audio frames (kbit/s)",
         f"{audio_bytes * 8 / seconds / 1000:.1f}" if seconds else 0)
    if tag:
        for k in ("title", "artist", "album"):
            fact(f"ID3v1 {k}", f"«{tag[k]}»")
        # Zero bytes are shown as \0 so that this page stays text.
        fact("ID3v1 year", "«" + tag["year"].replace("\0", "\\0") + "»")
        fact("ID3v1 comment", f"«{tag['comment']}» ({len(tag['comment'])} characters)")
        fact("ID3v1 byte 125 / track (byte 126) / genre (byte 127)",
             f"{tag['byte125']} / {tag['track']} / {tag['genre']}")
    else:
        fact("ID3v1 tag", "none")
    return lines


def main(argv):
    readme = argv[:1] == ["--readme"]
    files = argv[1:] if readme else argv
    text = "\n".join("\n".join(describe(f)) + "\n" for f in sorted(files))
    if not readme:
        print(text)
        return
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "README.md")
    head = open(path, encoding="utf-8").read().split(README_MARK)[0]
    with open(path, "w", encoding="utf-8") as out:
        out.write(head + README_MARK + "\n\n" + text)


if __name__ == "__main__":
    main(sys.argv[1:])
