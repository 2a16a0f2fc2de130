/*
 * Runs the life of a single offer: `offerUndo` publishes it and schedules a check, and a restore,
 * that check or a newer offer ends it. Each ending moves its action out before `clear()`, which
 * nulls both actions, and calls it last, so the action finds an empty model and may make a new
 * offer.
 */
#include "design/MarletUndo.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet {

std::shared_ptr<MarletUndo> MarletUndo::make() {
    return std::make_shared<MarletUndo>();
}

MarletUndo::MarletUndo()
    : schedule([](double delay, std::function<void()> work) {
          platform::DispatchQueue::main().asyncAfter(delay, std::move(work));
      }) {}

void MarletUndo::clear() {
    offer.set(std::nullopt);
    held.reset();
    undoAction_ = nullptr;
    expireAction_ = nullptr;
}

void MarletUndo::offerUndo(InterfaceText text, std::string kind, std::any value, double duration,
                           std::function<void()> undo, std::function<void()> expire) {
    if (offer.get()) {
        auto previous = std::exchange(expireAction_, nullptr);
        clear();
        if (previous) {
            previous();
        }
    }
    Offer made{platform::Crypto::uuidString(), std::move(text), duration, true, std::move(kind)};
    offer.set(made);
    held = std::move(value);
    undoAction_ = std::move(undo);
    expireAction_ = std::move(expire);
    // Timers are not cancelled; the id makes stale ones harmless. With offer A of 5 s at 0 and B
    // of 5 s at 3, A's check at 5 meets B's id and returns, and B ends at 8. The weak pointer
    // requires a model owned by a `shared_ptr`; without one it is empty and the check does
    // nothing.
    schedule(duration, [weak = weak_from_this(), id = made.id] {
        if (auto model = weak.lock()) {
            model->expireIfCurrent(id);
        }
    });
}

void MarletUndo::notice(InterfaceText text, double duration) {
    offerUndo(
        std::move(text), "", {}, duration, [] {}, [] {});
    // A replaced `schedule` may run its work at once and end the offer, hence the test before
    // dereferencing.
    if (offer.get()) {
        offer.modify([](std::optional<Offer>& shown) { shown->undoable = false; });
    }
}

void MarletUndo::expireIfCurrent(const std::string& id) {
    if (!offer.get() || offer.get()->id != id) {
        return;
    }
    expire();
}

void MarletUndo::undo() {
    if (!offer.get()) {
        return;
    }
    // `clear()` also drops the expiry action, so a restored offer cannot expire later.
    auto action = std::exchange(undoAction_, nullptr);
    clear();
    if (action) {
        action();
    }
}

void MarletUndo::expire() {
    if (!offer.get()) {
        return;
    }
    auto action = std::exchange(expireAction_, nullptr);
    clear();
    if (action) {
        action();
    }
}

} // namespace marlet
