#pragma once

#include "platform/runtime/Clock.hpp"
#include "platform/ui/Interpolation.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/State.hpp"

#include <optional>

namespace marlet::platform::ui {

// What a body is evaluated with: the view's environment, its own state slots (taken in the order the
// body asks for them, so a body asks for the same slots in the same order every time), animated values
// and the current transaction.
class Context {
public:
    Context(Node& node, const Transaction& transaction) : node_(node), transaction_(transaction) {}

    const Environment& environment() const { return node_.environment(); }
    const Transaction& transaction() const { return transaction_; }

    // The view's state, `initial` the first time.
    template <class T> State<T> state(T initial) {
        return slot<State<T>>([&] { return State<T>(std::move(initial)); });
    }

    // The value to show for `target` now: when the target changes under an animation (the one given,
    // or else the transaction's), the value moves from what was shown to the target over time, and
    // the body is evaluated again on every frame until it arrives. Without an animation, or in a
    // transaction that disables animations, it jumps.
    template <Interpolatable T>
    T animated(const T& target, std::optional<Animation> animation = std::nullopt);

    // Evaluates the body again on every display frame while the view is in the tree; the frame's time
    // on the runtime clock (uptime seconds).
    double frameTime() {
        node_.requestFrame();
        return Clock::active().uptime();
    }

private:
    template <class T> struct Animated {
        T from;
        T to;
        double start = 0;
        std::optional<Animation> animation;
    };

    template <class T> static bool settled(const State<T>& state, double) { return state.isUnset(); }
    template <class T> static bool settled(const Animated<T>& value, double now) {
        return !value.animation || value.animation->isFinished(now - value.start);
    }

    template <class S, class Make> S& slot(Make&& make) {
        auto& slots = node_.slots();
        if (next_ < slots.size() && slots[next_].type == typeid(S)) {
            return *static_cast<S*>(slots[next_++].value.get());
        }
        // A body asking for other slots than before starts them afresh from here.
        slots.resize(next_);
        slots.push_back({typeid(S), std::make_shared<S>(make()), [](const void* value, double now) {
                             return settled(*static_cast<const S*>(value), now);
                         }});
        return *static_cast<S*>(slots[next_++].value.get());
    }

    Node& node_;
    const Transaction& transaction_;
    std::size_t next_ = 0;
};

template <Interpolatable T> T Context::animated(const T& target, std::optional<Animation> animation) {
    double now = Clock::active().uptime();
    auto& state = slot<Animated<T>>([&] { return Animated<T>{target, target, now, std::nullopt}; });
    auto shown = [&] {
        if (!state.animation) {
            return state.to;
        }
        return interpolate(state.from, state.to, state.animation->progress(now - state.start));
    };
    if (!(target == state.to)) {
        std::optional<Animation> chosen = transaction_.disablesAnimations ? std::nullopt
                                          : animation                     ? animation
                                                                          : transaction_.animation;
        state.from = shown();
        state.to = target;
        state.start = now;
        state.animation = chosen;
    }
    if (state.animation && state.animation->isFinished(now - state.start)) {
        state.animation.reset();
    }
    if (state.animation) {
        node_.requestFrame();
    }
    return shown();
}

} // namespace marlet::platform::ui
