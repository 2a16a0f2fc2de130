#pragma once

#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "quick/QuickPanelScreenLayout.hpp"
#include "quick/QuickPanelState.hpp"

#include <memory>

namespace marlet {

class QuickPanelController;

// A wide notice at the top of the card, whose click takes the obvious next step: continue the
// unfinished setup, fetch the newer version, or finish the recording of a call that ended.
struct QuickPanelNoticeCard {
    enum class Kind { continueSetup, update, callEnded };
    static constexpr double callEndedRereadDelay = 0.4;

    Kind kind = Kind::update;
    std::shared_ptr<QuickPanelState> state;
    QuickPanelController* controller = nullptr;
    QuickPanelScreenLayout layout;

    void act() const;
    bool operator==(const QuickPanelNoticeCard&) const = default;
    platform::ui::View body(platform::ui::Context& context) const;
};

} // namespace marlet
