#pragma once

#include "account/MarletSupabaseSecretStore.hpp"
#include "platform/foundation/SecretStore.hpp"

#include <string>
#include <string_view>

namespace marlet {

// The session's Keychain item: a generic password of this build's service ("<bundle identifier>
// .supabase-auth") and the account "session-v1", never synchronised, readable after the first
// unlock on this Mac only. Its read goes through the gate of reads that may ask the person; a
// save and a removal call the Keychain directly. Only a missing item has a meaning of its own:
// every other status is `secureStorageUnavailable`. It keeps no state and writes no log line.
class MarletSupabaseKeychainStore final : public MarletSupabaseSecretStore {
public:
    static constexpr std::string_view account = "session-v1";
    static constexpr std::string_view label = "the account session";

    explicit MarletSupabaseKeychainStore(platform::SecretStore& keychain = platform::SecretStore::shared());
    MarletSupabaseKeychainStore(platform::SecretStore& keychain, std::string bundleIdentifier);

    const std::string& service() const { return service_; }

    std::expected<std::optional<std::string>, MarletSupabaseAccountError> load() override;
    std::expected<void, MarletSupabaseAccountError> save(const std::string& bytes) override;
    std::expected<void, MarletSupabaseAccountError> remove() override;

private:
    platform::SecretStore::Query query() const;

    platform::SecretStore& keychain_;
    const std::string service_;
};

} // namespace marlet
