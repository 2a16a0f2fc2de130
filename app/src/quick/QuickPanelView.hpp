#pragma once

#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "presence/DropPlacement.hpp"
#include "quick/QuickMenuStyle.hpp"
#include "quick/QuickPanelScreenLayout.hpp"
#include "quick/QuickPanelState.hpp"

#include <memory>
#include <string>
#include <vector>

namespace marlet {

class QuickPanelController;
class UnfoldDriver;

// The whole content of the quick panel window: one card clipped to the unfold shape, which grows out
// of the band it opens at; its items enter one after another while it unfolds, and a seam of light
// rides the moving edge. Everything it shows follows from the model, the clock and these fields.
struct QuickPanelView {
    std::shared_ptr<QuickPanelState> state;
    UnfoldDriver* driver = nullptr;
    QuickPanelController* controller = nullptr;
    double bandH = 0;
    double notchW = 0;
    DropPlacement placement = DropPlacement::top;
    QuickPanelScreenLayout layout;
    QuickMenuStyle style = QuickMenuStyle::full;
    // The unfold's `t` at which each staged item starts to enter; never empty.
    std::vector<double> delays = entranceDelays();

    static constexpr const char* cardSpace = "qp-card";
    static std::vector<double> entranceDelays() { return {0.41, 0.49, 0.57, 0.65, 0.73}; }

    // A list section as the compact styles show it, and as the card titles and marks its rows.
    struct CompactSection {
        QuickPanelState::FlyoutKind kind;
        std::string icon;
        TableText title;
        bool operator==(const CompactSection&) const = default;
    };
    // The fixed order history, cloud actions, clips, meetings, whatever the order given.
    static std::vector<CompactSection> compactSections(const std::vector<QuickPanelState::FlyoutKind>& visible);
    // The entry of one list kind.
    static CompactSection section(QuickPanelState::FlyoutKind kind);

    struct Entrance {
        double opacity = 1;
        double offsetY = 0; // negative is upward
        bool operator==(const Entrance&) const = default;
    };
    Entrance stagger(std::size_t index) const;
    double entryWidth() const;
    double firstPhaseHeight() const;
    double caretAngle() const;
    // The seam's distance from the card's top, for a card of height `cardHeight`.
    double seamY(double cardHeight) const;

    platform::ui::View body(platform::ui::Context& context) const;

private:
    double t() const;
    bool bottom() const;
    platform::ui::View card(platform::ui::Context& context) const;
    platform::ui::View band() const;
    platform::ui::View sections() const;
    std::vector<platform::ui::View> noticeCards() const;
    platform::ui::View strip() const;
    platform::ui::View sectionCard(std::size_t index, platform::ui::View content) const;
    platform::ui::View seamLine(platform::Size size) const;
    platform::ui::View staged(std::size_t index, platform::ui::View item) const;
};

// Holds the panel's content pinned to the corner nearest its anchor while the window is larger than
// the content, as during a resize.
platform::ui::View quickPanelPinnedContainer(platform::ui::View content, DropPlacement placement);

} // namespace marlet
