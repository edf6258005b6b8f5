#!/usr/bin/env python3
"""Writes synthetic news feeds for the reading benchmark.

For each size (1, 10 and 50 MB by default) two files: NAME-multi.xml with one element per
line, as most servers send them, and NAME-oneline.xml with the whole feed on one line. Items
carry escaped HTML descriptions, named and numeric entities, CDATA sections and raw "&" in
their links, so every step of the repair has work to do.

usage: generate_feeds.py OUTPUT_DIR [SIZE_MB ...]
"""

import os
import random
import sys

WORDS = ("orbis news world market storm election caf\u00e9 r\u00e9sum\u00e9 science league "
         "health minister report growth energy record city river court vote climate").split()


def sentence(rng, n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


def item(rng, i):
    kind = i % 4
    title = sentence(rng, 8).capitalize()
    if kind == 0:
        title = f"{title} &amp; more"
    elif kind == 1:
        title = f"<![CDATA[{title} &#8220;live&#8221;]]>"
    elif kind == 2:
        title = f"{title} &eacute;t&eacute;"
    else:
        title = f"{title} & friends"
    body = " ".join(f"&lt;p&gt;{sentence(rng, 18)} &amp;nbsp;&lt;b&gt;{sentence(rng, 3)}&lt;/b&gt;&lt;/p&gt;"
                    for _ in range(6))
    if i % 3 == 0:
        description = f"<![CDATA[<p>{sentence(rng, 30)}</p><img src=\"http://img.orbis.example/{i}.jpg\"/>]]>"
    else:
        description = body
    link = f"http://news.orbis.example/story?id={i}&topic=w&ned=us&hl=en"
    lines = [
        f'<item rdf:about="{i}">',
        f"<title>{title}</title>",
        f"<link>{link}</link>",
        f'<guid isPermaLink="false">tag:orbis.example,2026:{i}</guid>',
        f"<category>{rng.choice(WORDS).capitalize()}</category>",
        f"<pubDate>Mon, 14 Dec 2026 {i % 24:02d}:{i % 60:02d}:00 GMT</pubDate>",
        f"<description>{description}</description>",
        "</item>",
    ]
    return lines


def feed_lines(rng, size):
    head = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<rss version="2.0"',
        '     xmlns:dc="http://purl.org/dc/elements/1.1/">',
        "<channel>",
        "<title>Orbis News &amp; Views</title>",
        "<link>http://news.orbis.example/?ned=us&topic=w</link>",
        "<description>Synthetic feed for the reading benchmark</description>",
        "<language>en</language>",
        "<lastBuildDate>Mon, 14 Dec 2026 10:00:00 GMT</lastBuildDate>",
        "<TTL>15</TTL>",
        "<image>",
        "<url>http://news.orbis.example/logo.png?a=1&b=2</url>",
        "<title>Orbis</title>",
        "<link>http://news.orbis.example/</link>",
        "</image>",
    ]
    tail = ["</channel>", "</rss>"]
    lines = list(head)
    total = sum(len(line.encode()) + 1 for line in head + tail)
    i = 0
    while total < size:
        for line in item(rng, i):
            lines.append(line)
            total += len(line.encode()) + 1
        i += 1
    return lines + tail


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    sizes = [int(s) for s in sys.argv[2:]] or [1, 10, 50]
    os.makedirs(out, exist_ok=True)
    for mb in sizes:
        lines = feed_lines(random.Random(mb), mb * 1024 * 1024)
        with open(os.path.join(out, f"feed-{mb:02d}mb-multi.xml"), "w", encoding="utf-8", newline="") as f:
            f.write("\n".join(lines) + "\n")
        with open(os.path.join(out, f"feed-{mb:02d}mb-oneline.xml"), "w", encoding="utf-8", newline="") as f:
            f.write("".join(lines))


if __name__ == "__main__":
    main()
