#pragma once

#include "account/MarletSupabaseAccountError.hpp"

#include <expected>
#include <optional>
#include <string>

namespace marlet {

// Where the account keeps its session's bytes: the Keychain in the app, another store in a test.
class MarletSupabaseSecretStore {
public:
    virtual ~MarletSupabaseSecretStore() = default;

    // The stored bytes; none when there is no item.
    virtual std::expected<std::optional<std::string>, MarletSupabaseAccountError> load() = 0;
    virtual std::expected<void, MarletSupabaseAccountError> save(const std::string& bytes) = 0;
    // Removing an item that is not there succeeds.
    virtual std::expected<void, MarletSupabaseAccountError> remove() = 0;
};

} // namespace marlet
