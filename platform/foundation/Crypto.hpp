#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::platform {

// Digests, message authentication, secure random values and the base64 forms, over OpenSSL.
// Bytes travel as std::string / std::string_view; digests come back raw or as lower-case hex.
class Crypto {
public:
    // The failures of decoding text that came from outside.
    enum class DecodeError {
        badCharacter, // a byte outside the alphabet
        badLength,    // a length no encoding produces
        badPadding,   // '=' where it cannot stand, or missing where it must
    };

    // A SHA-256 over bytes that arrive in pieces, such as a capture file that is still growing.
    class Sha256 {
    public:
        Sha256();
        ~Sha256();
        Sha256(Sha256&&) noexcept;
        Sha256& operator=(Sha256&&) noexcept;

        void update(std::string_view bytes);
        // The 32-byte digest of everything fed so far; the hasher then starts afresh.
        std::string finish();
        std::string finishHex();

    private:
        struct Context;
        std::unique_ptr<Context> context_;
    };

    static constexpr std::size_t sha256Size = 32;

    static std::string sha256(std::string_view bytes);
    // 64 lower-case hexadecimal characters.
    static std::string sha256Hex(std::string_view bytes);
    static std::string hmacSha256(std::string_view key, std::string_view message);
    static std::string hex(std::string_view bytes);

    // Bytes from the operating system's secure generator.
    static std::string randomBytes(std::size_t count);
    // A random (version 4) UUID in its canonical text form: 36 upper-case characters, 8-4-4-4-12.
    static std::string uuidString();

    // Ed25519: raw 32-byte keys (the private key is its seed) and 64-byte signatures.
    static constexpr std::size_t ed25519KeySize = 32;
    static constexpr std::size_t ed25519SignatureSize = 64;
    struct Ed25519KeyPair {
        std::string privateKey;
        std::string publicKey;
    };
    static Ed25519KeyPair ed25519GenerateKey();
    // None when the private key is not a 32-byte seed.
    static std::optional<std::string> ed25519Sign(std::string_view privateKey, std::string_view message);
    // False for a key or signature of the wrong size as for one that does not verify.
    static bool ed25519Verify(std::string_view publicKey, std::string_view message,
                              std::string_view signature);

    // Standard base64 with padding; decoding accepts nothing else (no white space, no missing '=').
    static std::string base64Encode(std::string_view bytes);
    static std::expected<std::string, DecodeError> base64Decode(std::string_view text);
    // The URL-safe alphabet without padding; decoding also takes correctly padded text.
    static std::string base64urlEncode(std::string_view bytes);
    static std::expected<std::string, DecodeError> base64urlDecode(std::string_view text);
};

} // namespace marlet::platform
