#pragma once

#include "clipboard/ClipboardItem.hpp"
#include "common/InterfaceText.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "quick/QuickPanelScreenLayout.hpp"
#include "quick/QuickPanelState.hpp"
#include "settings/V4Page.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

class ClipboardManager;
class QuickPanelController;

// The content of a flyout beside the quick panel, of one kind, and the whole clipboard history
// popup: the rounded sheet, a header, and for the four lists their rows and hint, or the section's
// promo card while a list is empty; for the other kinds a header line over their details.
struct FlyoutView {
    std::shared_ptr<QuickPanelState> state;
    QuickPanelState::FlyoutKind kind = QuickPanelState::FlyoutKind::clips;
    QuickPanelScreenLayout screenLayout = QuickPanelScreenLayout::standard();
    // When absent, the layout's flyout width.
    std::optional<double> width;
    // The backdrop is drawn raised.
    bool compact = false;
    // When present, the clips header shows a "History" button that runs it.
    std::function<void()> clipboardHistoryAction;
    // Number keys are offered: pinned clips show their number, the plain-paste button its "0".
    bool clipboardNumberShortcuts = false;
    // A click on a clip row, after the clip moved to the front of the history.
    std::function<void(const ClipboardItem&)> clipboardPaste;
    ClipboardManager* clipboard = nullptr;
    // After the panel closed: a dictation or cloud result row's text, with the source it pastes
    // from, and the clipboard as plain text, into the application in front before.
    std::function<void(const std::string& text, std::string_view source)> listPaste;
    std::function<void()> plainPaste;
    // Closes the quick panel before a paste or another window takes over.
    QuickPanelController* controller = nullptr;

    static constexpr double maxListHeight = 460;
    static constexpr double meetingRowHeight = 72;
    static constexpr double plainPasteHintDelay = 0.4;
    // A first click on the promo card's remove button arms it; a second within this confirms.
    static constexpr double removalConfirmWindow = 5;

    // The promo card's removal, kept by the flyout: armed for one kind until its deadline, in
    // seconds of the platform clock's uptime.
    struct PromoRemoval {
        struct Armed {
            double deadline = 0;
            QuickPanelState::FlyoutKind kind = QuickPanelState::FlyoutKind::clips;
            bool operator==(const Armed&) const = default;
        };
        platform::ui::State<std::optional<Armed>> armed;

        // An arming for another kind does not count.
        std::optional<double> deadline(QuickPanelState::FlyoutKind kind) const;
        void disarm() const;
    };

    // Rows of the list kinds, the clips' group headings among them; 0 for the action kinds.
    static std::size_t rowCount(QuickPanelState::FlyoutKind kind, const QuickPanelState& state);
    // The scrolling list's height for that many rows, before the geometry scale.
    static double listHeight(QuickPanelState::FlyoutKind kind, std::size_t rows);
    static std::string title(QuickPanelState::FlyoutKind kind, const QuickPanelState& state);

    // The promo card's link: closes the panel and shows the settings window on the page.
    static void promoLinkAction(QuickPanelController* controller, V4Page page);
    // A meeting row: closes the panel and shows the meeting in the meetings window.
    static void openMeetingRow(QuickPanelController& controller, const QuickMeetingItem& item);

    platform::ui::View body(platform::ui::Context& context) const;
};

// The rows of a list flyout and the clips header, which the flyout places.
namespace FlyoutViewParts {

platform::ui::View rows(const FlyoutView& flyout, platform::ui::Context& context);
platform::ui::View clipsHeader(const FlyoutView& flyout, platform::ui::Context& context);
// The tip card of an empty list, with its key panel, action and removal.
platform::ui::View promoCard(const FlyoutView& flyout, platform::ui::Context& context,
                             const FlyoutView::PromoRemoval& removal);
// A link's title followed by its chevron.
platform::ui::View linkLabel(const InterfaceText& title, const std::string& symbol, const FlyoutView& flyout,
                             platform::ui::Context& context);

} // namespace FlyoutViewParts

} // namespace marlet
