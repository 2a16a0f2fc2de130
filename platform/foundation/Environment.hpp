#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace marlet::platform {

// The process environment, read through one place that remembers which switches were consulted.
// It is a snapshot taken when the platform starts; tests change their platform's copy.
class Environment {
public:
    using Variables = std::map<std::string, std::string, std::less<>>;

    Environment(); // takes the snapshot of the process environment
    explicit Environment(Variables variables) : variables_(std::move(variables)) {}

    static Environment& current();

    std::optional<std::string> value(std::string_view name) const;
    // Whether the variable is set to exactly `expected`. Allocates nothing once the name was read
    // before: switches are asked on hot paths.
    bool is(std::string_view name, std::string_view expected) const;
    Variables all() const;
    void set(std::string name, std::optional<std::string> value);
    // Every name asked for so far, for diagnostics.
    std::set<std::string> namesRead() const;

private:
    // Under the lock: the variable, with the name noted as read.
    const std::string* find(std::string_view name) const;

    mutable std::mutex mutex_;
    Variables variables_;
    mutable std::set<std::string, std::less<>> read_;
};

} // namespace marlet::platform
