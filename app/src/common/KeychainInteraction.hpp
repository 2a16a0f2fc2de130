#pragma once

#include "platform/foundation/SecretStore.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The one gate for Keychain reads that may make the system ask the person whether this build may
// use an item. A read first asks without any dialog; only an item that needs the person's answer is
// read again with the dialog allowed, one such read at a time. The main thread never waits behind
// another thread's open dialog, a quiet scope refuses to ask, and a contract run never asks.
namespace marlet::KeychainInteraction {

struct Result {
    platform::SecretStore::Status status = platform::SecretStore::itemNotFound;
    std::optional<std::string> data;
    bool operator==(const Result&) const = default;
};

// Any thread. `label` names the item in log lines ("the API key").
Result perform(const platform::SecretStore::Query& query, std::string_view label,
               platform::SecretStore& store = platform::SecretStore::shared());
// Runs `body` in a quiet scope of the current thread; true when a read inside it needed the
// person's answer and was refused instead. A nested scope hands that on to the one around it.
bool quietly(const std::function<void()>& body);
bool isQuiet();
void markUnanswered();

} // namespace marlet::KeychainInteraction
