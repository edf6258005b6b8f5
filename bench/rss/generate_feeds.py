#!/usr/bin/env python3
"""Writes synthetic news feeds of several shapes for the reading benchmark.

Shapes (each one stresses a different step of the reading):
  mixed     items of every kind below in turn: the first benchmark's feed
  entities  many short items whose titles mix named and numeric references and "&amp;"
  escaped   long descriptions of escaped HTML ("&lt;p&gt;...")
  cdata     titles, categories and descriptions in CDATA sections, some in several sections
  spanning  elements whose start tag, content and end tag spread over several lines
  rawlinks  links with long query strings of raw "&"

For each shape and size (1, 10 and 50 MB by default) two files: SHAPE-NNmb-multi.xml with the
lines as a server sends them and SHAPE-NNmb-oneline.xml with the whole feed on one line.
Every file reads without a failure.

usage: generate_feeds.py OUTPUT_DIR [SIZE_MB ...]
"""

import os
import random
import sys

WORDS = ("orbis news world market storm election caf\u00e9 r\u00e9sum\u00e9 science league "
         "health minister report growth energy record city river court vote climate").split()

SHAPES = ("mixed", "entities", "escaped", "cdata", "spanning", "rawlinks")


class Words:
    """Sentences drawn from a fixed pool, so that large feeds are written quickly."""

    def __init__(self, rng):
        self.rng = rng
        self.pool = {}

    def __call__(self, n):
        if n not in self.pool:
            self.pool[n] = [" ".join(self.rng.choice(WORDS) for _ in range(n)) for _ in range(512)]
        return self.rng.choice(self.pool[n])


def pub_date(i):
    return f"Mon, 14 Dec 2026 {i % 24:02d}:{i % 60:02d}:00 GMT"


def mixed_item(w, i):
    kind = i % 4
    title = w(8).capitalize()
    if kind == 0:
        title = f"{title} &amp; more"
    elif kind == 1:
        title = f"<![CDATA[{title} &#8220;live&#8221;]]>"
    elif kind == 2:
        title = f"{title} &eacute;t&eacute;"
    else:
        title = f"{title} & friends"
    if i % 3 == 0:
        description = f"<![CDATA[<p>{w(30)}</p><img src=\"http://img.orbis.example/{i}.jpg\"/>]]>"
    else:
        description = " ".join(f"&lt;p&gt;{w(18)} &amp;nbsp;&lt;b&gt;{w(3)}&lt;/b&gt;&lt;/p&gt;"
                               for _ in range(6))
    return [
        f'<item rdf:about="{i}">',
        f"<title>{title}</title>",
        f"<link>http://news.orbis.example/story?id={i}&topic=w&ned=us&hl=en</link>",
        f'<guid isPermaLink="false">tag:orbis.example,2026:{i}</guid>',
        f"<category>{w(1).capitalize()}</category>",
        f"<pubDate>{pub_date(i)}</pubDate>",
        f"<description>{description}</description>",
        "</item>",
    ]


# Titles that the repair leaves well-formed: escaped references and numeric references
# together, or named HTML references (which the repair escapes) without escaped ones.
ENTITY_TITLES = (
    "{a} &amp; {b} &#8220;{c}&#8221; &#x2019;s",
    "{a} &eacute;t&eacute; &mdash; {b}&hellip; &copy; {c}",
    "{a} &amp;amp; {b} &lt;{c}&gt; &quot;q&quot; &#38;",
    "{a} &amp;#8212; {b} &apos;{c}&apos; &#233;",
    "{a} &nbsp;&raquo; {b} &laquo; &euro;5 &trade; {c}",
    "{a} & {b} &#169; {c} &#x201C;x&#x201D;",
)


def entities_item(w, i):
    title = ENTITY_TITLES[i % len(ENTITY_TITLES)].format(a=w(2).capitalize(), b=w(2), c=w(1))
    return [
        "<item>",
        f"<title>{title}</title>",
        f"<link>http://e.orbis.example/{i}</link>",
        f"<pubDate>{pub_date(i)}</pubDate>",
        f"<description>{w(4)} &amp; {w(2)}</description>",
        "</item>",
    ]


