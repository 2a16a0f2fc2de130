#pragma once

#include "common/InterfaceText.hpp"
#include "design/Water.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "quick/QuickPanelScreenLayout.hpp"
#include "quick/QuickPanelState.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace marlet {

class QuickPanelController;

// The pieces every list section of the card shares: the title that reports its top, the "all" pill
// that opens the section's flyout, and the row shown for an empty list.
namespace QuickPanelSectionParts {

// The title that lines the section's flyout up with it.
platform::ui::View title(const InterfaceText& text, QuickPanelState::FlyoutKind kind, const Water& w,
                         const QuickPanelScreenLayout& layout);
// The pill opens the flyout on a click and when the pointer rests on it; it is the section's
// trigger area for the pointer's aim.
platform::ui::View allPill(const std::shared_ptr<QuickPanelState>& state, QuickPanelState::FlyoutKind kind,
                           std::size_t count, const Water& w, const QuickPanelScreenLayout& layout);
platform::ui::View emptyRow(const Water& w, const QuickPanelScreenLayout& layout);
// One line of a row's text: line feeds as spaces, more than 60 characters cut to 57 and "…".
std::string previewLine(std::string_view text);
// The hover help of a dictation that reached its field only in part.
platform::ui::View remainderHelp(platform::ui::View row, const std::string& text);

} // namespace QuickPanelSectionParts

// A section of recent dictations, cloud action results or clips: a header with its title and pill,
// then the first few entries, or the empty row.
struct QuickPanelListSection {
    std::shared_ptr<QuickPanelState> state;
    QuickPanelController* controller = nullptr;
    QuickPanelState::FlyoutKind kind = QuickPanelState::FlyoutKind::history;
    QuickPanelScreenLayout layout;

    bool operator==(const QuickPanelListSection&) const = default;
    platform::ui::View body(platform::ui::Context& context) const;
};

} // namespace marlet
