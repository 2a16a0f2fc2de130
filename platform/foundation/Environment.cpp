/*
 * Keeps a copy of the process's environment variables and answers from that copy, so a change made
 * through set() is seen by later lookups on the same object and does not reach the real
 * environment. value() and is() go through find(), which must run under the mutex because it notes
 * the name in read_ even for const callers.
 */
#include "platform/foundation/Environment.hpp"

#include "platform/runtime/Platform.hpp"

#include <unistd.h>

namespace marlet::platform {

Environment::Environment() {
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        auto equals = text.find('=');
        // An entry without '=' is skipped. Only the first '=' splits, so "A=b=c" gives the name A
        // and the value "b=c".
        if (equals != std::string_view::npos) {
            variables_.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
        }
    }
}

Environment& Environment::current() {
    return Platform::current().shared<Environment>();
}

const std::string* Environment::find(std::string_view name) const {
    if (!read_.contains(name)) {
        read_.emplace(name);
    }
    // The pointer leads into variables_, so callers copy or compare before they release the lock.
    auto it = variables_.find(name);
    return it == variables_.end() ? nullptr : &it->second;
}

std::optional<std::string> Environment::value(std::string_view name) const {
    std::lock_guard lock(mutex_);
    const std::string* found = find(name);
    return found ? std::optional(*found) : std::nullopt;
}

bool Environment::is(std::string_view name, std::string_view expected) const {
    std::lock_guard lock(mutex_);
    const std::string* found = find(name);
    return found && *found == expected;
}

Environment::Variables Environment::all() const {
    std::lock_guard lock(mutex_);
    return variables_;
}

void Environment::set(std::string name, std::optional<std::string> value) {
    std::lock_guard lock(mutex_);
    if (value) {
        variables_.insert_or_assign(std::move(name), std::move(*value));
    } else {
        variables_.erase(name);
    }
}

std::set<std::string> Environment::namesRead() const {
    std::lock_guard lock(mutex_);
    return {read_.begin(), read_.end()};
}

} // namespace marlet::platform
