/*
 * Wraps OpenSSL for SHA-256, HMAC, random bytes and Ed25519, and does base64 and hex itself. The
 * one-shot digests run through Sha256, whose Context owns the OpenSSL state, and the four public
 * base64 functions pick an alphabet and a padding rule for the shared encode and decode. Bad input
 * comes back as a DecodeError, an empty optional or false, while a failing OpenSSL call in
 * hashing, HMAC, random bytes or key generation ends the process through fail.
 */
#include "platform/foundation/Crypto.hpp"

#include "platform/foundation/Uuid.hpp"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace marlet::platform {
namespace {

constexpr std::string_view standardAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view urlAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Ends the process, so a caller cannot go on with a digest or key that was not computed. The
// functions that call it have no error result to return.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "OpenSSL failed: %s\n", what);
    std::abort();
}

// Three bytes become four characters of six bits. Two bytes left over give three characters and
// one gives two: "Ma" is 0x4D6100, which splits into 19, 22 and 4 and reads "TWE=", or "TWE"
// without pad.
std::string encode(std::string_view bytes, std::string_view alphabet, bool pad) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts keep a byte above 127 from being sign-extended over the bits of its
        // neighbours.
        auto n = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += alphabet[n >> 6 & 63];
        out += alphabet[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) {
            n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        if (rest == 2) {
            out += alphabet[n >> 6 & 63];
        }
        if (pad) {
            out.append(3 - rest, '=');
        }
    }
    return out;
}

// Checks the whole text before decoding, so an error comes without partial output. Empty text
// gives an empty string.
std::expected<std::string, Crypto::DecodeError> decode(std::string_view text, std::string_view alphabet,
                                                       bool paddingRequired) {
    std::size_t padding = 0;
    // Counts just the '=' at the very end; one further in stays in body and gives badPadding
    // below.
    while (padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    std::string_view body = text.substr(0, text.size() - padding);
    std::array<int, 256> values;
    values.fill(-1);
    for (std::size_t v = 0; v < alphabet.size(); ++v) {
        values[static_cast<unsigned char>(alphabet[v])] = static_cast<int>(v);
    }
    for (char c : body) {
        if (c == '=') {
            return std::unexpected(Crypto::DecodeError::badPadding);
        }
        if (values[static_cast<unsigned char>(c)] < 0) {
            return std::unexpected(Crypto::DecodeError::badCharacter);
        }
    }
    // A lone last character carries six bits, less than a byte.
    if (body.size() % 4 == 1) {
        return std::unexpected(Crypto::DecodeError::badLength);
    }
    // The outer % 4 turns the 4 of a full group into 0. A body of 2 needs two '=', a body of 3
    // needs one.
    std::size_t expectedPadding = (4 - body.size() % 4) % 4;
    // Optional padding may be left out whole but not in part: "TQ" and "TQ==" pass, "TQ=" does
    // not.
    if (padding != 0 || paddingRequired) {
        if (padding != expectedPadding) {
            return std::unexpected(Crypto::DecodeError::badPadding);
        }
    }
    std::string out;
    out.reserve(body.size() * 3 / 4);
    unsigned buffer = 0;
    int bits = 0;
    for (char c : body) {
        // Bits already written shift off the top of the unsigned buffer; bits counts the low ones
        // still waiting. For "TWE" it goes to 6, then 12 down to 4, then 10 down to 2, giving two
        // bytes.
        buffer = buffer << 6 | static_cast<unsigned>(values[static_cast<unsigned char>(c)]);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(buffer >> bits & 0xFF);
        }
    }
    return out;
}

} // namespace

struct Crypto::Sha256::Context {
    EVP_MD_CTX* md = EVP_MD_CTX_new();

    Context() {
        if (!md || EVP_DigestInit_ex(md, EVP_sha256(), nullptr) != 1) {
            fail("SHA-256 init");
        }
    }
    ~Context() { EVP_MD_CTX_free(md); }
};

Crypto::Sha256::Sha256() : context_(std::make_unique<Context>()) {}
// Defaulted here because unique_ptr needs the complete Context to destroy it. A moved-from hasher
// has no context and may only be destroyed or assigned to.
Crypto::Sha256::~Sha256() = default;
Crypto::Sha256::Sha256(Sha256&&) noexcept = default;
Crypto::Sha256& Crypto::Sha256::operator=(Sha256&&) noexcept = default;

