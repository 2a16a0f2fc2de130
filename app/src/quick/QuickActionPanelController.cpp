/*
 * Runs one floating panel through four states: hidden, a collapsed bead, an expanded action bar
 * and a message card. A state change sets state_ first and then calls render(), which builds the
 * content, has place() work out the window frame and swaps the root view. Two delayed work items
 * on the main queue drive the rest: one cancels the whole quick action, the other collapses the
 * bar once the pointer is away. selection_ lives only while the panel is in use, whereas
 * lastSelection_ outlasts hiding, so a later message still has an anchor. Results and errors hide
 * the panel and go out through two presenter callbacks.
 */
#include "quick/QuickActionPanelController.hpp"

#include "accessibility/TextSignature.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Menu.hpp"
#include "platform/desktop/MenuItem.hpp"
#include "platform/desktop/Window.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "presence/CursorDictationOrb.hpp"
#include "quick/QuickActionBarLayout.hpp"
#include "quick/QuickActionBarMetrics.hpp"
#include "quick/QuickActionBarView.hpp"
#include "quick/QuickActionMessageView.hpp"
#include "quick/QuickActionSelectionBeadView.hpp"
#include "quick/QuickActionSelectionReader.hpp"
#include "quick/QuickActionsController.hpp"
#include "quick/QuickReplyAPIClient.hpp"
#include "settings/OrbStyle.hpp"

#include <algorithm>

