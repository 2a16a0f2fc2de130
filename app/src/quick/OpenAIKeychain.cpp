#include "quick/OpenAIKeychain.hpp"

#include "common/AppIdentity.hpp"
#include "common/KeychainInteraction.hpp"
#include "platform/runtime/Platform.hpp"

#include <mutex>

namespace marlet::OpenAIKeychain {
namespace {

// Per platform, so each test reads its own store.
struct OpenAIKeyCache {
    std::mutex mutex;
    std::optional<std::string> key;
};

} // namespace

platform::SecretStore::Query itemQuery() {
    return {AppIdentity::current().bundleIdentifier + ".openai", "api-key"};
}

std::optional<std::string> key(platform::SecretStore& store) {
    auto& cache = platform::Platform::current().shared<OpenAIKeyCache>();
    std::lock_guard lock(cache.mutex);
    if (cache.key) {
        return cache.key;
    }
    auto read = KeychainInteraction::perform(itemQuery(), "the OpenAI key", store);
    if (read.status == platform::SecretStore::success && read.data) {
        cache.key = read.data;
    }
    return cache.key;
}

// Least body: the person's key is not stored by this build yet: nothing to move, and nothing recreated, so
// the repair is tried again at the next launch.
bool migrateService() {
    return false;
}
bool recreateTrustingApp() {
    return false;
}

} // namespace marlet::OpenAIKeychain
