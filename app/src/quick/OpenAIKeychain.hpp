#pragma once

#include "platform/foundation/SecretStore.hpp"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The person's own OpenAI key: one Keychain item, read through a small cache, moved from a former
// identity of the app and rewritten to trust the running app. The key never reaches a log line.
// Any thread: only the cache is shared, under its lock, which no Keychain call is made under.
class OpenAIKeychain {
public:
    static constexpr std::string_view account = "api-key";
    // Where a new key waits while an item that cannot be read back is replaced.
    static constexpr std::string_view pendingAccount = "api-key.pending";
    static constexpr std::string_view accessDescriptor = "Marlet - ключ OpenAI";

    // `service` is the running build's bundle identifier followed by ".openai".
    explicit OpenAIKeychain(platform::SecretStore& store = platform::SecretStore::shared());
    static OpenAIKeychain& shared();

    const std::string& service() const { return service_; }

    // From the cache, else from the Keychain; a failed read is not cached.
    std::optional<std::string> apiKey();
    std::optional<std::string> readKey(const std::string& service, bool logFailures);
    // Empties the cache whatever the outcome. When the old item has to go first, the key it held is
    // written back if the new one cannot be written; one that cannot be read back stays until the
    // new key is stored beside it.
    bool save(const std::string& key);
    // True when the item is gone, also when there was none.
    bool remove();
    void invalidateCache();
    // True when a key left under a former service was copied to the current one.
    bool migrateFromLegacyServices();
    // True when the item was written anew, trusting the running app.
    bool recreateTrustingApp();

    // The text log lines add after the status.
    static std::string_view reason(platform::SecretStore::Status status);

private:
    platform::SecretStore::Query query(const std::string& service) const;
    bool saveReplacing(const std::string& key, std::optional<std::string> former);
    bool replaceUnreadable(const platform::SecretStore::Attributes& attributes);
    // Tells a change held, not saved yet, where it is.
    static void logHeld(platform::SecretStore::Status status);
    void setCached(std::optional<std::string> key);

    platform::SecretStore& store_;
    const std::string service_;
    std::mutex lock_;
    std::optional<std::string> cached_;
};

} // namespace marlet