namespace marlet {
namespace {

// The panel neither activates nor becomes key, so the keyboard focus stays where the selection was
// made. The 32-pt frame is a placeholder until place() sets a real one.
platform::Window::Options panelOptions() {
    platform::Window::Options options;
    options.identifier = "quick-action-bar";
    options.frame = {{0, 0}, {32, 32}};
    options.panel = true;
    options.nonactivating = true;
    options.canBecomeKey = false;
    options.canBecomeMain = false;
    options.level = QuickActionPanelController::windowLevel;
    options.collectionBehavior = platform::CollectionBehavior::moveToActiveSpace |
                                 platform::CollectionBehavior::stationary |
                                 platform::CollectionBehavior::fullScreenAuxiliary;
    return options;
}

// The window itself paints nothing, so only the content is seen. The shadow is a starting value
// that render() changes with the state.
platform::ui::HostingWindow::Style panelStyle() {
    platform::ui::HostingWindow::Style style;
    style.opaque = false;
    style.backgroundColor = platform::ui::Color::clear();
    style.hasShadow = true;
    return style;
}

// Adapts a closure without arguments to the menu's action type; the clicked item is ignored.
platform::MenuItem::Action panelMenuAction(std::function<void()> action) {
    return [action = std::move(action)](platform::MenuItem&) { action(); };
}

// The pointer in y-up screen coordinates, the ones contains() needs to compare it with the window
// frame.
platform::Point panelPointer() {
    return QuickActionSelectionReader::cocoaPoint(platform::Desktop::current().inputEvents().mouseLocation(),
                                                  QuickActionSelectionReader::screenMaxY());
}

} // namespace

// The presenters default to the shared result window. The selection bead is made once here and
// then moves between the collapsed and the expanded content.
QuickActionPanelController::QuickActionPanelController()
    : resultPresenter(
          [](CloudResultRequest request) { CloudResultWindow::shared().present(std::move(request)); }),
      errorPresenter([](const InterfaceText& message, bool showsSettings) {
          CloudResultWindow::shared().showError(message, showsSettings, false);
      }),
      selectionBead_(QuickActionSelectionBeadView::make(OrbStyle::current())) {}

QuickActionPanelController::~QuickActionPanelController() = default;

QuickActionPanelController& QuickActionPanelController::shared() {
    return platform::Platform::current().shared<QuickActionPanelController>();
}

// Null until show() has created the window; the controller keeps ownership.
platform::Window* QuickActionPanelController::window() const {
    return window_.get();
}

void QuickActionPanelController::cancelWork() {
    for (auto* work : {&autoDismissWork_, &collapseWork_}) {
        if (*work) {
            (*work)->cancel();
            work->reset();
        }
    }
}

// A new delay replaces the pending one, so only the latest call counts. When it fires it cancels
// through QuickActionsController instead of just hiding the panel.
void QuickActionPanelController::scheduleAutoDismiss(double seconds) {
    if (autoDismissWork_) {
        autoDismissWork_->cancel();
    }
    autoDismissWork_ = platform::WorkItem::make(weakly([] { QuickActionsController::shared().cancel(); }));
    platform::DispatchQueue::main().asyncAfter(seconds, autoDismissWork_);
}

// The bar always starts with copy and ends with more: improve and translate give copy, improve,
// translate, more. render() and place() both measure this list, so the width and the bead position
// agree.
std::vector<QuickActionID> QuickActionPanelController::barActions() const {
    std::vector<QuickActionID> list{QuickActionID::copy};
    list.insert(list.end(), actions_.begin(), actions_.end());
    list.push_back(QuickActionID::more);
    return list;
}

void QuickActionPanelController::show(const QuickActionSelection& selection,
                                      std::vector<QuickActionID> actions) {
    // The bar gives way to dictation: a selection arriving meanwhile is not stored, and a bar
    // already showing is hidden.
    if (dictationCaptureActive() || CursorDictationOrb::shared().isVisible()) {
        hide();
        return;
    }
    cancelWork();
    selection_ = selection;
    // hide() clears selection_ but not this copy, which render() and place() fall back on.
    lastSelection_ = selection;
    actions_ = std::move(actions);
    selectionBead_->stopAnimating();
    selectionBead_->setStyle(OrbStyle::current());
    state_ = State::collapsed;
    // The window is created on the first call and reused after that, with only its collection
    // behaviour set again.
    if (!window_) {
        host_ = platform::ui::HostingWindow::make(panelOptions(), platform::ui::View(), panelStyle());
        window_ = host_->sharedWindow();
    } else {
        window_->setCollectionBehavior(panelOptions().collectionBehavior);
    }
    render();
    window_->orderFrontRegardless();
    scheduleAutoDismiss(showDismissDelay);
    // The log gets the length and a signature of the selected text, not the text.
    Log::write("Quick Actions: selection " + std::to_string(platform::Text::graphemeCount(selection.text)) +
               " chars, sig=" + textSignature(selection.text) + ", " + selection.detectionPath + ", " +
               selection.appName);
}

// The window, its host and lastSelection_ are kept, so the next show() only has to render and
// order front.
void QuickActionPanelController::hide() {
    cancelWork();
    stopAnimations();
    if (window_) {
        window_->orderOut();
    }
    state_ = State::hidden;
    selection_.reset();
}

// contentBead_ is the bead in the current content, which for a message is the card's own and not
// selectionBead_.
void QuickActionPanelController::stopAnimations() {
    if (contentBead_) {
        contentBead_->stopAnimating();
    }
}

// Title and detail are used only in the message state. Without a window nothing happens.
void QuickActionPanelController::render(const InterfaceText& title, const InterfaceText& detail) {
    if (!window_) {
        return;
    }
    // place() dereferences one of the two selections, so at least one must be set before going on.
    if (!selection_ && !lastSelection_) {
        window_->orderOut();
        return;
    }
    // Both bar states show the same bead object. Its move from the old content to the new is
    // bracketed by beginReparenting() and endReparenting(), which must stay paired around
    // setRootView().
    const bool movesBead = state_ == State::collapsed || state_ == State::actions;
    if (movesBead) {
        selectionBead_->beginReparenting();
        selectionBead_->setExpanded(state_ == State::actions);
    }
    using namespace QuickActionBarMetrics;
    platform::ui::View content;
    platform::Size size;
    std::shared_ptr<QuickActionSelectionBeadView> bead = selectionBead_;
    switch (state_) {
    case State::hidden:
        // Leaves no reparenting open, as movesBead is false in this state.
        return;
    case State::collapsed:
        size = {orbContainerSide, orbContainerSide};
        content = QuickActionOrbContainer{link(), {{orbInset, orbInset}, {orbSize, orbSize}}, selectionBead_};
        break;
    case State::actions:
        size = {barWidth(barActions()), height};
        // beadOnLeft_ is still the side chosen by the previous place(); the place() call below may
        // change it, but only for the next build.
        content =
            QuickActionBarView::assemble(link(), barActions(), beadOnLeft_, selectionBead_, {{0, 0}, size});
        break;
    case State::message: {
        size = messageSize;
        QuickActionMessageView card{title, detail};
        // Remembered so that a later render() or hide() can stop the card's bead.
        bead = card.bead;
        content = card;
        break;
    }
    }
    place(size);
    // Around the collapsed bead the panel is transparent: clicks there reach what lies below.
    window_->setMouseRegion(state_ == State::collapsed ? std::optional(std::vector<platform::Rect>{
                                                             {{orbInset, orbInset}, {orbSize, orbSize}}})
                                                       : std::nullopt);
    // The moved bead has already left the old content; anything else there stops.
    if (contentBead_ && !(movesBead && contentBead_ == selectionBead_)) {
        contentBead_->stopAnimating();
    }
    contentBead_ = bead;
    host_->setRootView(std::move(content));
    host_->layoutIfNeeded();
    if (movesBead) {
        selectionBead_->endReparenting();
    }
    host_->style().hasShadow = state_ != State::collapsed;
    window_->orderFrontRegardless();
}

// Sets the window frame for the given content size in y-up screen coordinates, where y is the
// bottom edge. With no screen at all the old frame stays.
void QuickActionPanelController::place(platform::Size content) {
    const QuickActionSelection& shown = selection_ ? *selection_ : *lastSelection_;
    auto screen = screenContaining(shown.anchor);
    if (!screen) {
        screen = platform::Desktop::current().screens().mainScreen();
    }
    if (!screen) {
        return;
    }
    const platform::Rect visible = screen->visibleFrame;
    const double w = content.width;
    const double h = content.height;
    const platform::Point center = beadCenter(shown, visible);
    const auto list = barActions();
    // The content was built with the old side, so the bead must be located with it too;
    // beadOnLeft_ is overwritten on the next line.
    const bool builtOnLeft = beadOnLeft_;
    beadOnLeft_ = prefersBeadOnLeft(center.x, QuickActionBarMetrics::barWidth(list), visible);
    double x = 0;
    double y = 0;
    switch (state_) {
    case State::collapsed:
        x = center.x - w / 2;
        y = center.y - h / 2;
        break;
    case State::actions: {
        const auto layout = QuickActionBarLayout::make(list, builtOnLeft, {w, h});
        // Keeps the bead in place while the bar opens around it. If its centre lies 27 pt from the
        // bar's left edge and belongs at x = 500, the window starts at 473.
        x = center.x - (layout.beadFrame.minX() + layout.beadFrame.size.width / 2);
        y = center.y - h / 2;
        break;
    }
    default:
        x = shown.anchor.x - w / 2;
        // The card hangs 10 pt below the anchor. If that crosses the lower margin it goes 16 pt
        // above: with the anchor at 60 and a height of 72, y would be −22, so it becomes 76.
        y = shown.anchor.y - h - 10;
        if (y < visible.minY() + screenMargin) {
            y = shown.anchor.y + 16;
        }
        break;
    }
    // The collapsed window has an empty border around the bead. Letting that border pass the
    // screen margin keeps the bead, not the square, within it.
    const double inset = state_ == State::collapsed ? QuickActionBarMetrics::orbInset : 0;
    // The upper limit is applied last. Content too large for the screen therefore keeps its right
    // and top edges inside and overflows to the left and below.
    x = std::min(std::max(x, visible.minX() + screenMargin - inset),
                 visible.maxX() - w - screenMargin + inset);
    y = std::min(std::max(y, visible.minY() + screenMargin - inset),
                 visible.maxY() - h - screenMargin + inset);
    window_->setFrame({{x, y}, {w, h}});
}

void QuickActionPanelController::showMessage(const InterfaceText& title, const InterfaceText& detail) {
    // A collapse still pending does no harm, since its work item checks for the actions state
    // before acting.
    state_ = State::message;
    render(title, detail);
    if (window_ && (selection_ || lastSelection_)) {
        window_->orderFrontRegardless();
    }
    scheduleAutoDismiss(messageDismissDelay);
}

// Does nothing while hidden or showing a message. Each direction sets its own dismiss delay.
void QuickActionPanelController::toggle() {
    if (state_ == State::actions) {
        state_ = State::collapsed;
        render();
        scheduleAutoDismiss(collapsedDismissDelay);
    } else if (state_ == State::collapsed) {
        expand();
    }
}

// The guard makes repeated calls harmless: an open bar is not rendered again and its delay is not
// restarted.
void QuickActionPanelController::expand() {
    if (state_ != State::collapsed) {
        return;
    }
    if (autoDismissWork_) {
        autoDismissWork_->cancel();
    }
    state_ = State::actions;
    render();
    scheduleAutoDismiss(expandedDismissDelay);
}

// Each call restarts the delay, so the bar closes only after the pointer has been gone for the
// full time.
void QuickActionPanelController::scheduleCollapse() {
    if (state_ != State::actions) {
        return;
    }
    if (collapseWork_) {
        collapseWork_->cancel();
    }
    collapseWork_ = platform::WorkItem::make(weakly([this] {
        // The state may have changed during the delay, for example to a message, which must not be
        // turned back into a bead.
        if (state_ != State::actions) {
            return;
        }
        // A pointer still within the margin keeps the bar open. No new check is queued, so closing
        // then waits for another call.
        if (contains(panelPointer(), hoverMargin)) {
            collapseWork_.reset();
            return;
        }
        state_ = State::collapsed;
        render();
        scheduleAutoDismiss(collapsedDismissDelay);
    }));
    platform::DispatchQueue::main().asyncAfter(collapseDelay, collapseWork_);
}

void QuickActionPanelController::cancelCollapse() {
    if (collapseWork_) {
        collapseWork_->cancel();
    }
    collapseWork_.reset();
}

// Tests a y-up point against the visible part of the window, widened by margin, edges included. In
// the actions state a margin of 8 makes the inset −8, so a 300-pt width counts as 316. When
// collapsed, the empty border is first taken off. A hidden window contains nothing.
bool QuickActionPanelController::contains(platform::Point point, double margin) const {
    if (!window_ || !window_->isVisible()) {
        return false;
    }
    const double inset = (state_ == State::collapsed ? QuickActionBarMetrics::orbInset : 0) - margin;
    const platform::Rect frame = window_->frame();
    const platform::Rect inner{{frame.minX() + inset, frame.minY() + inset},
                               {frame.size.width - 2 * inset, frame.size.height - 2 * inset}};
    return point.x >= inner.minX() && point.x <= inner.maxX() && point.y >= inner.minY() &&
           point.y <= inner.maxY();
}

// Returns true only when the key was used, that is for escape while the panel is in some visible
// state.
bool QuickActionPanelController::handleKeyDown(std::int64_t keyCode) {
    if (state_ == State::hidden || keyCode != escapeKey) {
        return false;
    }
    QuickActionsController::shared().cancel();
    return true;
}

// The other states need no update: show() sets the current style itself, and a message card has
// its own bead.
void QuickActionPanelController::refreshBeadStyle() {
    if (state_ == State::collapsed || state_ == State::actions) {
        selectionBead_->setStyle(OrbStyle::current());
    }
}

// Uses selection_ alone, so after hide() or stepAside() an action is ignored even though
// lastSelection_ is still set.
void QuickActionPanelController::perform(QuickActionID action) {
    if (selection_) {
        QuickActionsController::shared().run(action, *selection_);
    }
}

// Lists the actions that suit the selection and are not on the bar yet, in the order written here.
// For an editable selection with improve and translate shown, that leaves shorter, business,
// friendly and naturalEnglish. The list is empty if all are shown.
std::vector<QuickActionID>
QuickActionPanelController::moreMenuActions(const QuickActionSelection& selection,
                                            const std::vector<QuickActionID>& shown) {
    using A = QuickActionID;
    const std::vector<A> candidates = selection.isEditable
                                          ? std::vector<A>{A::improve,  A::translate, A::shorter,
                                                           A::business, A::friendly,  A::naturalEnglish}
                                          : std::vector<A>{A::translate, A::summarize, A::explain, A::reply};
    std::vector<A> items;
    std::ranges::copy_if(candidates, std::back_inserter(items),
                         [&](A action) { return std::ranges::find(shown, action) == shown.end(); });
    return items;
}

void QuickActionPanelController::showMoreMenu(const QuickActionSelection& selection) {
    if (!window_) {
        return;
    }
    // Neither timer may close or collapse the bar while the menu is up; the cleanup below starts
    // the dismiss delay again.
    cancelWork();
    // Numbers this menu, so that the cleanup of an earlier one can tell that it is outdated.
    const int generation = ++moreMenuGeneration_;
    // The items act on this copy, so they still work if selection_ is cleared while the menu is
    // open.
    moreMenuSelection_ = selection;
    isTrackingMoreMenu_ = true;
    auto menu = platform::Menu::make();
    for (QuickActionID action : moreMenuActions(selection, actions_)) {
        auto item = platform::MenuItem::make(title(action), panelMenuAction(weakly([this, action] {
                                                 if (moreMenuSelection_) {
                                                     QuickActionsController::shared().run(
                                                         action, *moreMenuSelection_);
                                                 }
                                             })));
        item->setImage(std::string(symbolName(action)));
        item->setIdentifier(std::string(rawValue(action)));
        menu->addItem(item);
    }
    menu->addItem(platform::MenuItem::separator());
    auto settings =
        platform::MenuItem::make(Localization::string("quickActions.aiSettings", "Настройки AI…"),
                                 panelMenuAction([] { QuickActionsController::shared().openSettings(); }));
    settings->setImage("key");
    menu->addItem(settings);
    // The title shows the app's name while the action goes by its bundle ID. It reads selection_
    // at the time of the click and does nothing if that is empty.
    auto hideIn = platform::MenuItem::make(
        Localization::format("quickActions.hideIn", "Не показывать в %1$@", {selection.appName}),
        panelMenuAction(weakly([this] {
            if (selection_) {
                QuickActionsController::shared().disableApp(selection_->bundleID);
            }
        })));
    hideIn->setImage("eye.slash");
    menu->addItem(hideIn);
    platform::Desktop::current().menus().popUp(menu);
    // Queued instead of run inline, so moreMenuSelection_ stays set until a later turn of the main
    // queue. An item action running after that would find it empty and do nothing.
    platform::DispatchQueue::main().async(weakly([this, generation] {
        if (moreMenuGeneration_ != generation) {
            return;
        }
        isTrackingMoreMenu_ = false;
        moreMenuSelection_.reset();
        if (state_ == State::collapsed || state_ == State::actions) {
            scheduleAutoDismiss(showDismissDelay);
        }
    }));
}

// Swaps the panel for a waiting card in the corner. Unlike stepAside(), it leaves selection_ set.
void QuickActionPanelController::waitInCorner(const InterfaceText& title, std::function<void()> cancel) {
    cancelWork();
    stopAnimations();
    if (window_) {
        window_->orderOut();
    }
    state_ = State::hidden;
    auto& card = ScreenReplyActivity::shared();
    // A card from an earlier wait is given up first, as the new owner replaces the only record of
    // it.
    if (cornerOwner_) {
        card.relinquish(*cornerOwner_);
    }
    waitingInCorner_ = true;
    // A fresh identifier per wait keeps this card's owner distinct from that of an earlier one.
    cornerOwner_ = ScreenReplyActivity::Owner::quickActionWait(platform::Crypto::uuidString());
    // The callback may outlive the controller, so it touches this only while alive_ still exists.
    // The caller's cancel runs either way, after the card has ended.
    card.begin(ScreenReplyActivityPhase::waiting, *cornerOwner_, title,
               [alive = std::weak_ptr<int>(alive_), this, cancel = std::move(cancel)] {
                   if (alive.lock()) {
                       endCornerWait();
                   }
                   cancel();
               });
}

// Can be called at any time, since without a wait it returns at once. The flag is cleared before
// end(), so a nested call stops at the check.
void QuickActionPanelController::endCornerWait() {
    if (!waitingInCorner_) {
        return;
    }
    waitingInCorner_ = false;
    if (cornerOwner_) {
        ScreenReplyActivity::shared().end(*cornerOwner_);
    }
    cornerOwner_.reset();
}

void QuickActionPanelController::stepAside() {
    cancelWork();
    stopAnimations();
    if (window_) {
        window_->orderOut();
    }
    state_ = State::hidden;
    selection_.reset();
}

// The selection must be the caller's own object, because stepAside() empties selection_ before the
// argument is read. The corner card ends last, once the result has been handed over.
void QuickActionPanelController::presentResult(const QuickActionTransformResult& result, QuickActionID action,
                                               const QuickActionSelection& selection) {
    stepAside();
    lastSelection_ = selection;
    resultPresenter(makeResultRequest(result, action, selection));
    endCornerWait();
}

// Follows the same order as presentResult(): hide the panel, present, then end the corner wait.
void QuickActionPanelController::presentError(const InterfaceText& message,
                                              const QuickActionSelection& selection, bool showsSettings) {
    stepAside();
    lastSelection_ = selection;
    errorPresenter(message, showsSettings);
    endCornerWait();
}

// Turns a result into a request for the result window. An editable selection offers replacing plus
// a separate copy button; a read-only one makes copying the primary action, so the second button
// is left out.
CloudResultRequest QuickActionPanelController::makeResultRequest(const QuickActionTransformResult& result,
                                                                 QuickActionID action,
                                                                 const QuickActionSelection& selection) {
    const bool editable = selection.isEditable;
    CloudResultRequest request;
    request.title = InterfaceText::written([actionTitle = result.actionTitle, action] {
        return QuickReplyAPIClient::displayTitle(actionTitle, title(action));
    });
    request.meta = editable ? InterfaceText::verbatim(selection.appName)
                            : InterfaceText(TableText{"result.meta.readonly", "%1$@ · исходник не изменится"},
                                            {selection.appName});
    request.text = result.text;
    // The checks' words, made as the result came.
    request.warning = InterfaceText::verbatim(result.warning);
    request.needsConfirmation = result.needsConfirmation;
    // Hidden items are reported only where the source text would be replaced.
    request.hiddenItems = editable ? result.hiddenItems : 0;
    request.primaryTitle = editable ? TableText{"result.replace", "Заменить"}
                                    : TableText{"result.copyResult", "Скопировать результат"};
    request.showsSecondaryCopy = editable;
    request.showsPrimaryAction = true;
    request.historyTitle = result.actionTitle;
    request.preservesSourceFocus = false;
    // Result and selection are captured by value because the button may be pressed long after this
    // call. The text comes from the window, the rest from the original result, except that
    // hiddenItems is set to zero.
    request.onPrimary = [result, selection](const std::string& finalText) {
        QuickActionTransformResult confirmed;
        confirmed.actionTitle = result.actionTitle;
        confirmed.outputLanguage = result.outputLanguage;
        confirmed.needsConfirmation = result.needsConfirmation;
        confirmed.warning = result.warning;
        confirmed.text = finalText;
        confirmed.hiddenItems = 0;
        QuickActionsController::shared().applyResult(confirmed, selection);
    };
    request.onCopy = [](const std::string& finalText) { QuickActionsController::shared().copy(finalText); };
    request.onCancel = [] {};
    return request;
}

} // namespace marlet
