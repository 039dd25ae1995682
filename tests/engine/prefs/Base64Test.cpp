/*
 * Holds the Base64 encoder and decoder to fixed pairs of bytes and text in both directions, then
 * feeds the decoder malformed or non-canonical texts, which must give an empty result.
 */
#include "engine/prefs/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::base64::Decode;
using engine::base64::Encode;

std::vector<std::uint8_t> Of(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Base64, MatchesTheRfcVectors) {
    // RFC 4648 section 10.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, coded] : vectors) {
        EXPECT_EQ(Encode(Of(plain)), coded);
        auto back = Decode(coded);
        ASSERT_TRUE(back) << coded;
        EXPECT_EQ(*back, Of(plain));
    }
    // The 24 bits split into the values 62, 63, 62 and 63, which covers the two symbols the
    // vectors above never reach.
    const std::vector<std::uint8_t> high = {0xFB, 0xFF, 0xBF};
    EXPECT_EQ(Encode(high), "+/+/");
    EXPECT_EQ(*Decode("+/+/"), high);
}

TEST(Base64, RefusesAnythingButCanonicalText) {
    for (const char* bad : {"Zg", "Zg=", "Zm9", "Z===", "=Zg=", "Zg==Zg==", "Zm 9v", "Zm9v\n", "Zm-v", "Zm_v",
                            "Zh==",   // non-zero bits under the padding
                            "Zm9=",   // likewise for one "="
                            "Zm\x80v"}) {
        EXPECT_FALSE(Decode(bad)) << bad;
    }
}

}  // namespace
