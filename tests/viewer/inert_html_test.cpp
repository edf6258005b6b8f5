#include "viewer/html_text.h"
#include "viewer/inert_html.h"

#include <gtest/gtest.h>

namespace quillfox {
namespace {

TEST(InertHtml, TextAndLookStayAsTheyWere) {
    struct Case {
        const char* body;
        const char* inert;
    };
    const Case cases[] = {
        {"", ""},
        {"<p align=\"center\"><b><font face=\"Verdana\" size=\"2\">Rain</font></b></p>",
         "<p align=\"center\"><b><font face=\"Verdana\" size=\"2\">Rain</font></b></p>"},
        {"<p>Gr\xC3\xBC\xC3\x9F"
         "e &amp; <i>\xD0\x9F\xD1\x80\xD0\xB8</i> &lt;b&gt; \"q\"</p>",
         "<p>Gr\xC3\xBC\xC3\x9F"
         "e &amp; <i>\xD0\x9F\xD1\x80\xD0\xB8</i> &lt;b&gt; &quot;q&quot;</p>"},
        {"<p title='a<b>\"c'>x</p>", "<p title=\"a&lt;b&gt;&quot;c\">x</p>"},
        {"<P>a<B>b", "<p>a<b>b</b></p>"},
        {"a<br>b<hr><img src=\"x.png\" alt=\"\">", "a<br>b<hr><img src=\"x.png\" alt=\"\">"},
        {"<table><tr><td><a href=\"https://orbis.example/a?b=1&amp;c=2\">[+]</a></td></tr></table>",
         "<table><tr><td><a href=\"https://orbis.example/a?b=1&amp;c=2\">[+]</a></td></tr></table>"},
        {"<img src=\"data:image/png;base64,iVBORw0K\">", "<img src=\"data:image/png;base64,iVBORw0K\">"},
        {"<style>p { color: red; }</style><p>x</p>", "<style>p { color: red; }</style><p>x</p>"},
        {"<form action=\"https://orbis.example/s\"><input name=\"q\" disabled></form>",
         "<form action=\"https://orbis.example/s\"><input name=\"q\" disabled=\"disabled\"></form>"},
        {"a <!-- note --> b<?php echo 1; ?>", "a  b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InertBodyHtml(c.body), c.inert) << c.body;
}

TEST(InertHtml, ActiveContentIsLeftOut) {
    struct Case {
        const char* body;
        const char* inert;
    };
    const Case cases[] = {
        {"<script>alert(1)</script><p>x</p>", "<p>x</p>"},
        {"<SCRIPT SRC=\"https://q.example/x.js\"></SCRIPT>x", "x"},
        {"<img src=\"a.png\" onerror=\"alert(1)\" ONLOAD=\"alert(2)\">", "<img src=\"a.png\">"},
        {"<body onload=\"alert(1)\"><p onclick=\"alert(2)\" onmouseover=x>t</p>", "<p>t</p>"},
        {"<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>"},
        {"<a href=\" JaVa&#x09;Scr&#105;pt:alert(1)\">x</a>", "<a>x</a>"},
        {"<a href=\"java\nscript:alert(1)\">x</a>", "<a>x</a>"},
        {"<a href=\"&#1;javascript:alert(1)\">x</a>", "<a href=\"\">x</a>"},
        {"<a href=\"vbscript:msgbox(1)\">x</a><a href=\"livescript:x\">y</a>", "<a>x</a><a>y</a>"},
        {"<a href=\"data:text/html,&lt;script&gt;alert(1)&lt;/script&gt;\">x</a>", "<a>x</a>"},
        {"<a href=\"data:image/svg+xml,x\">x</a>", "<a>x</a>"},
        {"<form action=\"javascript:alert(1)\"><button formaction=\"javascript:alert(2)\">b</button></form>",
         "<form><button>b</button></form>"},
        {"<object data=\"x.swf\"><param name=\"a\" value=\"b\">fallback</object>y", "y"},
        {"<embed src=\"x.swf\">y<applet code=\"X\"></applet>", "y"},
        {"<iframe src=\"https://q.example/\"></iframe><iframe srcdoc=\"&lt;script&gt;\"></iframe>y", "y"},
        {"<frameset><frame src=\"https://q.example/\"></frameset>y", "y"},
        {"<meta http-equiv=\"refresh\" content=\"0;url=https://q.example/\">y", "y"},
        {"<base href=\"https://q.example/\"><link rel=\"stylesheet\" href=\"x.css\">y", "y"},
        {"<template><script>alert(1)</script></template>y", "y"},
        {"<div style=\"width: expression(alert(1))\">x</div>", "<div>x</div>"},
        {"<div style=\"background: url(javascript:alert(1))\">x</div>", "<div>x</div>"},
        {"<div style=\"color: red\">x</div>", "<div style=\"color: red\">x</div>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InertBodyHtml(c.body), c.inert) << c.body;
}

// Elements that browsers read in a way of their own (raw text, foreign content), where a tag
// hidden in an attribute or in text could come alive when the saved file is read again.
TEST(InertHtml, NothingComesAliveWhenABrowserReadsTheFileAgain) {
    const char* const bodies[] = {
        "<noscript><p title=\"</noscript><img src=x onerror=alert(1)>\"></p></noscript>",
        "<svg><style><img src=x onerror=alert(1)></style></svg>",
        "<math><mtext><table><mglyph><style><img src=x onerror=alert(1)>",
        "<svg><a xlink:href=\"javascript:alert(1)\"><text>x</text></a></svg>",
        "<style></style><img src=x onerror=alert(1)></style>",
        "<style>a { } </style><script>alert(1)</script>",
        "<textarea><p title=\"</textarea><img src=x onerror=alert(1)>\"></p></textarea>",
        "<title><img src=x onerror=alert(1)></title>",
        "<xmp><img src=x onerror=alert(1)></xmp>",
        "<noembed><img title=\"</noembed><img src=x onerror=alert(1)>\"></noembed>",
        "<!-- --!><img src=x onerror=alert(1)> -->",
        "<!--><img src=x onerror=alert(1)>-->",
        "<scr<script>ipt>alert(1)</scr</script>ipt>",
        "<img src=x/onerror=alert(1)>",
        "<img \"\"\"><script>alert(1)</script>\">",
        "<a href=\"javas&#99;ript:alert(1)\">x</a>",
        "<plaintext><img src=x onerror=alert(1)>",
    };
    for (const char* body : bodies) {
        const std::string inert = InertBodyHtml(body);
        const std::string lower = AsciiLower(inert);
        for (const char* active : {"<script", " onerror=\"", "<svg", "<math", "<noscript", "<xmp", "<noembed",
                                   "=\"javascript:", "<!--", "<plaintext"})
            EXPECT_EQ(lower.find(active), std::string::npos) << body << " gave " << inert;
        // Read again, the written fragment is the same tree.
        EXPECT_EQ(InertBodyHtml(inert), inert) << body;
    }
}

TEST(InertHtml, ADeepPageDoesNotExhaustTheStack) {
    std::string body;
    for (int i = 0; i < 100000; ++i)
        body += "<div>";
    body += "deep";
    const std::string inert = InertBodyHtml(body);
    EXPECT_EQ(inert.rfind("<div>", 0), 0U);
    EXPECT_EQ(inert.find("<script"), std::string::npos);
}

} // namespace
} // namespace quillfox