def escaped_item(w, i):
    paragraphs = " ".join(
        f"&lt;p class=&quot;body&quot;&gt;{w(24)} &amp;nbsp;&lt;a href=&quot;http://orbis.example/"
        f"{i}?a=1&amp;amp;b=2&quot;&gt;{w(3)}&lt;/a&gt; &amp;#8230; {w(12)}&lt;/p&gt;"
        for _ in range(20))
    return [
        "<item>",
        f"<title>{w(7).capitalize()} &amp; {w(2)}</title>",
        f"<link>http://news.orbis.example/long/{i}</link>",
        f"<category>{w(1).capitalize()}</category>",
        f"<pubDate>{pub_date(i)}</pubDate>",
        f"<description>{paragraphs}</description>",
        "</item>",
    ]


def cdata_item(w, i):
    if i % 2 == 0:
        description = f"<![CDATA[<p>{w(40)}</p><img src=\"http://img.orbis.example/{i}.jpg?w=1&h=2\"/>]]>"
    else:
        description = (f"<![CDATA[<p>{w(20)} &#8230;</p>]]> &amp; {w(6)} "
                       f"<![CDATA[<em>{w(20)}</em> &amp;amp; <b>{w(4)}</b>]]>")
    return [
        "<item>",
        f"<title><![CDATA[{w(8).capitalize()} &#8220;live&#8221; & <b>more</b>]]></title>",
        f"<link><![CDATA[http://cdata.orbis.example/{i}?x=1&y=2]]></link>",
        f"<category><![CDATA[{w(1).capitalize()} & {w(1)}]]></category>",
        f"<pubDate>{pub_date(i)}</pubDate>",
        f"<description>{description}</description>",
        "</item>",
    ]


def spanning_item(w, i):
    lines = [
        "<item>",
        "  <title>",
        f"    {w(5).capitalize()} &amp;",
        f"    {w(4)}",
        "  </title>",
        "  <link",
        f'    >http://span.orbis.example/{i}?a=1&b=2',
        "  </link>",
        f"  <pubDate>{pub_date(i)}",
        "  </pubDate>",
        "  <description>",
    ]
    lines += [f"    &lt;p&gt;{w(14)}&lt;/p&gt;" for _ in range(8)]
    lines += ["  </description>", "</item>"]
    return lines


def rawlinks_item(w, i):
    query = "&".join(f"{k}={v}" for k, v in (("id", i), ("utm_source", "rss"), ("utm_medium", "feed"),
                                              ("utm_campaign", w(1)), ("ned", "us"), ("hl", "en"),
                                              ("ref", "home"), ("sig", f"{i * 7919 % 100003:x}")))
    return [
        "<item>",
        f"<title>{w(6).capitalize()}</title>",
        f"<link>http://links.orbis.example/read?{query}</link>",
        f'<guid isPermaLink="true">http://links.orbis.example/read?{query}</guid>',
        f"<pubDate>{pub_date(i)}</pubDate>",
        f"<description>{w(10)}</description>",
        "</item>",
    ]


ITEMS = {
    "mixed": mixed_item,
    "entities": entities_item,
    "escaped": escaped_item,
    "cdata": cdata_item,
    "spanning": spanning_item,
    "rawlinks": rawlinks_item,
}


def feed_lines(shape, rng, size):
    head = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<rss version="2.0"',
        '     xmlns:dc="http://purl.org/dc/elements/1.1/">',
        "<channel>",
        "<title>Orbis News &amp; Views</title>",
        "<link>http://news.orbis.example/?ned=us&topic=w</link>",
        f"<description>Synthetic {shape} feed for the reading benchmark</description>",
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
    words = Words(rng)
    make = ITEMS[shape]
    lines = list(head)
    total = sum(len(line.encode()) + 1 for line in head + tail)
    i = 0
    while total < size:
        for line in make(words, i):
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
    for shape in SHAPES:
        for mb in sizes:
            lines = feed_lines(shape, random.Random(mb), mb * 1024 * 1024)
            name = os.path.join(out, f"{shape}-{mb:02d}mb")
            with open(f"{name}-multi.xml", "w", encoding="utf-8", newline="") as f:
                f.write("\n".join(lines) + "\n")
            with open(f"{name}-oneline.xml", "w", encoding="utf-8", newline="") as f:
                f.write("".join(lines))


if __name__ == "__main__":
    main()
