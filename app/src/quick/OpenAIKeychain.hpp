#pragma once

#include "platform/foundation/SecretStore.hpp"

#include <optional>
#include <string>

namespace marlet::OpenAIKeychain {

// The Keychain item of the person's OpenAI key: service "<bundle identifier>.openai", account "api-key".
platform::SecretStore::Query itemQuery();
// The stored key: cached once found, read again while none is stored.
std::optional<std::string> key(platform::SecretStore& store = platform::SecretStore::shared());
// Moves the person's key item from an older service to the app's own; true when it did.
bool migrateService();
// Recreates the key item so the running app is trusted; true when that succeeded.
bool recreateTrustingApp();

} // namespace marlet::OpenAIKeychain
