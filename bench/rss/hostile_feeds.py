#!/usr/bin/env python3
"""Writes feeds of hostile shapes, each of about a given size, beside a well-formed feed.

Each shape aims at a step of the reading that once grew faster than the input, or could:
  entityattr  a DTD entity of 20 KB referenced over and over in the rss element's version
              attribute (expanded whenever the attribute was read)
  entitytext  the same entity referenced in a channel element and in item titles
  cdataopen   one description of "<![CDATA[" openers that no "]]>" closes (one search for the
              closer per opener)
  attributes  an rss start tag with a great many attributes (libxml2 looks for a duplicate
              among those before each one)
  nsdecls     an rss start tag with a great many namespace declarations
  charrefs    a CDATA title of "&#" with no ";" anywhere after them, and one of "&#1" runs
  starttag    an item start tag whose ">" comes only at the very end
  openitems   "<item>" over and over without an end tag
  manylines   a channel of empty lines and lone "<" characters
  wellformed  the ordinary feed of the reading benchmark (generate_feeds.py, mixed shape)

usage: hostile_feeds.py OUTPUT_DIR SIZE_KB [SIZE_KB ...]
       writes SHAPE-NNNNkb.xml for every shape and size
"""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generate_feeds  # noqa: E402

HEAD = '<?xml version="1.0" encoding="UTF-8"?>\n'
CHANNEL = "<channel><title>Hostile</title><link>http://orbis.example/</link>\n"
END = "</channel></rss>\n"


def repeat_to(unit, size):
    return unit * max(1, size // len(unit))


def entityattr(size):
    entity = "x" * 20000
    refs = repeat_to("&e;", size - len(entity))
    return (HEAD + f'<!DOCTYPE rss [<!ENTITY e "{entity}">]>\n<rss version="{refs}">' + CHANNEL +
            "<item><title>t</title></item>\n" + END)


def entitytext(size):
    entity = "y" * 20000
    items = repeat_to("<item><title>&e;&e;&e;&e;</title></item>\n", size - len(entity))
    return (HEAD + f'<!DOCTYPE rss [<!ENTITY e "{entity}">]>\n<rss version="2.0">' + CHANNEL +
            "<language>&e;</language>\n" + items + END)


def cdataopen(size):
    return (HEAD + '<rss version="2.0">' + CHANNEL + "<item><title>t</title><description>" +
            repeat_to("<![CDATA[ab ", size) + "</description></item>\n" + END)


def attributes(size):
    count = size // 12
    attrs = " ".join(f'a{i}=""' for i in range(count))
    return HEAD + f'<rss version="2.0" {attrs}>' + CHANNEL + "<item><title>t</title></item>\n" + END


def nsdecls(size):
    count = size // 24
    attrs = " ".join(f'xmlns:p{i}="u:{i}"' for i in range(count))
    return HEAD + f'<rss version="2.0" {attrs}>' + CHANNEL + "<item><title>t</title></item>\n" + END


def charrefs(size):
    half = size // 2
    return (HEAD + '<rss version="2.0">' + CHANNEL + "<item><title><![CDATA[" + repeat_to("&#", half) +
            "]]></title></item>\n<item><title><![CDATA[" + repeat_to("&#1", half) + "]]></title></item>\n" +
            END)


def starttag(size):
    return (HEAD + '<rss version="2.0">' + CHANNEL + "<item " + repeat_to("x ", size) +
            "><title>t</title></item>\n" + END)


def openitems(size):
    return HEAD + '<rss version="2.0">' + CHANNEL + repeat_to("<item>\n", size) + END


def manylines(size):
    return HEAD + '<rss version="2.0">' + CHANNEL + repeat_to("<\n\n", size) + END


def wellformed(size):
    rng = random.Random(size)
    return "\n".join(generate_feeds.feed_lines("mixed", rng, size)) + "\n"


SHAPES = {
    "entityattr": entityattr,
    "entitytext": entitytext,
    "cdataopen": cdataopen,
    "attributes": attributes,
    "nsdecls": nsdecls,
    "charrefs": charrefs,
    "starttag": starttag,
    "openitems": openitems,
    "manylines": manylines,
    "wellformed": wellformed,
}


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    only = os.environ.get("SHAPES", "").split()
    for size_kb in (int(s) for s in sys.argv[2:]):
        for name, make in SHAPES.items():
            if only and name not in only:
                continue
            with open(os.path.join(out, f"{name}-{size_kb:04d}kb.xml"), "w", encoding="utf-8") as file:
                file.write(make(size_kb * 1024))


if __name__ == "__main__":
    main()
