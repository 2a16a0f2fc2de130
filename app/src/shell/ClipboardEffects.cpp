// The live effects of the clipboard's popup and plain-text paste. They paste through the shell and
// the key exit, and show the quick panel's clips flyout, all of which lie above the clipboard, so
// they are wired here at the top.
#include "clipboard/ClipboardManager.hpp"
#include "clipboard/ClipboardPopup.hpp"
#include "clipboard/PlainTextPasteController.hpp"
#include "keyexit/SyntheticKeys.hpp"
#include "quick/FlyoutView.hpp"
#include "quick/QuickPanelController.hpp"
#include "quick/QuickPanelState.hpp"
#include "shell/AppState.hpp"

namespace marlet {

// Each entry looks up its shared object when it is called, so building the effects creates no
// panel, state or clipboard manager. makeState and clipsFlyout form a pair: the second casts the
// state back to QuickPanelState without a check, so a different type from the first would be
// undefined behaviour. The flyout gets the clipboard as a raw pointer, which relies on the shared
// manager outliving the view. The controller is null and listPaste empty, and the paste actions
// are those handed in by the popup.
ClipboardPopup::Effects ClipboardPopup::Effects::live() {
    return Effects{
        .makeState = [] { return std::make_shared<QuickPanelState>(ClipboardManager::shared()); },
        .clipsFlyout =
            [](const std::shared_ptr<ClipboardListState>& state, double width,
               std::function<void()> historyAction, std::function<void(const ClipboardItem&)> paste,
               std::function<void()> plainPaste) {
                // `makeState` above made it.
                return platform::ui::View(FlyoutView{.state = std::static_pointer_cast<QuickPanelState>(state),
                                                     .kind = QuickPanelState::FlyoutKind::clips,
                                                     .width = width,
                                                     .compact = true,
                                                     .clipboardHistoryAction = std::move(historyAction),
                                                     .clipboardNumberShortcuts = true,
                                                     .clipboardPaste = std::move(paste),
                                                     .clipboard = &ClipboardManager::shared(),
                                                     .listPaste = {},
                                                     .plainPaste = std::move(plainPaste),
                                                     .controller = nullptr});
            },
        .closeQuickPanel = [](std::string_view reason) { QuickPanelController::shared().close(reason); },
        .openHistorySettings =
            [] { QuickPanelController::shared().openSettings(V4Page::history); },
        .pasteIntoPreviousApp =
            [](const std::string& text) {
                // Goes through AppState, not straight to the key exit as the plain-text controller
                // below does; the second argument names where the paste came from.
                AppState::shared().pasteAfterFocusReturns(text, "clipboard shortcut");
            },
        .pastePlainTextIntoPreviousApp = [] { AppState::shared().pastePlainTextIntoPreviousApp(); },
    };
}

// The controller needs one outside operation, stored as a plain function with nothing captured.
PlainTextPasteController::Effects PlainTextPasteController::Effects::live() {
    return Effects{.sendCommandV = SyntheticKeys::sendCommandV};
}

} // namespace marlet