void Crypto::Sha256::update(std::string_view bytes) {
    if (EVP_DigestUpdate(context_->md, bytes.data(), bytes.size()) != 1) {
        fail("SHA-256 update");
    }
}

// Initialises the context again at once, because OpenSSL takes no updates after the final step.
// finishHex goes through here and so resets the hasher too.
std::string Crypto::Sha256::finish() {
    std::string digest(sha256Size, '\0');
    if (EVP_DigestFinal_ex(context_->md, reinterpret_cast<unsigned char*>(digest.data()), nullptr) != 1 ||
        EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr) != 1) {
        fail("SHA-256 final");
    }
    return digest;
}

std::string Crypto::Sha256::finishHex() {
    return hex(finish());
}

std::string Crypto::sha256(std::string_view bytes) {
    Sha256 hasher;
    hasher.update(bytes);
    return hasher.finish();
}

std::string Crypto::sha256Hex(std::string_view bytes) {
    return hex(sha256(bytes));
}

std::string Crypto::hmacSha256(std::string_view key, std::string_view message) {
    std::string mac(sha256Size, '\0');
    unsigned length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(),
              reinterpret_cast<unsigned char*>(mac.data()), &length) ||
        length != sha256Size) {
        fail("HMAC-SHA256");
    }
    return mac;
}

// The high half of a byte comes first: 0xAF gives "af".
std::string Crypto::hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Zero gives an empty string without calling OpenSSL. Failure ends the process, so the zero-filled
// buffer cannot pass for random bytes.
std::string Crypto::randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    if (count > 0 &&
        RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        fail("secure random");
    }
    return bytes;
}

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdContext = std::unique_ptr<EVP_MD_CTX, MdContextFree>;

const unsigned char* cryptoBytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

} // namespace

// The random seed is itself the private key; OpenSSL derives the public key from it.
Crypto::Ed25519KeyPair Crypto::ed25519GenerateKey() {
    std::string seed = randomBytes(ed25519KeySize);
    Pkey key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, cryptoBytes(seed), seed.size()));
    std::string publicKey(ed25519KeySize, '\0');
    std::size_t length = publicKey.size();
    if (!key || EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(publicKey.data()),
                                            &length) != 1) {
        fail("Ed25519 key");
    }
    return {std::move(seed), std::move(publicKey)};
}

std::optional<std::string> Crypto::ed25519Sign(std::string_view privateKey, std::string_view message) {
    if (privateKey.size() != ed25519KeySize) {
        return std::nullopt;
    }
    Pkey key(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, cryptoBytes(privateKey), privateKey.size()));
    MdContext context(EVP_MD_CTX_new());
    std::string signature(ed25519SignatureSize, '\0');
    std::size_t length = signature.size();
    // Ed25519 does its own hashing, so the digest argument is null, and OpenSSL signs in one call
    // rather than through updates. On entry, length is the room in signature.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       cryptoBytes(message), message.size()) != 1) {
        return std::nullopt;
    }
    return signature;
}

bool Crypto::ed25519Verify(std::string_view publicKey, std::string_view message, std::string_view signature) {
    if (publicKey.size() != ed25519KeySize || signature.size() != ed25519SignatureSize) {
        return false;
    }
    Pkey key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, cryptoBytes(publicKey), publicKey.size()));
    MdContext context(EVP_MD_CTX_new());
    // OpenSSL returns 1 for a match and 0 or a negative number otherwise, so comparing with 1
    // turns mismatches and errors alike into false.
    return key && context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), cryptoBytes(signature), signature.size(), cryptoBytes(message),
                            message.size()) == 1;
}

std::string Crypto::uuidString() {
    std::string text = Uuid::random().text();
    for (char& c : text) {
        // toupper is undefined for negative values, hence the cast; digits and hyphens pass
        // unchanged.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string Crypto::base64Encode(std::string_view bytes) {
    return encode(bytes, standardAlphabet, true);
}

std::expected<std::string, Crypto::DecodeError> Crypto::base64Decode(std::string_view text) {
    return decode(text, standardAlphabet, true);
}

std::string Crypto::base64urlEncode(std::string_view bytes) {
    return encode(bytes, urlAlphabet, false);
}

std::expected<std::string, Crypto::DecodeError> Crypto::base64urlDecode(std::string_view text) {
    return decode(text, urlAlphabet, false);
}

} // namespace marlet::platform
