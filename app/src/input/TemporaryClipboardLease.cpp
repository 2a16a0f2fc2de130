/*
 * Keeps at most one token paired with its restore action. Acquiring, ending by token and ending
 * unconditionally all go through one finishing step, which runs the action.
 */
#include "input/TemporaryClipboardLease.hpp"

#include "platform/foundation/Crypto.hpp"

namespace marlet {

TemporaryClipboardLease::Token TemporaryClipboardLease::acquire(RestoreAction restore) {
    endActive();
    Token token{platform::Crypto::uuidString()};
    active_.emplace(token, std::move(restore));
    return token;
}

bool TemporaryClipboardLease::isActive(const Token& token) const {
    return active_ && active_->first == token;
}

bool TemporaryClipboardLease::end(const Token& token) {
    if (!isActive(token)) {
        return false;
    }
    finish();
    return true;
}

bool TemporaryClipboardLease::endActive() {
    if (!active_) {
        return false;
    }
    finish();
    return true;
}

void TemporaryClipboardLease::finish() {
    // Moved out first, because the reset destroys the stored pair while the action still has to
    // run.
    RestoreAction restore = std::move(active_->second);
    active_.reset();
    if (restore) {
        restore();
    }
}

} // namespace marlet
