#pragma once

#include "design/MarletUndo.hpp"
#include "design/Water.hpp"
#include "platform/ui/Context.hpp"

#include <functional>
#include <memory>

namespace marlet {

// The undo toast: while the model has an offer, a small card with the offer's text, a restore button
// and a ring that empties over the offer's duration. Each new offer gets a fresh card.
struct MarletUndoToast {
    std::shared_ptr<MarletUndo> model;
    ui::View body(ui::Context& context) const;
};

// The card of one offer.
struct MarletUndoToastBody {
    MarletUndo::Offer offer;
    Water water;
    std::function<void()> undo;
    ui::View body(ui::Context& context) const;
};

} // namespace marlet
