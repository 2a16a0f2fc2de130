#pragma once

#include "common/InterfaceText.hpp"
#include "design/Water.hpp"
#include "input/shortcuts/ShortcutBinding.hpp"
#include "platform/ui/Binding.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/State.hpp"
#include "platform/ui/Subscription.hpp"
#include "platform/ui/View.hpp"
#include "quick/QuickPanelScreenLayout.hpp"
#include "quick/QuickPanelState.hpp"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

class QuickPanelController;

// What an action flyout shows under its header: short texts, hover rows and switch rows that act
// directly on the features behind the panel, for meeting recording, keep-awake, quick settings,
// pause and quit, and feedback. A list kind shows nothing. While it is shown, a change of the pause,
// keep-awake, recording or feedback state makes an open panel fit its size again.
struct CompactActionDetails {
    std::shared_ptr<QuickPanelState> state;
    QuickPanelState::FlyoutKind kind = QuickPanelState::FlyoutKind::keepAwake;
    QuickPanelScreenLayout screenLayout = QuickPanelScreenLayout::standard();
    // The panel around the flyout: its relayouts, its close before a quit or another window.
    QuickPanelController* controller = nullptr;

    static constexpr std::array<int, 3> pauseOptions{15, 60, 300};
    static constexpr double pauseRefreshInterval = 1;
    static constexpr std::string_view relayoutReason = "compact-action-state";
    static constexpr std::string_view powerRelayoutReason = "power-navigation";

    // The pieces the rows are made of, in one colour context and the layout's scale.
    struct Pieces {
        Water w;
        QuickPanelScreenLayout layout;

        // A wrapping explanatory line, `Water.ink7` unless a colour is given.
        platform::ui::View makeTitle(const InterfaceText& text,
                                     std::optional<platform::ui::Color> colour = std::nullopt) const;
        // A small caption above a group.
        platform::ui::View makeCaption(const InterfaceText& text) const;
        // A hairline between groups of rows.
        platform::ui::View makeDivider() const;
        // A hover row; `id` names it for accessibility and tests.
        platform::ui::View actionRow(const InterfaceText& title, const std::string& icon, bool selected,
                                     bool disclosure, std::function<void()> action,
                                     const std::string& id) const;
        // A switch row.
        platform::ui::View toggleRow(const InterfaceText& title, const std::string& icon,
                                     const std::optional<InterfaceText>& subtitle,
                                     platform::ui::Binding<bool> value, const std::string& id) const;
        // A read-only tile of one shortcut; a binding without a key still gives its tile.
        platform::ui::View shortcutTile(const InterfaceText& title,
                                        const std::optional<ShortcutBinding>& binding) const;
    };

    // The view's own state: whether a pause may start now, the feedback field's focus, and the
    // watches and refresh that live as long as the details are shown.
    struct Local {
        platform::ui::State<bool> pauseUnavailable{false};
        platform::ui::State<bool> feedbackFocused{false};
        std::shared_ptr<QuickPanelState> watched;
        std::vector<platform::ui::Subscription> watches;
        bool refreshing = false;
    };

    platform::ui::View body(platform::ui::Context& context) const;

    // The title of a keep-awake duration row and of a pause row.
    static std::string hoursTitle(int hours);
    static std::string pauseTitle(int minutes);
    // Queues, on the main queue, a relayout of the panel while it is open.
    static void scheduleRelayout(QuickPanelController* controller, std::string_view reason = relayoutReason);

    // The rows of each kind; the power and feedback rows have files of their own.
    platform::ui::View content(const Pieces& pieces, const std::shared_ptr<Local>& local) const;
    platform::ui::View keepAwakeRows(const Pieces& pieces) const;
    platform::ui::View quickSettingsRows(const Pieces& pieces) const;
    platform::ui::View powerRows(const Pieces& pieces, const std::shared_ptr<Local>& local) const;
    platform::ui::View feedbackRows(const Pieces& pieces, const std::shared_ptr<Local>& local) const;
};

// The look of a switch row: its label, then the panel's small switch, which flips the value.
struct CompactSettingsToggleStyle {
    Water w;
    // `id` names the switch.
    platform::ui::View makeBody(platform::ui::View label, platform::ui::Binding<bool> value,
                                const std::string& id) const;
};

} // namespace marlet
