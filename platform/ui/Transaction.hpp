#pragma once

#include "platform/ui/Animation.hpp"

#include <functional>
#include <optional>

namespace marlet::platform::ui {

// The context of a state change: the animation the views it touches animate with. Animated values
// of views take it unless they name their own; a transaction that disables animations makes every
// animated value jump to its new value.
struct Transaction {
    std::optional<Animation> animation{};
    bool disablesAnimations = false;

    // The transaction of the change being made now (an empty one outside withAnimation).
    static const Transaction& current();
};

// Runs `changes` with their changes animated by `animation`.
void withAnimation(std::optional<Animation> animation, const std::function<void()>& changes);
// Runs `changes` so that no animated value animates to their results.
void withoutAnimation(const std::function<void()>& changes);
void withTransaction(Transaction transaction, const std::function<void()>& changes);

} // namespace marlet::platform::ui
