/*
 * Drives one floating panel through four forms: a waiting card, a streaming answer, a finished
 * result and an error. Each entry point notes which form was on screen, rewrites the state the
 * card reads, swaps the hosted root view if the waiting card comes or goes, then places and shows
 * the panel. `request_`, `waitingState_`, `streamingCancel_` and the streaming flag decide which
 * buttons, keys and callbacks are live, so a change of form must update them together. Delayed
 * work and button actions hold a weak reference to `alive_` and do nothing after the window is
 * destroyed.
 */
#include "quick/CloudResultWindow.hpp"

#include "common/AppLanguage.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "diagnostics/ContextHygiene.hpp"
#include "platform/desktop/Application.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/Hosting.hpp"
#include "quick/CloudActionHistory.hpp"
#include "quick/CloudResultTextField.hpp"
#include "quick/CloudResultView.hpp"
#include "quick/QuickReplySettingsWindow.hpp"
#include "screenreply/ScreenReplyActivity.hpp"
#include "screenreply/ScreenReplyActivityView.hpp"

#include <algorithm>

namespace marlet {
namespace {

constexpr double resultMinimumWidth = 420;
constexpr double resultMinimumHeight = 220;
// Smaller than the result minimum on both sides, so the window's minimum size has to change along
// with the form.
constexpr double waitingWidth = 300;
constexpr double waitingHeight = 40;
constexpr double copiedCloseDelay = 0.9;
constexpr double keyboardCheckDelay = 0.08;
constexpr double streamingRelayoutDelay = 0.2;

// Resolves the inner title each time the result is resolved, not here, so a title kept in
// `windowTitle_` reads in the new language after a change.
InterfaceText panelTitle(const InterfaceText& title) {
    return InterfaceText::written([title] { return "Marlet — " + title.resolved(); });
}

// The text with each `mark` written as `replacement`.
std::string withMark(std::string_view text, std::string_view mark, std::string_view replacement) {
    // Copies the stretch before each mark, then the replacement, and goes on after the mark. With
    // mark "[x]" and replacement "<y>", "a[x]b[x]" gives "a<y>b<y>". The source alone is searched,
    // so a replacement that contains the mark is not replaced again. The mark must not be empty:
    // an empty one is found at `from` each time and the loop would never move on.
    std::string out;
    std::size_t from = 0;
    for (auto at = text.find(mark); at != std::string_view::npos; at = text.find(mark, from)) {
        out.append(text.substr(from, at - from)).append(replacement);
        from = at + mark.size();
    }
    return out.append(text.substr(from));
}

// Counts graphemes, not bytes, so a letter stored in several bytes counts once in the log.
std::string resultChars(const std::string& text) {
    return std::to_string(platform::Text::graphemeCount(text));
}

} // namespace

CloudResultWindow& CloudResultWindow::shared() {
    return platform::Platform::current().shared<CloudResultWindow>();
}

CloudResultWindow::CloudResultWindow() : sparkRoot_(ui::Layer::make()) {}

// Members go in reverse order of declaration: the observation tokens first, then `alive_`, and
// `panel_` last. A panel callback that tests `alive_` while the panel is torn down therefore finds
// it expired. Keep that order when adding members.
CloudResultWindow::~CloudResultWindow() {
    cancelCopiedClose();
    cancelStreamingLayout();
}

// The panel

void CloudResultWindow::ensurePanel() {
    // Built on first use and then kept: closing only hides the panel. Code that touches `panel_`
    // directly must run after this or test the pointer first.
    if (panel_) {
        return;
    }
    panel_ = std::make_unique<CloudResultPanel>();
    // `weakly` returns nothing, and this handler must report whether the key was used, so the same
    // lifetime check is written out by hand. Once the window is gone the key counts as unused.
    panel_->onKey = [this, alive = std::weak_ptr<int>(alive_)](CloudResultKey key) {
        return alive.lock() && handleKey(key);
    };
    platform::Window& window = panel_->window();
    // The answer is false even after a dismissal: the panel is hidden and reused, not closed by
    // the platform.
    window.shouldClose = [this, alive = std::weak_ptr<int>(alive_)] {
        if (alive.lock()) {
            dismiss("✕");
        }
        return false;
    };
    auto& center = platform::NotificationCenter::defaultCenter();
    observations_.push_back(center.observe(
        std::string(platform::Windows::didResize), [this](const auto&) { refreshRootView(); }, &window));
    // When the person finishes resizing during a streaming placement, their frame becomes the
    // target. Without a target there is nothing to update, and the test keeps one from being made
    // by accident.
    observations_.push_back(center.observe(
        std::string(platform::Windows::didEndLiveResize),
        [this](const auto&) {
            if (streamingTargetFrame_) {
                streamingTargetFrame_ = panel_->window().frame();
            }
        },
        &window));
    hostingWaiting_ = false;
    setHostRoot(resultMinimumWidth);
    panel_->host().interfaceLanguageHandler = weakly([this] { interfaceLanguageChanged(); });
}

void CloudResultWindow::setWindowTitle(InterfaceText title) {
    windowTitle_ = std::move(title);
    panel_->window().setTitle(windowTitle_.resolved());
}

// Only an error's words are written again, since an answer is the caller's text and has no other
// language to resolve to. The new words may need another size, so a visible error is placed again.
void CloudResultWindow::interfaceLanguageChanged() {
    panel_->window().setTitle(windowTitle_.resolved());
    rewriteHiddenMarks();
    if (errorMessage_ && !waitingState_) {
        setIncoming(errorMessage_->resolved());
        if (isVisible() && !streamingTargetFrame_) {
            placeBottomRight(std::nullopt, false, 0);
        }
    }
}

// Swaps the old language's mark for the new one in both the current and the original text, so
// comparing them still shows only what the person changed. Does nothing without hidden items,
// without a recorded mark or when the mark is the same.
void CloudResultWindow::rewriteHiddenMarks() {
    const std::string mark = ContextHygiene::placeholder();
    if (!request_ || request_->hiddenItems < 1 || hiddenMark_.empty() || hiddenMark_ == mark) {
        return;
    }
    const auto rewritten = [&](const std::string& text) { return withMark(text, hiddenMark_, mark); };
    // Saved here and put back at the end: a change of mark is not an edit by the person.
    const bool edited = state_.edited.get();
    const std::string current = rewritten(state_.currentText());
    state_.original = rewritten(state_.original);
    // Must come after both rewrites: the lambda reads `hiddenMark_` by reference and would
    // otherwise look for the new mark in text that still holds the old one.
    hiddenMark_ = mark;
    setIncoming(current);
    state_.edited.set(edited);
}

// Chooses the card by `waitingState_` alone, so that pointer must be right before a new root is
// set. The waiting card's cancel calls the caller's action and does not close the panel itself,
// unlike the result card's, which goes through `dismiss`.
ui::View CloudResultWindow::rootView(double width) {
    ui::View content;
    if (waitingState_) {
        content = ui::View(ScreenReplyActivityView{waitingState_, weakly([this] {
                                                       if (streamingCancel_) {
                                                           streamingCancel_();
                                                       }
                                                   })});
    } else {
        content =
            ui::View(CloudResultView{&state_, ui::Hosting::current().systemColorScheme(),
                                     weakly([this] { performPrimary(); }), weakly([this] { performCopy(); }),
                                     weakly([this] { dismiss("✕"); }), weakly([this] { revertText(); }),
                                     weakly([this] { openSettings(); })})
                .frame(width, std::nullopt);
    }
    return content.overlay(sparkView())
        .layoutDirection(RTL::isActive() ? ui::LayoutDirection::rightToLeft
                                         : ui::LayoutDirection::leftToRight);
}

void CloudResultWindow::setHostRoot(double width) {
    panel_->host().setRootView(rootView(width));
    panel_->host().layoutIfNeeded();
}

// Rebuilds the root only if the waiting card is the one hosted. Callers clear `waitingState_`
// first; otherwise `rootView` would build the waiting card again while the flag says it is gone.
void CloudResultWindow::showResultHost() {
    if (hostingWaiting_) {
        hostingWaiting_ = false;
        setHostRoot(resultMinimumWidth);
    }
}

// The revision rises even when the text is unchanged. If a text view exists it gets the text at
// once and its `applied` is brought level with the revision; otherwise the state alone carries the
// text.
void CloudResultWindow::setIncoming(const std::string& text) {
    state_.incoming.set(text);
    state_.revision.set(state_.revision.get() + 1);
    if (state_.textView) {
        state_.textView->setText(text);
        state_.textView->applied = state_.revision.get();
    }
}

std::string CloudResultWindow::trimmedText() const {
    return std::string(platform::Text::trimmed(state_.currentText()));
}

// Showing a result

void CloudResultWindow::apply(CloudResultRequest request) {
    // `r` refers into `request_`, so nothing called below may reset or replace the request before
    // the last use of `r`.
    request_ = std::move(request);
    const CloudResultRequest& r = *request_;
    errorMessage_.reset();
    waitingState_ = nullptr;
    showResultHost();
    panel_->setAcceptsKeyboard(true);
    panel_->window().setBecomesKeyOnlyIfNeeded(false);
    // The answer has arrived, so Esc must no longer cancel the work that produced it; from here
    // only the request's own `onCancel` applies.
    streamingCancel_ = nullptr;
    state_.isStreaming.set(false);
    // Each result holds back its first primary action anew when it has hidden items.
    markWarned_ = false;
    cancelCopiedClose();
    state_.copied.set(std::nullopt);
    state_.original = r.text;
    // An empty mark means there is nothing to rewrite when the language changes.
    hiddenMark_ = r.hiddenItems > 0 ? ContextHygiene::placeholder() : std::string();
    state_.title.set(r.title);
    state_.meta.set(r.meta);
    state_.warning.set(r.warning);
    state_.needsConfirmation.set(r.needsConfirmation);
    state_.primaryTitle.set(r.primaryTitle);
    state_.isEditable.set(true);
    state_.showsActions.set(true);
    state_.showsSecondaryCopy.set(r.showsSecondaryCopy);
    state_.showsPrimaryAction.set(r.showsPrimaryAction);
    panel_->window().setMinSize({resultMinimumWidth, resultMinimumHeight});
    state_.showsSettings.set(false);
    state_.edited.set(false);
    // The shortcut is named only when there is a primary action, as `handleKey` ignores it
    // otherwise. A primary title "Paste" appears in the hint as "paste", resolved and lowercased
    // at each reading.
    state_.hint.set(
        r.showsPrimaryAction
            ? InterfaceText(TableText{"result.hint", "⌘↩ — %1$@ · Esc — закрыть"},
                            {InterfaceText::written([primary = r.primaryTitle] {
                                return platform::Text::lowercased(primary.resolved());
                            })})
            : InterfaceText(TableText{"result.copyOnlyHint", "Можно скопировать ответ · Esc — закрыть"}));
    setIncoming(r.text);
    setWindowTitle(panelTitle(r.title));
}

void CloudResultWindow::present(CloudResultRequest request) {
    // These three are read before anything else because the steps below clear the waiting pointer,
    // the streaming flag and the kept screen area.
    const bool wasStreaming = state_.isStreaming.get() && isVisible();
    const bool wasWaiting = waitingState_ && isVisible();
    const auto keptVisibleFrame = streamingVisibleFrame_;
    ensurePanel();
    waitingState_ = nullptr;
    cancelStreamingLayout();
    bool placed = false;
    // Title, text, kind and history title are copied out now, since the request is moved into
    // `apply` before the history and the log need them.
    const std::string title = request.title.resolved();
    const std::string text = request.text;
    const bool pasteKind = request.showsSecondaryCopy;
    const auto historyTitle = request.historyTitle;
    // After streaming, the frames are kept and the panel is only fitted to the final text. After
    // waiting, the card is moved with animation on the screen where the wait began, and `placed`
    // stops `reveal` from placing it a second time. Otherwise the frames are cleared and `reveal`
    // does the placing.
    if (wasStreaming) {
        apply(std::move(request));
        relayoutStreaming(true, 0.18);
    } else {
        clearStreamingFrames();
        apply(std::move(request));
        if (wasWaiting) {
            placeBottomRight(keptVisibleFrame, true, 0.32);
            placed = true;
        }
    }
    if (historyTitle) {
        CloudActionHistory::shared().record(*historyTitle, text, platform::Clock::active().now());
    }
    reveal(true, false, placed);
    Log::write("result window: «" + Log::userText(title) + "», " + resultChars(text) + " chars, primary " +
               (pasteKind ? "paste" : "copy"));
}

// Places the panel unless the caller has done so or a streaming target frame is in force. It
// glides in only when it was hidden and motion is not reduced; a panel already on screen just
// comes to the front.
void CloudResultWindow::reveal(bool focusText, bool keepFocus, bool placed) {
    if (!panel_) {
        return;
    }
    platform::Window& window = panel_->window();
    const bool wasVisible = window.isVisible();
    if (!streamingTargetFrame_ && !placed) {
        placeBottomRight(std::nullopt, false, 0);
    }
    if (wasVisible || reducesMotion()) {
        window.setAlphaValue(1);
        window.orderFrontRegardless();
    } else {
        glideIn(window.frame());
    }
    // Leaves before the panel is made key, so it is in front while the keyboard stays where it
    // was.
    if (keepFocus || (request_ && request_->preservesSourceFocus)) {
        return;
    }
    window.makeKeyAndOrderFront();
    if (focusText && state_.textView) {
        panel_->host().makeFirstResponder(state_.textView);
        state_.textView->moveCaretToEnd();
    }
    // Whether the panel really got the keyboard is checked a little later, and `ensureKeyboard`
    // looks at the state afresh then.
    platform::DispatchQueue::main().asyncAfter(keyboardCheckDelay,
                                               weakly([this, focusText] { ensureKeyboard(focusText); }));
}

// The form may have changed during the delay: a closed, waiting or streaming panel must not pull
// the keyboard to itself. The application is activated only if the panel is still not key, and the
// text view is then made first responder again.
void CloudResultWindow::ensureKeyboard(bool focusText) {
    if (!isVisible() || waitingState_ || state_.isStreaming.get()) {
        return;
    }
    ui::HostingWindow& host = panel_->host();
    if (focusText && state_.textView && host.firstResponder() != state_.textView) {
        host.makeFirstResponder(state_.textView);
    }
    if (!panel_->window().isKey()) {
        Log::write("result window: keyboard not given without activation — activating Marlet");
        platform::Desktop::current().application().activate();
        panel_->window().makeKeyAndOrderFront();
        if (focusText && state_.textView) {
            host.makeFirstResponder(state_.textView);
        }
    }
}

// Closing

void CloudResultWindow::cancelCopiedClose() {
    if (copiedClose_) {
        std::exchange(copiedClose_, nullptr)->cancel();
    }
}

// The pointer is cleared as well as the work cancelled, because `showStreaming` takes a non-null
// pointer to mean a relayout is still to come and would schedule no other.
void CloudResultWindow::cancelStreamingLayout() {
    if (streamingLayoutWork_) {
        std::exchange(streamingLayoutWork_, nullptr)->cancel();
    }
}

void CloudResultWindow::clearStreamingFrames() {
    streamingVisibleFrame_.reset();
    streamingTargetFrame_.reset();
}

// Timers, the copied mark and the streaming frames are cleared even when the panel is hidden; the
// request, the cancel action and the original text are dropped only if it was on screen.
void CloudResultWindow::close() {
    waitingState_ = nullptr;
    cancelCopiedClose();
    state_.copied.set(std::nullopt);
    cancelStreamingLayout();
    clearStreamingFrames();
    if (isVisible()) {
        panel_->window().orderOut();
        request_.reset();
        streamingCancel_ = nullptr;
        state_.isStreaming.set(false);
        state_.original.clear();
    }
}

// Ends a wait without touching a result, answer or error that has since replaced it, as those
// clear `waitingState_`.
void CloudResultWindow::closeIfWaiting() {
    if (waitingState_) {
        close();
    }
}

// Closes only an answer still streaming; a finished result has cleared the flag and stays.
void CloudResultWindow::closeIfActive() {
    if (state_.isStreaming.get()) {
        close();
    }
}

void CloudResultWindow::dismiss(const std::string& reason) {
    // Both actions are taken out before `close`, which would drop them, and called after it, so a
    // callback that shows something new is not closed again. The explicit resets are needed: a
    // moved-from optional still holds a value. At most one of the two is set, since starting a
    // wait or a stream drops the request and applying a request drops the cancel.
    auto request = std::move(request_);
    auto cancel = std::move(streamingCancel_);
    request_.reset();
    streamingCancel_ = nullptr;
    close();
    Log::write("result window: closed (" + reason + ")");
    if (cancel) {
        cancel();
    }
    if (request && request->onCancel) {
        request->onCancel();
    }
}

// The card's actions

InterfaceText CloudResultWindow::hiddenWarning(int hiddenItems, const InterfaceText& primaryTitle) {
    // The count fills the first slot, the mark the second and the primary title the third, which
    // the text uses twice. Mark and title are handed over unresolved, so the warning can follow
    // the interface language.
    return InterfaceText(
        TableText{"result.warn.hiddenWillLand",
                  "Модель не видела скрытое (%1$d) — на его месте в тексте метка %2$@, другое слово или "
                  "пропуск. «%3$@» запишет это в ваш текст. Проверьте и нажмите «%3$@» ещё раз."},
        {hiddenItems, ContextHygiene::placeholderText, primaryTitle});
}

void CloudResultWindow::performPrimary() {
    if (!request_ || !request_->showsPrimaryAction) {
        return;
    }
    const std::string text = trimmedText();
    // With two hidden items the first press only shows the warning and returns; the second finds
    // `markWarned_` set and goes through. This holds for both kinds of primary action and for the
    // keyboard shortcut, which comes here too.
    if (!markWarned_ && request_->hiddenItems >= 1) {
        markWarned_ = true;
        state_.needsConfirmation.set(true);
        state_.warning.set(hiddenWarning(request_->hiddenItems, request_->primaryTitle));
        Log::write("result window: primary held - " + std::to_string(request_->hiddenItems) +
                   " hidden item(s) were not put back");
        return;
    }
    const bool pasteKind = request_->showsSecondaryCopy;
    // The whole text is compared: white space trimmed off the delivered answer is no edit.
    Log::write("result window: primary " + std::string(pasteKind ? "paste" : "copy") + ", " +
               resultChars(text) + " chars" +
               (state_.currentText() != state_.original ? ", text edited by the person" : ""));
    // Copied out because `close` resets `request_` and the function inside it. A paste hides the
    // panel before the action runs; a copy runs the action first and leaves the panel up to show
    // the mark.
    auto onPrimary = request_->onPrimary;
    if (pasteKind) {
        close();
        Log::write("result window: closed (paste)");
        if (onPrimary) {
            onPrimary(text);
        }
        return;
    }
    if (onPrimary) {
        onPrimary(text);
    }
    markCopied(CloudResultCopiedButton::primary);
}

// Copying is not held back by the hidden items warning, unlike the primary action.
void CloudResultWindow::performCopy() {
    if (!request_) {
        return;
    }
    if (request_->onCopy) {
        request_->onCopy(trimmedText());
    }
    markCopied(CloudResultCopiedButton::copy);
}

// Marks the button and closes after a short delay. Another press starts the delay again: presses
// at 0 and 0.5 close at 1.4, not at 0.9.
void CloudResultWindow::markCopied(CloudResultCopiedButton button) {
    state_.copied.set(button);
    cancelCopiedClose();
    copiedClose_ = std::make_shared<platform::WorkItem>(weakly([this, button] {
        // Closes only while this button still carries the mark; a new form clears it.
        if (state_.copied.get() == button) {
            close();
            Log::write("result window: closed (copy)");
        }
    }));
    platform::DispatchQueue::main().asyncAfter(copiedCloseDelay, copiedClose_);
}

// Goes back to the text as delivered, or as last rewritten for a new language mark. The edited
// flag is cleared after the text is set.
void CloudResultWindow::revertText() {
    setIncoming(state_.original);
    state_.edited.set(false);
}

void CloudResultWindow::openSettings() {
    // Uses `close`, not `dismiss`, so going to the settings does not call the caller's cancel.
    close();
    QuickReplySettingsWindow::shared().show();
}

// Returns whether the key was used. Escape dismisses any form; the other key runs the primary
// action only for a result that offers one, and goes unused during a wait, a stream or an error.
bool CloudResultWindow::handleKey(CloudResultKey key) {
    const bool active = isVisible() || request_ || state_.showsSettings.get();
    if (!active) {
        return false;
    }
    if (key == CloudResultKey::escape) {
        dismiss("Esc");
        return true;
    }
    if (request_ && request_->showsPrimaryAction && !state_.isStreaming.get()) {
        performPrimary();
        return true;
    }
    return false;
}

// Questions

bool CloudResultWindow::isVisible() const {
    return panel_ && panel_->window().isVisible();
}

bool CloudResultWindow::isKeyWindow() const {
    return panel_ && panel_->window().isKey();
}

std::optional<platform::Rect> CloudResultWindow::visiblePanelFrame() const {
    if (!isVisible()) {
        return std::nullopt;
    }
    return panel_->window().frame();
}

// False for waiting cards and errors: both drop the request and clear the streaming flag.
bool CloudResultWindow::isShowingResult() const {
    return isVisible() && (request_ || state_.isStreaming.get());
}

bool CloudResultWindow::containsPoint(platform::Point point, double margin) const {
    if (!isVisible()) {
        return false;
    }
    const platform::Rect f = panel_->window().frame();
    // The margin is added on all four sides: a 420 by 220 frame at (100, 100) with margin 10
    // becomes 440 by 240 at (90, 90), reaching to (530, 330).
    const platform::Rect grown{{f.minX() - margin, f.minY() - margin},
                               {f.size.width + 2 * margin, f.size.height + 2 * margin}};
    return grown.contains(point);
}

bool CloudResultWindow::reducesMotion() {
    return platform::Desktop::current().workspace().accessibilityDisplayShouldReduceMotion();
}

// The mouse position is flipped vertically before the screens are searched. If no screen holds it
// the main screen is used, and with no main screen there is no result.
std::optional<platform::Rect> CloudResultWindow::visibleFrameUnderMouse() const {
    auto& screens = platform::Desktop::current().screens();
    const platform::Point mouse = screens.flipped(platform::Desktop::current().inputEvents().mouseLocation());
    if (auto screen = screens.screenContaining(mouse)) {
        return screen->visibleFrame;
    }
    if (auto screen = screens.mainScreen()) {
        return screen->visibleFrame;
    }
    return std::nullopt;
}

// The waiting, streaming and error forms

std::optional<platform::Rect> CloudResultWindow::showWaiting(ScreenReplyActivityState& activity,
                                                             std::function<void()> onCancel) {
    ensurePanel();
    cancelCopiedClose();
    state_.copied.set(std::nullopt);
    cancelStreamingLayout();
    clearStreamingFrames();
    request_.reset();
    errorMessage_.reset();
    state_.isStreaming.set(false);
    // Only a pointer is kept, so the caller's activity must live until another form or a close
    // clears it.
    waitingState_ = &activity;
    if (!hostingWaiting_) {
        hostingWaiting_ = true;
        setHostRoot(waitingWidth);
    }
    streamingCancel_ = std::move(onCancel);
    auto visible = visibleFrameUnderMouse();
    if (!visible) {
        return std::nullopt;
    }
    // Remembered so that the answer, result or error that follows appears on the same screen even
    // if the mouse has moved to another.
    streamingVisibleFrame_ = visible;
    platform::Window& window = panel_->window();
    panel_->setAcceptsKeyboard(false);
    window.setBecomesKeyOnlyIfNeeded(true);
    // Lowered before the frame is set, as 300 by 40 is below the result's 420 by 220 minimum.
    window.setMinSize({waitingWidth, waitingHeight});
    // The phase is captured by value, so the window title keeps the phase at the time of showing;
    // only its language can change.
    setWindowTitle(InterfaceText::written(
        [phase = activity.phase.get()] { return ScreenReplyActivityPhaseTitle(phase); }));
    const platform::Rect frame = bottomRightFrame({waitingWidth, waitingHeight}, *visible);
    setHostRoot(waitingWidth);
    window.setFrame(frame);
    window.setAlphaValue(1);
    window.orderFrontRegardless();
    return frame;
}

void CloudResultWindow::showStreaming(const std::string& text, const std::string& meta,
                                      std::function<void()> onCancel) {
    cancelCopiedClose();
    state_.copied.set(std::nullopt);
    // Read before the form is switched below: they tell a first piece from a later one, and
    // whether it takes over from a waiting card.
    const bool wasStreaming = state_.isStreaming.get() && isVisible();
    const bool wasWaiting = waitingState_ && isVisible();
    const auto keptVisibleFrame = streamingVisibleFrame_;
    ensurePanel();
    waitingState_ = nullptr;
    showResultHost();
    request_.reset();
    errorMessage_.reset();
    streamingCancel_ = std::move(onCancel);
    panel_->setAcceptsKeyboard(false);
    state_.isStreaming.set(true);
    state_.title.set(TableText{"result.title.screenReply", "Ответ по содержимому экрана"});
    state_.meta.set(InterfaceText::verbatim(meta));
    state_.warning.set(InterfaceText());
    state_.needsConfirmation.set(false);
    state_.hint.set(InterfaceText());
    state_.isEditable.set(false);
    state_.showsActions.set(false);
    state_.showsSecondaryCopy.set(false);
    state_.showsPrimaryAction.set(false);
    state_.showsSettings.set(false);
    state_.edited.set(false);
    // Replaces the whole text, so each call must pass the full answer so far and not just the new
    // piece.
    setIncoming(text);
    // The first piece is laid out and shown at once, on the screen kept from the wait if there was
    // one, and animated only when it grows out of the waiting card.
    if (!wasStreaming) {
        cancelStreamingLayout();
        clearStreamingFrames();
        streamingVisibleFrame_ = keptVisibleFrame ? keptVisibleFrame : visibleFrameUnderMouse();
        panel_->window().setMinSize({resultMinimumWidth, resultMinimumHeight});
        relayoutStreaming(wasWaiting, 0.32);
        panel_->window().setAlphaValue(1);
        panel_->window().orderFrontRegardless();
        return;
    }
    // Later pieces share one pending relayout, which fits whatever text is there when it runs:
    // pieces at 0, 0.05 and 0.1 lead to a single relayout at 0.2. It is not pushed back by new
    // pieces, so a steady stream still grows the panel.
    if (!streamingLayoutWork_) {
        streamingLayoutWork_ = std::make_shared<platform::WorkItem>(weakly([this] {
            // Cleared first so that the next piece can schedule again, even if the stream has
            // ended and nothing is laid out now.
            streamingLayoutWork_ = nullptr;
            if (state_.isStreaming.get() && isVisible()) {
                relayoutStreaming(true, 0.18);
            }
        }));
        platform::DispatchQueue::main().asyncAfter(streamingRelayoutDelay, streamingLayoutWork_);
    }
}

void CloudResultWindow::applyError(const InterfaceText& message, bool showsSettings,
                                   const std::optional<InterfaceText>& title,
                                   const std::optional<InterfaceText>& hint) {
    waitingState_ = nullptr;
    showResultHost();
    panel_->setAcceptsKeyboard(true);
    panel_->window().setBecomesKeyOnlyIfNeeded(false);
    // With both the request and the cancel action gone, Esc on an error just closes the panel and
    // calls no one.
    request_.reset();
    streamingCancel_ = nullptr;
    state_.isStreaming.set(false);
    state_.title.set(title.value_or(TableText{"result.error.title", "Облако не выполнило просьбу"}));
    state_.meta.set(InterfaceText());
    state_.warning.set(InterfaceText());
    state_.needsConfirmation.set(true);
    state_.hint.set(
        hint.value_or(TableText{"result.error.hint", "Esc — закрыть · надиктовка цела, она в истории"}));
    state_.isEditable.set(false);
    state_.showsActions.set(false);
    state_.showsSecondaryCopy.set(false);
    state_.showsPrimaryAction.set(false);
    state_.showsSettings.set(showsSettings);
    state_.edited.set(false);
    state_.original.clear();
    // Kept unresolved beside the shown string, so a change of language can write the message
    // again.
    errorMessage_ = message;
    setIncoming(message.resolved());
}

void CloudResultWindow::showError(const InterfaceText& message, bool showsSettings, bool keepsFocus,
                                  const std::optional<InterfaceText>& title,
                                  const std::optional<InterfaceText>& hint) {
    cancelCopiedClose();
    state_.copied.set(std::nullopt);
    // Taken before the clearing below, which would lose both the waiting form and its screen.
    const bool wasWaiting = waitingState_ && isVisible();
    const auto keptVisibleFrame = streamingVisibleFrame_;
    cancelStreamingLayout();
    clearStreamingFrames();
    ensurePanel();
    waitingState_ = nullptr;
    applyError(message, showsSettings, title, hint);
    setWindowTitle(TableText{"result.error.window", "Marlet — не получилось"});
    // Out of a waiting card the larger minimum is restored first, then the panel is animated to
    // its new place and `reveal` is told not to place it. In the other cases, after a stream too,
    // the frames are already cleared and `reveal` places it afresh.
    if (wasWaiting) {
        panel_->window().setMinSize({resultMinimumWidth, resultMinimumHeight});
        placeBottomRight(keptVisibleFrame, true, 0.32);
        reveal(false, keepsFocus, true);
    } else {
        reveal(false, keepsFocus, false);
    }
}

} // namespace marlet
