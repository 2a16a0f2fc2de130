#pragma once

#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "quick/QuickMenuSections.hpp"
#include "quick/QuickPanelScreenLayout.hpp"
#include "quick/QuickPanelState.hpp"
#include "quick/QuickPanelView.hpp"
#include "quick/QuickStripLayout.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace marlet {

class QuickPanelController;

// What the two compact styles show, read from the model on each render: the visible sections, the
// optional controls and, for the strip, how its row shares the card's width.
struct QuickCompactMenu {
    QuickCompactFeatures features;
    std::vector<QuickPanelView::CompactSection> sections;
    bool record = false;
    QuickStripLayout fit;

    static QuickCompactMenu read(const QuickPanelState& state, const QuickPanelScreenLayout& layout);
    bool operator==(const QuickCompactMenu&) const = default;
};

// The strip style's row: a tile per visible section with its count, the insert-last tile joined to
// the history tile, the record tile joined to the meetings tile, then the icon controls.
struct QuickPanelStrip {
    std::shared_ptr<QuickPanelState> state;
    QuickPanelController* controller = nullptr;
    QuickPanelScreenLayout layout;
    QuickCompactMenu menu;

    platform::ui::View body(platform::ui::Context& context) const;
};

// The wings style's band: the section buttons left of the notch, the action buttons right of it.
struct QuickPanelWings {
    std::shared_ptr<QuickPanelState> state;
    QuickPanelController* controller = nullptr;
    QuickPanelScreenLayout layout;
    QuickCompactMenu menu;
    double bandH = 0;
    double notchW = 0;

    platform::ui::View body(platform::ui::Context& context) const;
};

namespace QuickCompactParts {
// Reports the view's frame in the card as the trigger of `kind`, and as its tile when `tile`.
platform::ui::View reportsTrigger(platform::ui::View view, QuickPanelState::FlyoutKind kind, bool tile = true);
// Tells the model when the pointer enters or leaves the view, as a trigger of `kind`.
platform::ui::View reportsHover(platform::ui::View view, const std::shared_ptr<QuickPanelState>& state,
                                QuickPanelState::FlyoutKind kind);
// Offers assistive technologies the action that opens the flyout of `kind`.
platform::ui::View offersDetails(platform::ui::View view, const std::shared_ptr<QuickPanelState>& state,
                                 QuickPanelState::FlyoutKind kind);
// Opens the flyout of `kind` while the model lives.
std::function<void()> opensFlyout(const std::shared_ptr<QuickPanelState>& state, QuickPanelState::FlyoutKind kind);
// The accessibility label of a section: its title, ", " and its count, 0 included.
std::string sectionLabel(const QuickPanelView::CompactSection& section, const QuickPanelState& state);
} // namespace QuickCompactParts

} // namespace marlet
