/*
 * Reads, writes, moves and deletes one secret in the platform's secret store, and keeps the last
 * good read in a cache guarded by a mutex. Reads for use go through KeychainInteraction::perform,
 * while writes and deletes call the store directly and empty the cache, so that the next apiKey()
 * reads the store again. A write first tries to update the item in place and otherwise removes and
 * adds it, with separate paths for an old value that can be written back and one that cannot.
 * Migration and re-creation are built from these same reads and writes.
 */
#include "quick/OpenAIKeychain.hpp"

#include "common/AppIdentity.hpp"
#include "common/KeychainInteraction.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <array>

namespace marlet {
namespace {

using platform::SecretStore;

// Where former builds of the app kept the key, in the order they are searched.
constexpr std::array<std::string_view, 2> legacyOpenAIServices{"com.torvane.marlet.openai",
                                                               "com.local.veltane.openai"};

struct SharedOpenAIKeychain {
    OpenAIKeychain keychain;
};

// Puts the number before the text, so that a status without its own wording in reason() can still
// be told apart in the log.
std::string keychainFailure(SecretStore::Status status) {
    return std::to_string(status) + " — " + std::string(OpenAIKeychain::reason(status));
}

} // namespace

OpenAIKeychain::OpenAIKeychain(SecretStore& store)
    : store_(store), service_(AppIdentity::current().bundleIdentifier + ".openai") {}

OpenAIKeychain& OpenAIKeychain::shared() {
    return platform::Platform::current().shared<SharedOpenAIKeychain>().keychain;
}

SecretStore::Query OpenAIKeychain::query(const std::string& service) const {
    return {service, std::string(account)};
}

// The views point at string literals, so they stay valid after the call. Any status without a case
// gets the default text.
std::string_view OpenAIKeychain::reason(SecretStore::Status status) {
    switch (status) {
    case SecretStore::userCanceled:
        return "the person closed the keychain dialog";
    case SecretStore::authFailed:
        return "keychain refused: the item does not trust the app";
    case SecretStore::interactionNotAllowed:
        return "keychain locked";
    case SecretStore::itemNotFound:
        return "no item, the key was never entered";
    case SecretStore::held:
        return "held beside the keychain's file another program is writing, saved once it settles";
    default:
        return "Security framework code";
    }
}

std::optional<std::string> OpenAIKeychain::readKey(const std::string& service, bool logFailures) {
    auto read = KeychainInteraction::perform(query(service), "the API key", store_);
    // A success status is not enough: missing, empty or non-UTF-8 data also ends as nullopt, so
    // callers never receive such a string as a key.
    if (read.status == SecretStore::success && read.data && !read.data->empty() &&
        platform::Text::isValidUtf8(*read.data)) {
        return read.data;
    }
    // A missing item is the normal state before a key is entered, so it is not logged as a
    // failure.
    if (logFailures && read.status != SecretStore::itemNotFound) {
        Log::write("Keychain: key read failed, code " + keychainFailure(read.status));
    }
    return std::nullopt;
}

std::optional<std::string> OpenAIKeychain::apiKey() {
    {
        // The guard ends with this block, before the store is read. setCached() takes the same
        // non-recursive mutex, so holding it until then would deadlock.
        std::lock_guard guard(lock_);
        if (cached_) {
            return cached_;
        }
    }
    auto key = readKey(service_, true);
    if (key) {
        setCached(key);
    }
    return key;
}

void OpenAIKeychain::setCached(std::optional<std::string> key) {
    std::lock_guard guard(lock_);
    cached_ = std::move(key);
}

bool OpenAIKeychain::save(const std::string& key) {
    return saveReplacing(key, std::nullopt);
}

// `former` is the value to put back if the add fails. save() passes none, and it is then looked up
// only if the old item has to be removed; recreateTrustingApp() passes the key itself, because it
// has already removed the item.
bool OpenAIKeychain::saveReplacing(const std::string& key, std::optional<std::string> former) {
    if (!platform::Text::isValidUtf8(key)) {
        return false;
    }
    const auto item = query(service_);
    const auto updated = store_.update(item, key);
    if (SecretStore::holds(updated)) {
        logHeld(updated);
        setCached(std::nullopt);
        return true;
    }
    // With itemNotFound there is nothing to remove, so control goes straight to the add. After any
    // other failure the old item must go first, and its value is secured before that.
    if (updated != SecretStore::itemNotFound) {
        Log::write("Keychain: update failed (code " + keychainFailure(updated) + "), recreating the item");
        if (!former) {
            // Kept so that a failed add does not lose the key the item held.
            auto old = store_.copy(item, SecretStore::Interaction::notAllowed);
            if (old.status == SecretStore::success) {
                former = old.data;
            }
        }
        // Without a copy of the old value, removing the item here could lose the only key there
        // is, so the other order of steps is used.
        if (!former) {
            return replaceUnreadable({key, SecretStore::Accessibility::afterFirstUnlockThisDeviceOnly,
                                      std::string(accessDescriptor)});
        }
        (void)store_.remove(item);
    }
    const SecretStore::Attributes attributes{key, SecretStore::Accessibility::afterFirstUnlockThisDeviceOnly,
                                             std::string(accessDescriptor)};
    const auto added = store_.add(item, attributes);
    // Emptied before the outcome is looked at, so success and failure both leave no stale key in
    // the cache.
    setCached(std::nullopt);
    if (SecretStore::holds(added)) {
        logHeld(added);
        return true;
    }
    Log::write("Keychain: key write failed, code " + keychainFailure(added));
    // Empty when save() found no item, as there is then nothing to restore. The restored item
    // differs from the failed one only in its data, and the result stays false because the new key
    // was not stored.
    if (former) {
        auto restoring = attributes;
        restoring.data = *former;
        const auto restored = store_.add(item, restoring);
        Log::write(restored == SecretStore::success
                       ? "Keychain: the former key item was written back"
                       : "Keychain: the former key item could not be written back, code " +
                             keychainFailure(restored));
    }
    return false;
}

// The old item cannot be read back, so it could not be written back either: it goes only once the
// new key is stored in the pending item, which is cleared once the key is in its own.
bool OpenAIKeychain::replaceUnreadable(const SecretStore::Attributes& attributes) {
    const auto item = query(service_);
    // Same service, different account, so both items can exist side by side. One left from an
    // earlier attempt is cleared first, so that it does not stand in the way of the add.
    const SecretStore::Query pending{service_, std::string(pendingAccount)};
    (void)store_.remove(pending);
    const auto staged = store_.add(pending, attributes);
    setCached(std::nullopt);
    // Plain success is required here, not holds(): a held change is not saved yet, and the next
    // step removes the old item.
    if (staged != SecretStore::success) {
        Log::write("Keychain: key write failed, code " + keychainFailure(staged) +
                   "; the stored key item cannot be read back and is kept as it was");
        return false;
    }
    (void)store_.remove(item);
    const auto added = store_.add(item, attributes);
    if (added != SecretStore::success) {
        Log::write("Keychain: key write failed, code " + keychainFailure(added) +
                   "; the new key is kept in the pending item");
        return false;
    }
    (void)store_.remove(pending);
    return true;
}

// The pending item goes too, or a key waiting there would outlive the removal. Its status is
// ignored; the main item alone decides the result.
bool OpenAIKeychain::remove() {
    (void)store_.remove({service_, std::string(pendingAccount)});
    const auto status = store_.remove(query(service_));
    setCached(std::nullopt);
    logHeld(status);
    return SecretStore::holds(status) || status == SecretStore::itemNotFound;
}

void OpenAIKeychain::logHeld(SecretStore::Status status) {
    if (status == SecretStore::held) {
        Log::write("Keychain: the key's change is not saved yet, code " + keychainFailure(status));
    }
}

void OpenAIKeychain::invalidateCache() {
    setCached(std::nullopt);
}

// A readable key under the current service wins and nothing is copied. Otherwise the first former
// service with a readable key ends the search, even if saving it fails. The former item itself is
// left in place.
bool OpenAIKeychain::migrateFromLegacyServices() {
    if (readKey(service_, false)) {
        return false;
    }
    if (AppIdentity::isLocal()) {
        return false;
    }
    for (auto former : legacyOpenAIServices) {
        if (auto key = readKey(std::string(former), false)) {
            if (!save(*key)) {
                return false;
            }
            Log::write("Keychain: migrated the API key to the Marlet service");
            return true;
        }
    }
    return false;
}

// The cache is emptied first, so the key comes from the store and is known to be readable before
// its item is removed. Without a readable key nothing is touched.
bool OpenAIKeychain::recreateTrustingApp() {
    invalidateCache();
    auto key = apiKey();
    if (!key) {
        return false;
    }
    (void)store_.remove(query(service_));
    // The key is passed as both the new and the former value, so if the add fails, the restoring
    // step tries the same key once more.
    const bool saved = saveReplacing(*key, *key);
    Log::write(std::string("Keychain: key item recreated trusting Marlet - ") +
               (saved ? "succeeded" : "failed"));
    return saved;
}

} // namespace marlet
