#include "rss/address_references.h"

#include <gtest/gtest.h>

namespace quillfox {
namespace {

struct AddressCase {
    std::string address;
    std::string opened;
};

class DecodeAddressReferencesTest : public testing::TestWithParam<AddressCase> {};

TEST_P(DecodeAddressReferencesTest, DecodesXmlReferencesOnceAndKeepsEverythingElse) {
    EXPECT_EQ(DecodeAddressReferences(GetParam().address), GetParam().opened);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeAddressReferencesTest,
    testing::Values(AddressCase{"http://a.example/?a=1&amp;b=2", "http://a.example/?a=1&b=2"},
                    AddressCase{"&lt;&gt;&quot;&apos;&amp;", "<>\"'&"},
                    // One pass: what a reference decodes to is not decoded again.
                    AddressCase{"a&amp;amp;b", "a&amp;b"}, AddressCase{"&#38;amp;", "&amp;"},
                    AddressCase{"&amp;#65;", "&#65;"},
                    // Raw ampersands and anything that is no XML reference stay.
                    AddressCase{"http://a.example/?a=1&b=2", "http://a.example/?a=1&b=2"},
                    AddressCase{"&", "&"}, AddressCase{"a&&amp;", "a&&"},
                    AddressCase{"&nbsp;&eacute;&AMP;", "&nbsp;&eacute;&AMP;"}, AddressCase{"&amp", "&amp"},
                    AddressCase{"&#;&#x;&#X41;&#12a;", "&#;&#x;&#X41;&#12a;"},
                    // Numeric references: decimal and hexadecimal, as UTF-8, only for XML characters.
                    AddressCase{"caf&#233;/&#x20AC;/&#x1F600;", "caf\xC3\xA9/\xE2\x82\xAC/\xF0\x9F\x98\x80"},
                    AddressCase{"&#x2F;&#X2F;", "/&#X2F;"}, AddressCase{"&#9;&#10;&#13;", "\t\n\r"},
                    AddressCase{"&#0;&#8;&#xD800;&#65534;&#x110000;&#99999999999;",
                                "&#0;&#8;&#xD800;&#65534;&#x110000;&#99999999999;"},
                    AddressCase{"&#1&#65;", "&#1A"}, AddressCase{"", ""}));

} // namespace
} // namespace quillfox
