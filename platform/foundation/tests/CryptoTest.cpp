#include "platform/foundation/Crypto.hpp"

#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace marlet::platform {
namespace {

TEST(CryptoTest, Sha256MatchesKnownDigests) {
    EXPECT_EQ(Crypto::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Crypto::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Crypto::sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// A growing file is hashed in whatever pieces the reads return; the split must not matter.
TEST(CryptoTest, IncrementalHashEqualsOneShotWhateverTheSplit) {
    std::string data;
    for (int i = 0; i < 5000; ++i) {
        data += static_cast<char>(i * 7 % 256);
    }
    const std::string expected = Crypto::sha256Hex(data);
    for (std::size_t piece : {1u, 2u, 63u, 64u, 65u, 4999u}) {
        Crypto::Sha256 hasher;
        for (std::size_t at = 0; at < data.size(); at += piece) {
            hasher.update(std::string_view(data).substr(at, piece));
        }
        EXPECT_EQ(hasher.finishHex(), expected) << "pieces of " << piece;
    }
    Crypto::Sha256 reused;
    reused.update("left over");
    reused.finish();
    reused.update("abc");
    EXPECT_EQ(reused.finishHex(), Crypto::sha256Hex("abc"));
}

TEST(CryptoTest, HmacSha256MatchesRfc4231) {
    EXPECT_EQ(Crypto::hex(Crypto::hmacSha256(std::string(20, '\x0b'), "Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(Crypto::hex(Crypto::hmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // A key longer than the block is hashed first.
    EXPECT_EQ(Crypto::hex(Crypto::hmacSha256(std::string(131, '\xaa'),
                                             "Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(CryptoTest, UuidIsUpperCaseVersion4AndFresh) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string uuid = Crypto::uuidString();
        ASSERT_EQ(uuid.size(), 36u);
        for (std::size_t at = 0; at < uuid.size(); ++at) {
            if (at == 8 || at == 13 || at == 18 || at == 23) {
                EXPECT_EQ(uuid[at], '-');
            } else {
                EXPECT_TRUE(std::isdigit(uuid[at]) || (uuid[at] >= 'A' && uuid[at] <= 'F')) << uuid;
            }
        }
        EXPECT_EQ(uuid[14], '4') << uuid;
        EXPECT_NE(std::string("89AB").find(uuid[19]), std::string::npos) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_EQ(Crypto::randomBytes(33).size(), 33u);
    EXPECT_NE(Crypto::randomBytes(16), Crypto::randomBytes(16));
}

TEST(CryptoTest, Base64RoundTripsRfc4648Vectors) {
    struct Case {
        std::string bytes, standard, url;
    };
    const Case cases[] = {
        {"", "", ""},
        {"f", "Zg==", "Zg"},
        {"fo", "Zm8=", "Zm8"},
        {"foo", "Zm9v", "Zm9v"},
        {"foob", "Zm9vYg==", "Zm9vYg"},
        {"fooba", "Zm9vYmE=", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "+/+/", "-_-_"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Crypto::base64Encode(c.bytes), c.standard);
        EXPECT_EQ(Crypto::base64urlEncode(c.bytes), c.url);
        EXPECT_EQ(Crypto::base64Decode(c.standard), c.bytes);
        EXPECT_EQ(Crypto::base64urlDecode(c.url), c.bytes);
    }
    EXPECT_EQ(Crypto::base64urlDecode("Zm8="), "fo");
}

TEST(CryptoTest, Base64DecodeRejectsBadInputWithItsReason) {
    using E = Crypto::DecodeError;
    struct Case {
        std::string text;
        bool url;
        E error;
    };
    const Case cases[] = {
        {"Zm9v\n", false, E::badCharacter}, {"Zm 9v", false, E::badCharacter},
        {"-_-_", false, E::badCharacter},   {"+/+/", true, E::badCharacter},
        {"Zm9vY", false, E::badLength},     {"Zm9vY", true, E::badLength},
        {"Zg", false, E::badPadding},       {"Zg=", false, E::badPadding},
        {"Zg===", false, E::badPadding},    {"Zm=v", false, E::badPadding},
        {"Zm9v=", true, E::badPadding},     {"====", false, E::badPadding},
        {"Zg=", true, E::badPadding},
    };
    for (const auto& c : cases) {
        auto result = c.url ? Crypto::base64urlDecode(c.text) : Crypto::base64Decode(c.text);
        ASSERT_FALSE(result.has_value()) << c.text;
        EXPECT_EQ(result.error(), c.error) << c.text;
    }
}

} // namespace
} // namespace marlet::platform
