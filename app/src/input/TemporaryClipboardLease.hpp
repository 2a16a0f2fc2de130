#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace marlet {

// The one borrowing of the general pasteboard in force. Each borrowing has its own token, and the
// person's clipboard is given back exactly once, by whoever ends the borrowing first. Main thread.
class TemporaryClipboardLease {
public:
    struct Token {
        std::string id; // a fresh UUID per lease
        bool operator==(const Token&) const = default;
    };
    using RestoreAction = std::function<void()>;

    // Ends the lease in force (running its restore) before the new one begins.
    Token acquire(RestoreAction restore);
    bool isActive(const Token& token) const;
    // Whether this call ended the lease; a stale token restores nothing.
    bool end(const Token& token);
    // Whether a lease was in force and has now been ended.
    bool endActive();

private:
    // Clears the lease before restoring, so a restore that asks or opens a lease sees none in force.
    void finish();

    std::optional<std::pair<Token, RestoreAction>> active_;
};

} // namespace marlet
