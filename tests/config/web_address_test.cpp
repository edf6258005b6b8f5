/*
 * Tests the rules that decide which addresses may be opened and how they are written before being
 * handed on. The scheme check accepts http, https and mailto addresses, and the encoder
 * percent-encodes what a URI cannot hold while leaving valid text untouched. The two are tested
 * separately: an address with a space passes the check and is only changed by the encoder.
 */
#include "config/web_address.h"

#include <gtest/gtest.h>

namespace quillfox {
namespace {

TEST(WebAddress, OnlyWebAndMailAddressesAreOpened) {
    struct Case {
        std::string address;
        bool openable;
    };
    const Case cases[] = {
        {"http://orbis.example", true},
        {"HTTPS://orbis.example/a b", true},
        {"mailto:support@quillfox.example", true},
        {"", false},
        {"http:", false},
        {"https://", false},
        {"mailto:", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"xterm.exe", false},
        {"ftp://orbis.example/", false},
        {"-e https://orbis.example/", false},
        {"httpx://orbis.example/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOpenableAddress(c.address), c.openable) << c.address;
    // The scheme comes back in lower case, so callers can compare it directly; text without one
    // gives an empty string.
    EXPECT_EQ(AddressScheme("HTTPS://x"), "https");
    EXPECT_EQ(AddressScheme("no scheme here"), "");
}

// Existing escapes keep even the case of their hex digits, so %e2 does not become %E2.
TEST(WebAddress, ValidAddressesAreHandedOverByteForByte) {
    for (const std::string address : {
             "https://quillfox.example/",
             "http://user:pw@orbis.example:8080/a-b_c.d~e/f?g=h&i=j;k=l#m:n@o/p?q",
             "https://orbis.example/!$&'()*+,;=/%7E%20%41%e2%82%ac",
             "http://[::1]:80/",
             "mailto:support@quillfox.example?subject=Hello%20there",
         })
        EXPECT_EQ(EncodeForUri(address), address);
}

// A percent sign survives only when two hex digits follow it: %41 stays, while %zz becomes %25zz
// and a final %4 becomes %254. Other text is encoded byte by byte from its UTF-8 form, so the euro
// sign turns into three escapes, %E2%82%AC.
TEST(WebAddress, CharactersAUriCannotHoldArePercentEncoded) {
    struct Case {
        std::string address, expected;
    };
    const Case cases[] = {
        {"https://q.example/a b\tc\nd", "https://q.example/a%20b%09c%0Ad"},
        {"https://q.example/?q=\"x\"<y>", "https://q.example/?q=%22x%22%3Cy%3E"},
        {"https://q.example/`id`\\{a}|b^c", "https://q.example/%60id%60%5C%7Ba%7D%7Cb%5Ec"},
        {"https://q.example/100% done %u %4", "https://q.example/100%25%20done%20%25u%20%254"},
        {"https://q.example/end%", "https://q.example/end%25"},
        {"https://q.example/end%4", "https://q.example/end%254"},
        {"https://q.example/%41%zz", "https://q.example/%41%25zz"},
        {"https://bücher.example/€", "https://b%C3%BCcher.example/%E2%82%AC"},
        {std::string("https://q.example/\x7f\x01", 20), "https://q.example/%7F%01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeForUri(c.address), c.expected) << c.address;
}

// The stray percent sign is the delicate case: the first pass turns %zz into %25zz, and the second
// must see %25 as a finished escape and not produce %2525zz.
TEST(WebAddress, EncodingTwiceChangesNothing) {
    const std::string hostile = "https://q.example/$(touch x)`id`;'\"%zz%41 é";
    const std::string once = EncodeForUri(hostile);
    EXPECT_EQ(EncodeForUri(once), once);
}

} // namespace
} // namespace quillfox
