#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_tagwrite into corpus/tagwrite/.

An input is what FuzzedDataProvider reads back: five texts (title, artist, album, year,
comment), each ended by a backslash and another byte, then the file content, then three bytes
that it takes from the end: the failure flag, the failure index and the genre.
"""
import os

here = os.path.dirname(os.path.abspath(__file__))
data = os.path.join(here, "..", "..", "tests", "data")
out = os.path.join(here, "corpus", "tagwrite")


def seed(name, fields, content, genre=17, fail_at=0, persistent=False):
    head = b"".join(f.encode("latin-1") + b"\\|" for f in fields)
    tail = bytes([1 if persistent else 0, fail_at, genre])
    with open(os.path.join(out, name), "wb") as f:
        f.write(head + content + tail)


def fixture(name):
    return open(os.path.join(data, name), "rb").read()


os.makedirs(out, exist_ok=True)
fields = ["New Title", "New Artist", "New Album", "2025", "A comment of exactly thirty c."]
seed("untagged-mpeg25", fields, fixture("l3-mpeg25-cbr8-mono.mp3"))
seed("tagged-mpeg1", fields, fixture("l3-mpeg1-cbr128-js-id3v1.mp3"), genre=255)
seed("tagged-fail-write", fields, fixture("l3-mpeg1-cbr128-js-id3v1.mp3"), fail_at=9)
seed("tagged-disk-gone", fields, fixture("l3-mpeg1-id3v2-id3v1.mp3"), fail_at=4, persistent=True)
seed("tag-only-128", ["", "", "", "", ""], b"TAG" + bytes(125))
seed("tiny", ["x" * 35, "", "", "19", ""], b"abc")
