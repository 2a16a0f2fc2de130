#pragma once

#include "common/InterfaceText.hpp"
#include "platform/ui/Published.hpp"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// The model of the undo toast: at most one offer to take back what the person just did, with the
// offerer's undo and expiry actions and a value the offerer keeps with it. Every ending (restore,
// expiry, a newer offer) first clears the model and then runs at most one of the two actions, once.
// The settings window owns one. Main thread.
class MarletUndo : public std::enable_shared_from_this<MarletUndo> {
public:
    struct Offer {
        std::string id; // fresh for every offer
        InterfaceText text;
        double duration = 0; // seconds the offer lives and the ring takes to empty
        bool undoable = true;
        std::string kind; // the offerer's tag; empty for plain notices
        bool operator==(const Offer&) const = default;
    };
    using Schedule = std::function<void(double delay, std::function<void()> work)>;

    // A model whose expiry checks run on the main queue after their delay.
    static std::shared_ptr<MarletUndo> make();

    ui::Published<std::optional<Offer>> offer;
    std::any held; // what the offerer keeps with its offer, while it lives
    Schedule schedule;

    void offerUndo(InterfaceText text, std::string kind, std::any held, double duration,
                   std::function<void()> undo, std::function<void()> expire = nullptr);
    // An offer without restore button that does nothing when it ends.
    void notice(InterfaceText text, double duration);
    // Restores: runs the current offer's undo action and ends it.
    void undo();
    // Ends the current offer now, running its expiry action.
    void expire();

    MarletUndo(); // use make()

private:
    void clear();
    void expireIfCurrent(const std::string& id);

    std::function<void()> undoAction_;
    std::function<void()> expireAction_;
};

} // namespace marlet
