/*
 * Keeps the session's bytes in one secret store item, named by a service derived from the bundle
 * identifier and a fixed account. Loading, saving and removing all build the same query, so they
 * address the same item. Store statuses are reduced to success, absence or
 * secureStorageUnavailable.
 */
#include "account/MarletSupabaseKeychainStore.hpp"

#include "common/AppIdentity.hpp"
#include "common/KeychainInteraction.hpp"

namespace marlet {

using platform::SecretStore;

MarletSupabaseKeychainStore::MarletSupabaseKeychainStore(SecretStore& keychain)
    : MarletSupabaseKeychainStore(keychain, AppIdentity::current().bundleIdentifier) {}

// A bundle identifier "a.b" gives the service "a.b.supabase-auth", so builds with different
// identifiers use separate items.
MarletSupabaseKeychainStore::MarletSupabaseKeychainStore(SecretStore& keychain, std::string bundleIdentifier)
    : keychain_(keychain), service_(std::move(bundleIdentifier) + ".supabase-auth") {}

SecretStore::Query MarletSupabaseKeychainStore::query() const {
    return {service_, std::string(account), false};
}

std::expected<std::optional<std::string>, MarletSupabaseAccountError> MarletSupabaseKeychainStore::load() {
    auto read = KeychainInteraction::perform(query(), label, keychain_);
    // A missing item is an ordinary answer, an empty optional, while success without data counts
    // as a failure below.
    if (read.status == SecretStore::itemNotFound) {
        return std::nullopt;
    }
    if (read.status != SecretStore::success || !read.data) {
        return std::unexpected(MarletSupabaseAccountError::secureStorageUnavailable);
    }
    return std::move(read.data);
}

std::expected<void, MarletSupabaseAccountError> MarletSupabaseKeychainStore::save(const std::string& bytes) {
    // A change held beside a file another program is writing holds over a quit: it is no failure.
    const auto updated = keychain_.update(query(), bytes);
    if (SecretStore::holds(updated)) {
        return {};
    }
    // Adding is tried only when there was nothing to update; any other failed update is reported
    // at once. The accessibility is given only here, when the item is created.
    if (updated == SecretStore::itemNotFound &&
        SecretStore::holds(
            keychain_.add(query(), {bytes, SecretStore::Accessibility::afterFirstUnlockThisDeviceOnly}))) {
        return {};
    }
    return std::unexpected(MarletSupabaseAccountError::secureStorageUnavailable);
}

std::expected<void, MarletSupabaseAccountError> MarletSupabaseKeychainStore::remove() {
    const auto removed = keychain_.remove(query());
    // An item that is already gone counts as removed, so removing twice succeeds.
    if (SecretStore::holds(removed) || removed == SecretStore::itemNotFound) {
        return {};
    }
    return std::unexpected(MarletSupabaseAccountError::secureStorageUnavailable);
}

} // namespace marlet
