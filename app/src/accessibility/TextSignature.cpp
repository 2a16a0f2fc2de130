#include "accessibility/TextSignature.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {
namespace {

struct TextSignatureKey {
    std::string key = platform::Crypto::randomBytes(32);
};

constexpr std::size_t textSignatureLength = 12;

} // namespace

std::string textSignature(std::string_view text) {
    const std::string& key = platform::Platform::current().shared<TextSignatureKey>().key;
    return platform::Crypto::hex(platform::Crypto::hmacSha256(key, text)).substr(0, textSignatureLength);
}

} // namespace marlet
