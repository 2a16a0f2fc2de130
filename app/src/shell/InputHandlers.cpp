/*
 * Joins the input areas to the router and hands some of them callbacks into dictation and polish.
 * The callbacks ask for the recording state when they are called, not at registration, so they
 * follow recordings that start and stop later.
 */
#include "shell/InputHandlers.hpp"

#include "clipboard/ClipboardInput.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "clipboard/ClipboardPopup.hpp"
#include "dictation/TypingStatsInput.hpp"
#include "dictationkeys/DictationKeyPress.hpp"
#include "dictationkeys/DictationKeyRelease.hpp"
#include "dictationkeys/DictationKeyRouting.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/LayoutSwitcherInput.hpp"
#include "lexicon/CardNote.hpp"
#include "polish/PolishCardController.hpp"
#include "polish/PolishGestures.hpp"
#include "polish/PolishInput.hpp"
#include "quick/CloudResultWindow.hpp"
#include "quick/QuickActionPanelController.hpp"
#include "quick/QuickActionsController.hpp"
#include "quick/QuickActionsInput.hpp"

namespace marlet {

void registerInputHandlers(InputRouter& router) {
    DictationKeyRouting::handleSteps(router);
    TypingStatsInput::handleSteps(router);
    ClipboardInput::handleSteps(router, ClipboardManager::shared(), ClipboardPopup::shared());
    QuickActionsInput::handleSteps(router, QuickActionsController::shared(), CloudResultWindow::shared());
    QuickActionPanelController::shared().dictationCaptureActive = [] { return isDictationRecording(); };
    PolishInput::handleSteps(router);
    LayoutSwitcher& switcher = LayoutSwitcher::shared();
    // A recording in toggle mode does not count as a hold, so the switcher is told of one only
    // while the key-held kind runs. Finishing it takes the same path as letting go of the
    // dictation key.
    switcher.dictationHold = {
        .holdRecordingRunning = [] { return isDictationRecording() && !recordingToggleMode(); },
        .finishRecording = [] { handleDictationKeyUp(); }};
    switcher.polishHooks = PolishGestures::shared().hooks([] { return isDictationRecording(); });
    // Notes posted through `CardNote` reach the polish card by this function; the card controller
    // is looked up at each note.
    CardNote::setPoster(
        [](const InterfaceText& text, bool brief) { PolishCardController::shared().showNote(text, brief); });
    // Comes last, so the switcher has its dictation and polish hooks by the time its steps are
    // registered.
    LayoutSwitcherInput::handleSteps(router, switcher);
}

} // namespace marlet
