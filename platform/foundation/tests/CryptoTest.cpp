/*
 * Holds the crypto functions to published test vectors for SHA-256, HMAC, Base64 and Ed25519, and
 * to properties where no fixed answer exists, such as fresh random values. Round trips show that
 * what one function writes its counterpart reads, and changed inputs that damage is refused. The
 * tests share no state; the one helper turns the vectors' hex text into bytes.
 */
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
    // 7 is odd, so each run of 256 steps gives every byte value once, among them zero and those
    // above 127.
    for (int i = 0; i < 5000; ++i) {
        data += static_cast<char>(i * 7 % 256);
    }
    const std::string expected = Crypto::sha256Hex(data);
    // SHA-256 works on blocks of 64 bytes, so 63, 64 and 65 fall just short of, on and past a
    // block's end; 4999 leaves a last piece of one byte.
    for (std::size_t piece : {1u, 2u, 63u, 64u, 65u, 4999u}) {
        Crypto::Sha256 hasher;
        for (std::size_t at = 0; at < data.size(); at += piece) {
            hasher.update(std::string_view(data).substr(at, piece));
        }
        EXPECT_EQ(hasher.finishHex(), expected) << "pieces of " << piece;
    }
    Crypto::Sha256 reused;
    reused.update("left over");
    // `finish` has to leave the hasher as new, or "left over" would enter the next digest.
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
        // This digit holds the variant in its top two bits, binary 10, so only 8, 9, A and B can
        // occur; the digit at 14 is the version.
        EXPECT_NE(std::string("89AB").find(uuid[19]), std::string::npos) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_EQ(Crypto::randomBytes(33).size(), 33u);
    // Two draws of 16 bytes are equal with a chance of 1 in 2^128, so an equal pair means the
    // generator repeats itself.
    EXPECT_NE(Crypto::randomBytes(16), Crypto::randomBytes(16));
}

TEST(CryptoTest, Base64RoundTripsRfc4648Vectors) {
    struct Case {
        std::string bytes, standard, url;
    };
    // Lengths of one to six cover each amount of padding. The last row's bits split into 62, 63,
    // 62, 63, the two values for which the alphabets differ.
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
    // The URL form is written without padding, but correct padding is accepted when read.
    EXPECT_EQ(Crypto::base64urlDecode("Zm8="), "fo");
}

TEST(CryptoTest, Base64DecodeRejectsBadInputWithItsReason) {
    using E = Crypto::DecodeError;
    struct Case {
        std::string text;
        bool url;
        E error;
    };
    // A bad character is reported ahead of a bad length: the first text has five characters, yet
    // its line break is the reason given. "Zm9vY" leaves a single character over, 6 bits, too few
    // for a byte. The standard form needs its padding, so "Zg" fails there while the URL form
    // reads it; a partial "Zg=" fails in both.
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

std::string cryptoTestBytes(std::string_view hexText) {
    std::string out;
    // Takes two digits at a time: "72" becomes the byte 0x72. Empty text gives no bytes, an odd
    // last digit is dropped, and `stoi` throws on a pair without a leading hex number.
    for (std::size_t i = 0; i + 1 < hexText.size(); i += 2) {
        out += static_cast<char>(std::stoi(std::string(hexText.substr(i, 2)), nullptr, 16));
    }
    return out;
}

// RFC 8032, test 1 and test 2.
TEST(CryptoTest, Ed25519SignsAndVerifiesTheStandardVectorsAndRefusesAnyChange) {
    struct Vector {
        const char* seed;
        const char* publicKey;
        const char* message;
        const char* signature;
    };
    const Vector vectors[] = {
        {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
         "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
         "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25"
         "bf5f0595bbe24655141438e7a100b"},
        {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
         "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387"
         "b2eaeb4302aeeb00d291612bb0c00"},
    };
    for (const auto& v : vectors) {
        const auto seed = cryptoTestBytes(v.seed);
        const auto publicKey = cryptoTestBytes(v.publicKey);
        const auto message = cryptoTestBytes(v.message);
        const auto signature = cryptoTestBytes(v.signature);
        // Ed25519 signatures are deterministic, so the result can be compared with the vector byte
        // for byte.
        EXPECT_EQ(Crypto::ed25519Sign(seed, message), signature);
        EXPECT_TRUE(Crypto::ed25519Verify(publicKey, message, signature));
        EXPECT_FALSE(Crypto::ed25519Verify(publicKey, message + "x", signature));
        auto bent = signature;
        bent[10] = static_cast<char>(bent[10] ^ 1);
        EXPECT_FALSE(Crypto::ed25519Verify(publicKey, message, bent));
        // Without its first byte the key has 31 bytes and the signature 63. A wrong length makes
        // verifying answer false and signing give no signature.
        EXPECT_FALSE(Crypto::ed25519Verify(publicKey.substr(1), message, signature));
        EXPECT_FALSE(Crypto::ed25519Verify(publicKey, message, signature.substr(1)));
        EXPECT_FALSE(Crypto::ed25519Sign(seed.substr(1), message));
    }
    auto made = Crypto::ed25519GenerateKey();
    auto other = Crypto::ed25519GenerateKey();
    // A generated private key has to be accepted where the vectors pass their seed.
    auto signature = Crypto::ed25519Sign(made.privateKey, "feed");
    ASSERT_TRUE(signature);
    EXPECT_TRUE(Crypto::ed25519Verify(made.publicKey, "feed", *signature));
    EXPECT_FALSE(Crypto::ed25519Verify(other.publicKey, "feed", *signature));
}

} // namespace
} // namespace marlet::platform
