#pragma once

#include "clipboard/ClipboardItem.hpp"
#include "clipboard/ClipboardListState.hpp"
#include "platform/ui/View.hpp"
#include "quick/QuickPanelState.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace marlet {

class ClipboardManager;

// A flyout of the quick panel, of one kind.
// Least body: only the clips flyout is drawn, as plain rows without the panel's look or its
// plain-paste hint.
struct FlyoutView {
    std::shared_ptr<ClipboardListState> state;
    QuickPanelState::FlyoutKind kind = QuickPanelState::FlyoutKind::clips;
    std::optional<double> width;
    bool compact = false;
    // The history button's action.
    std::function<void()> clipboardHistoryAction;
    // Pinned rows show their number key.
    bool clipboardNumberShortcuts = false;
    // What a click on a row does.
    std::function<void(const ClipboardItem&)> clipboardPaste;
    ClipboardManager* clipboard = nullptr;

    platform::ui::View body() const;
};

} // namespace marlet
