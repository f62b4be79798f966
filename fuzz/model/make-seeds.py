#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_tagwrite into corpus/tagwrite/.

An input is what FuzzedDataProvider reads back: five texts (title, artist, album, year,
comment), each ended by a backslash and another byte, then the file content, then the genre
byte, which it takes from the end.
"""
import os

here = os.path.dirname(os.path.abspath(__file__))
data = os.path.join(here, "..", "..", "tests", "data")
out = os.path.join(here, "corpus", "tagwrite")


def seed(name, fields, content, genre=17):
    head = b"".join(f.encode("latin-1") + b"\\|" for f in fields)
    tail = bytes([genre])
    with open(os.path.join(out, name), "wb") as f:
        f.write(head + content + tail)


def fixture(name):
    return open(os.path.join(data, name), "rb").read()


os.makedirs(out, exist_ok=True)
fields = ["New Title", "New Artist", "New Album", "2025", "A comment of exactly thirty c."]
seed("untagged-mpeg25", fields, fixture("l3-mpeg25-cbr8-mono.mp3"))
seed("tagged-mpeg1", fields, fixture("l3-mpeg1-cbr128-js-id3v1.mp3"), genre=255)
seed("both-tags", fields, fixture("l3-mpeg1-id3v2-id3v1.mp3"))
seed("vbr-tagged", ["T" * 30, "A" * 30, "", "    ", "c" * 30], fixture("l3-mpeg2-vbr-xing.mp3"),
     genre=0)
seed("tag-only-128", ["", "", "", "", ""], b"TAG" + bytes(125))
seed("tiny", ["x" * 35, "", "", "19", ""], b"abc")
