#pragma once

#include <string>

namespace marlet {

// What the person's Codex route can fail with.
// Least body: only the missing executable; the bridge's other failures come with the bridge.
struct CodexBridgeError {
    enum class Kind { executableNotFound };
    Kind kind = Kind::executableNotFound;

    static CodexBridgeError executableNotFound() { return {Kind::executableNotFound}; }
    bool operator==(const CodexBridgeError&) const = default;
    std::string text() const;
};

} // namespace marlet
