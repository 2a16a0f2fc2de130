/*
 * Computes SHA-256 step by step through OpenSSL: bytes are fed in with update, and the hex text
 * can be asked for at any point.
 */
#include "NativeASRDigest.hpp"

#include <openssl/evp.h>
#include <stdexcept>

namespace marlet {

struct NativeASRDigest::State {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~State() { EVP_MD_CTX_free(context); }
};

NativeASRDigest::NativeASRDigest() : state_(std::make_unique<State>()) {
    // When this throws, state_ is already built, so its destructor still frees the context.
    if (state_->context == nullptr || EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
}

// Defaulted here, where State is a complete type and can be deleted.
NativeASRDigest::~NativeASRDigest() = default;
NativeASRDigest::NativeASRDigest(NativeASRDigest&&) noexcept = default;
NativeASRDigest& NativeASRDigest::operator=(NativeASRDigest&&) noexcept = default;

void NativeASRDigest::update(std::string_view bytes) {
    EVP_DigestUpdate(state_->context, bytes.data(), bytes.size());
}

std::string NativeASRDigest::hexDigest() const {
    // Finalising ends a context, so it is done on a copy and more bytes can be added afterwards.
    State copy;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_MD_CTX_copy_ex(copy.context, state_->context) != 1 ||
        EVP_DigestFinal_ex(copy.context, digest, &length) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: 0x3f gives "3f".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0xF];
    }
    return out;
}

std::string NativeASRDigest::hexDigest(std::string_view bytes) {
    NativeASRDigest digest;
    digest.update(bytes);
    return digest.hexDigest();
}

} // namespace marlet
