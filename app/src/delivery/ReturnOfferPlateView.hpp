#pragma once

#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <functional>

namespace marlet {

class ReturnOfferPlate;

// The plate's card: the offer (title, count, Insert, and a close button ringed by the countdown) or a
// notice, on the glass backdrop, in the colour scheme of its surroundings. Rebuilt when the plate's
// state changes.
struct ReturnOfferPlateView {
    static constexpr double width = 364;
    static constexpr double controlSize = 28;
    static constexpr double ringAnimation = 0.25;

    const ReturnOfferPlate* plate = nullptr;
    std::function<void()> insert;
    std::function<void()> close;

    platform::ui::View body(platform::ui::Context& context) const;
};

} // namespace marlet
