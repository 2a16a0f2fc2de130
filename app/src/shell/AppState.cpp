/*
 * Keeps the status item and its menu rows in step with the rest of the application, and shows each
 * dictation state on every presence surface at once. Notifications from the lower areas arrive at
 * update methods, which read the present value from its owner and write it to a row, the status
 * item or the surfaces. Each indicator state is described as one Surfaces value that goes through
 * apply(), whose generation counter lets a delayed reset tell whether it is still wanted. Clicks
 * on the item lead to the quick panel or the menu, and the application in front is remembered on
 * the way as the one to return to. The item and the menu are made separately and later than this
 * object, so the methods test for their absence.
 */
#include "shell/AppState.hpp"

#include "clipboard/ClipboardInput.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "clipboard/ClipboardPopup.hpp"
#include "common/AppLanguage.hpp"
#include "common/BuildStamp.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "common/MarletRuntimeSafety.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/ModelChoice.hpp"
#include "dictationkeys/DictationIndicator.hpp"
#include "dictationkeys/DictationKeyPress.hpp"
#include "input/KeyboardKeys.hpp"
#include "input/SecureInput.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "input/shortcuts/ShortcutRecorderSession.hpp"
#include "input/tap/InputRivals.hpp"
#include "input/tap/TapFuse.hpp"
#include "layout/TypingFixLanguages.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "polish/PolishLanguages.hpp"
#include "presence/CaretMark.hpp"
#include "presence/CursorDictationOrb.hpp"
#include "presence/DropPresence.hpp"
#include "presence/LadderPresence.hpp"
#include "presence/MarletPreviewArtwork.hpp"
#include "presence/PresenceStyle.hpp"
#include "quick/QuickPanelController.hpp"
#include "screenreply/ScreenReplyActivity.hpp"
#include "screenreply/ScreenReplyCoordinator.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "shell/BarIcon.hpp"
#include "shell/LaunchNotice.hpp"
#include "shell/QuickPanelCardLink.hpp"
#include "shell/RuntimePeerGuard.hpp"
#include "shell/SettingsWindowLink.hpp"
#include "shell/TypingFeatureMenuVisibility.hpp"

#include <algorithm>
#include <unistd.h>

namespace marlet {

namespace ui = platform::ui;

// What one indicator state gives every presence surface.
struct AppState::Surfaces {
    // The defaults are the idle look with the card left alone, so a state names just the surfaces
    // on which it differs.
    CardChange card = CardChange::unchanged;
    std::optional<CursorOrbMode> orb{};
    std::optional<CaretMark::Phase> caret{};
    OrbIconMode bar = OrbIconMode::templateImage();
    LadderState ladder = LadderState::rest;
    DropState drop = DropState::idle;
    bool cloud = false;
};

AppState& AppState::shared() {
    return platform::Platform::current().shared<AppState>();
}

// Only wires things up: it subscribes to the notifications and hands callbacks to the presence
// surfaces and the quick panel. The status item comes through the style hook or
// showStoppedLaunch(), the menu through buildStatusMenu().
AppState::AppState() {
    observeLowerAreas();
    // The drop is made during this constructor and so goes after this object: its anchor provider
    // answers nothing once this object is gone.
    DropPresence::shared().setStatusItemAnchorProvider(
        [this, alive = std::weak_ptr<int>(alive_)]() -> std::optional<StatusItemPresenceAnchor> {
            return alive.expired() ? std::nullopt : statusItemAnchor();
        });
    DropPresence::shared().observe();
    PresenceStyles::setHooks({
        .installStatusItem = [this] { installStatusItem(); },
        .removeStatusItem = [this] { removeStatusItem(); },
        .installHoverZones =
            [](PresenceStyle style) {
                if (const auto placement = PresenceStyles::placement(style)) {
                    QuickPanelController::shared().installHoverZones(*placement);
                }
            },
        .removeHoverZones = [] { QuickPanelController::shared().removeHoverZones(); },
    });
    // The bar icon's preview is the icon in its own colours, never the template the menu bar tints.
    MarletPreviewArtwork::setBarIconMaker(
        [] { return std::make_shared<const ui::Bitmap>(BarIcon::make(OrbIconMode::chrome(), 2)); });
    // The weak pointer expires with this object, so a call that comes later does nothing instead
    // of reaching through a dead `this`. The application menu's callback below keeps to the same
    // rule.
    QuickPanelController::shared().rememberFrontApp = [this, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.expired()) {
            rememberFrontAppBeforeMenu();
        }
    };
    QuickPanelController::shared().showApplicationMenu = [this, alive = std::weak_ptr<int>(alive_)] {
        // appMenu_ is read when the call comes, not captured, so the menu that pops up is the
        // latest one after a rebuild for a new language.
        if (!alive.expired() && appMenu_) {
            platform::Desktop::current().menus().popUp(appMenu_);
        }
    };
    QuickPanelCardLink::install(*this);
    SettingsWindowLink::install();
}

void AppState::observeLowerAreas() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Ties a notification to a method without arguments. The notification's content is dropped, so
    // a repeated one merely reads the same state again.
    auto observe = [&](std::string_view name, void (AppState::*update)()) {
        observers_.push_back(center.observe(
            std::string(name), [this, update](const platform::Notification&) { (this->*update)(); }));
    };
    observe(SecureInput::changedNotification, &AppState::updateSecureInput);
    observe(TapFuse::changedNotification, &AppState::updateTapFuseItem);
    observe(InputRivals::changedNotification, &AppState::updateRivalItem);
    observe(ClipboardInput::shortcutNotification, &AppState::openClipboardPopup);
    observe(RuntimePeerGuard::changedNotification, &AppState::updateRuntimePeerItem);
    observe(DictationIndicator::changedNotification, &AppState::updateDictationIndicator);
    observe(DictationHistory::didChangeNotification, &AppState::rebuildHistoryMenu);
    observe(PrefsWindow::modelMenuNeedsUpdate, &AppState::updateModelMenuItem);
    observe(HotkeyStore::changedNotification, &AppState::updateShortcutItems);
    observe(AppLanguage::changedNotification, &AppState::rebuildStatusMenu);
}

// Null until the row has been built. A launch that stopped without building the full menu has only
// the launchNotice row.
std::shared_ptr<const platform::MenuItem> AppState::warningRow(WarningRow row) const {
    switch (row) {
    case WarningRow::secureInput:
        return secureInputItem_;
    case WarningRow::tapFuse:
        return tapFuseItem_;
    case WarningRow::rival:
        return rivalItem_;
    case WarningRow::keyMissing:
        return keyMissingItem_;
    case WarningRow::runtimePeer:
        return runtimePeerItem_;
    case WarningRow::launchNotice:
        return launchNoticeItem_;
    }
    return nullptr;
}

// The status item

void AppState::installStatusItem() {
    // One item at a time: showStoppedLaunch() comes here again when it is rebuilt for a new
    // language, and the item already on the bar then stays.
    if (item_) {
        return;
    }
    item_ = platform::Desktop::current().statusBar().statusItem(platform::StatusItem::variableLength);
    auto& button = item_->button();
    button.setImage(lastBarMode_.imageName(), lastBarMode_.isTemplate());
    button.setAction([] { AppState::shared().statusItemClicked(); });
    // Both buttons have to reach the action, because statusItemClicked() tells a right click from
    // a left one by the current event.
    button.setSendsActionOn(platform::eventMaskBit(platform::EventType::leftMouseUp) |
                            platform::eventMaskBit(platform::EventType::rightMouseUp));
    // The tooltip lives on the button, so a change of secure input that came while no item was
    // installed is caught up with here.
    updateSecureInput();
}

void AppState::removeStatusItem() {
    if (item_) {
        platform::Desktop::current().statusBar().removeStatusItem(item_);
        // Letting go of the item is what allows installStatusItem() to make a new one later.
        item_.reset();
    }
}

void AppState::setBarMode(const OrbIconMode& mode) {
    // Remembered even while no item is installed: installStatusItem() draws its first icon from
    // it, so an item that comes back shows the present state.
    lastBarMode_ = mode;
    if (!item_) {
        return;
    }
    auto& button = item_->button();
    button.setImage(mode.imageName(), mode.isTemplate());
    button.setTitle(BuildStamp::isDeveloperBuild() ? " " + BuildStamp::shortBranchLabel() : "");
}

std::optional<StatusItemPresenceAnchor> AppState::statusItemAnchor() const {
    if (!item_ || !item_->isVisible() || item_->button().isHidden()) {
        return std::nullopt;
    }
    const platform::Rect button = item_->buttonFrame();
    // The middle decides which screen the button belongs to and where its icon lies. A button at
    // (1000, 0) of 30 by 24 has its middle at (1015, 12); an icon size of 18 would put the icon's
    // corner at (1006, 3).
    const platform::Point middle{button.minX() + button.size.width / 2,
                                 button.minY() + button.size.height / 2};
    // Held in a local because the iterator found in it is used down to the return.
    const auto screens = platform::Desktop::current().screens().screens();
    const auto screen =
        std::ranges::find_if(screens, [&](const platform::Screen& s) { return s.frame.contains(middle); });
    // The comparison with end() has to come first, since *screen must not be read when no screen
    // contains the middle.
    if (screen == screens.end() || !LadderPresence::isMenuBarVisible(*screen)) {
        return std::nullopt;
    }
    // The button draws its image centred in its bounds.
    const platform::Rect icon{{middle.x - BarIcon::size / 2, middle.y - BarIcon::size / 2},
                              {BarIcon::size, BarIcon::size}};
    const auto source = StatusItemPresenceAnchor::sourcePoint(icon, button, screen->frame);
    if (!source) {
        return std::nullopt;
    }
    return StatusItemPresenceAnchor{*screen, *source};
}

void AppState::statusItemClicked() {
    const auto event = platform::Desktop::current().application().currentEvent();
    // Without a current event the click counts as a plain one. A Control click counts as a request
    // for the menu whichever button made it.
    const bool asksForMenu = event && (event->type == platform::EventType::rightMouseUp ||
                                       (event->flags & platform::EventFlags::control) != 0);
    // After a stopped launch any click takes this way. If the menu has not been built yet, even a
    // right click falls through to the quick panel.
    if ((asksForMenu || stopped_) && appMenu_ && item_) {
        if (!stopped_) {
            QuickPanelController::shared().close("status item context menu");
        }
        // The menu is attached just around this click and taken off again, so that a later plain
        // click comes to this action and on to the quick panel.
        item_->setMenu(appMenu_);
        item_->button().performClick();
        item_->setMenu(nullptr);
        return;
    }
    // Taken before the panel is asked to react, while the person's own application can still be
    // the one in front.
    rememberFrontAppBeforeMenu();
    if (item_) {
        const auto button = item_->buttonFrame();
        const platform::Point centre{button.minX() + button.size.width / 2,
                                     button.minY() + button.size.height / 2};
        QuickPanelController::shared().statusItemClick(
            platform::Desktop::current().screens().screenContaining(centre), button);
    }
}

void AppState::rememberFrontAppBeforeMenu() {
    auto front = platform::Desktop::current().workspace().frontmostApplication();
    // With this process in front, or none at all, the earlier value stays. Someone who goes from
    // an editor to a window of this application and then to the menu still has the editor
    // remembered.
    if (front && front->pid != ::getpid()) {
        frontAppBeforeMenu_ = std::move(front);
    }
}

// The indicator states

OrbIconMode AppState::litMode() const {
    // A setting that was never stored counts as off, which gives the template icon.
    const bool lit = platform::Defaults::standard().boolValue(barIconLitKey).value_or(false);
    return lit ? OrbIconMode::chrome() : OrbIconMode::templateImage();
}

// Sets the surfaces as a whole: an orb or caret mark that the state does not name is hidden, and
// the bar, ladder and drop go back to their defaults, so nothing of the previous state lingers.
// Only the card can be left as it is, through CardChange::unchanged.
void AppState::apply(const Surfaces& surfaces) {
    // Bumped for every state, even one that looks the same as the last, so that the delayed end of
    // an earlier flash finds itself out of date.
    ++indGen_;
    auto& card = ScreenReplyActivity::shared();
    if (surfaces.card == CardChange::begun) {
        card.begin(ScreenReplyActivityPhase::preparing, ScreenReplyActivity::Owner::screenReply());
    } else if (surfaces.card == CardChange::ended && !ScreenReplyCoordinator::shared().isGenerating()) {
        // A screen reply still being generated keeps its card, so a dictation that goes idle,
        // succeeds or flashes meanwhile does not take it away.
        card.end(ScreenReplyActivity::Owner::screenReply());
    }
    if (surfaces.orb) {
        CursorDictationOrb::shared().show(*surfaces.orb);
    } else {
        CursorDictationOrb::shared().hide();
    }
    if (surfaces.caret) {
        CaretMark::shared().show(*surfaces.caret);
    } else {
        CaretMark::shared().hide();
    }
    setBarMode(surfaces.bar);
    ladder_.setState(surfaces.ladder);
    DropPresence::shared().setState(surfaces.drop, false, surfaces.cloud);
}

void AppState::showIdle() {
    apply({.card = CardChange::ended});
}

void AppState::showListening(const std::string&) {
    // Read once, so that the orb and the caret mark agree. When nothing is being recorded both
    // stay hidden, while the bar, the ladder and the drop show listening all the same.
    const bool recording = isDictationRecording();
    apply({.orb = recording ? std::optional(CursorOrbMode::dictation) : std::nullopt,
           .caret = recording ? std::optional(CaretMark::Phase::listening) : std::nullopt,
           .bar = litMode(),
           .ladder = LadderState::live,
           .drop = DropState::recording});
}

void AppState::showCommandListening() {
    // No caret phase is named, so a mark left over from plain listening is hidden once a command
    // is being heard.
    apply({.orb = isDictationRecording() ? std::optional(CursorOrbMode::command) : std::nullopt,
           .bar = OrbIconMode::solid(ui::Color::systemPurple()),
           .ladder = LadderState::live,
           .drop = DropState::recording,
           .cloud = true});
}

void AppState::showRecognizing(bool forScreenReply) {
    // The card stands for this work, so the orb and the caret mark go. Recognition of plain
    // dictation shows those two instead and leaves the card alone.
    if (forScreenReply) {
        apply({.card = CardChange::begun,
               .bar = litMode(),
               .ladder = LadderState::think,
               .drop = DropState::recognizing,
               .cloud = true});
        return;
    }
    apply({.orb = CursorOrbMode::recognizing,
           .caret = CaretMark::Phase::recognising,
           .bar = litMode(),
           .ladder = LadderState::think,
           .drop = DropState::recognizing});
}

void AppState::showRecognizingReset() {
    // Differs from the screen reply branch of showRecognizing() only in the bar icon, which has
    // the purple of command listening whatever the lit setting says.
    apply({.card = CardChange::begun,
           .bar = OrbIconMode::solid(ui::Color::systemPurple()),
           .ladder = LadderState::think,
           .drop = DropState::recognizing,
           .cloud = true});
}

void AppState::showSucceeded(bool cloud) {
    // Only the drop tells of success; the bar and the ladder fall back to their idle look at once.
    apply({.card = CardChange::ended, .drop = DropState::succeeded, .cloud = cloud});
}

void AppState::flashBarWarning() {
    flashBar(ui::Color::systemOrange());
}

void AppState::flashBarError() {
    flashBar(ui::Color::systemRed());
}

void AppState::flashBar(ui::Color color) {
    apply({.card = CardChange::ended, .bar = OrbIconMode::solid(color), .ladder = LadderState::error});
    // Read after apply() has bumped it, so the number belongs to this flash. If it is 7 here and a
    // new state makes it 8 within the 4 s, the block below finds 7 and 8 unequal and leaves the
    // new look alone.
    const auto generation = indGen_;
    platform::DispatchQueue::main().asyncAfter(flashDuration, [this, generation] {
        if (indGen_ == generation) {
            // Just these two need to go back: apply() already hid the orb and the caret mark and
            // set the drop to idle when the flash began.
            setBarMode(OrbIconMode::templateImage());
            ladder_.setState(LadderState::rest);
        }
    });
}

void AppState::updateDictationIndicator() {
    const auto shown = DictationIndicator::current();
    using State = DictationIndicator::State;
    switch (shown.state) {
    case State::idle:
        return showIdle();
    case State::listening:
        return showListening(shown.appName);
    case State::commandListening:
        return showCommandListening();
    case State::recognizing:
        // isCommand decides between the card and the orb with its caret mark. For a success,
        // below, the same flag is passed on as the cloud flag.
        return showRecognizing(shown.isCommand);
    case State::recognizingReset:
        return showRecognizingReset();
    case State::succeeded:
        return showSucceeded(shown.isCommand);
    case State::errorFlash:
        return flashBarError();
    }
}

// The status menu's rows that change

void AppState::updateModelMenuItem() {
    // The notification can arrive before the menu is built. The row then starts with its
    // placeholder until this method runs again.
    if (!modelItem_) {
        return;
    }
    const auto selected = ModelChoice::selected();
    modelItem_->setTitle(Localization::format("menu.model", "Модель: %1$@",
                                              {selected ? selected->shortTitle : std::string("—")}));
}

void AppState::updateWarningItem(const std::shared_ptr<platform::MenuItem>& row,
                                 const std::optional<std::string>& text) {
    if (row) {
        row->setTitle(text.value_or(""));
        // Whether there is a text decides, not its length: no value hides the row, whereas an
        // empty string would leave an untitled row in view.
        row->setHidden(!text);
    }
}

// Serves two places that come and go separately: the row in the menu and the tooltip on the status
// item. The row keeps the title it was built with, so only its visibility changes.
void AppState::updateSecureInput() {
    const bool on = SecureInput::isOn();
    if (secureInputItem_) {
        secureInputItem_->setHidden(!on);
    }
    if (item_) {
        item_->button().setToolTip(on ? SecureInput::statusText() : "");
    }
}
void AppState::updateTapFuseItem() {
    updateWarningItem(tapFuseItem_, TapFuse::menuTitle());
}
void AppState::updateRivalItem() {
    updateWarningItem(rivalItem_, InputRivals::menuTitle());
}
void AppState::updateKeyMissingItem() {
    updateWarningItem(keyMissingItem_, KeyboardKeys::menuTitle());
}
void AppState::updateRuntimePeerItem() {
    updateWarningItem(runtimePeerItem_, RuntimePeerGuard::shared().menuTitle());
}
void AppState::updateLaunchNoticeItem() {
    updateWarningItem(launchNoticeItem_, LaunchNotice::menuTitle());
}

// Menu delegate

void AppState::menuNeedsUpdate(platform::Menu& menu) {
    // Menus are told apart by address. A rebuild puts new submenus in place of the old ones, so a
    // call for a replaced menu matches neither and does nothing.
    if (&menu == clipboardMenu_.get()) {
        rebuildClipboardMenu();
    } else if (&menu == historyMenu_.get()) {
        rebuildHistoryMenu();
    }
}

void AppState::menuWillOpen(platform::Menu& menu) {
    if (&menu != appMenu_.get()) {
        return;
    }
    Log::write("status menu: opened");
    // The menu of a stopped launch holds only the notice and Quit, so none of the other sources is
    // asked.
    if (stopped_) {
        return updateLaunchNoticeItem();
    }
    TypingFeatureMenuVisibility::apply(menu, TypingFixLanguages::isAvailable(),
                                       PolishLanguages::isAvailable());
    rememberFrontAppBeforeMenu();
    if (secureInputItem_) {
        secureInputItem_->setHidden(!SecureInput::isOn());
    }
    updateTapFuseItem();
    // Rivals are refreshed before their row is read, as the runtime peer is further down. In the
    // other order the menu would open with what was known before.
    InputRivals::refresh(false);
    updateRivalItem();
    // Dropped first, so that the row's title does not come from an answer cached at an earlier
    // opening.
    KeyboardKeys::invalidateCache();
    updateKeyMissingItem();
    RuntimePeerGuard::shared().refresh();
    updateRuntimePeerItem();
    updateScreenReplyItem();
    updateLaunchNoticeItem();
}

void AppState::menuDidClose(platform::Menu& menu) {
    if (&menu == appMenu_.get()) {
        Log::write("status menu: closed");
    }
}

// The clipboard popup's shortcut

void AppState::openClipboardPopup() {
    // Each of these ends the shortcut without a message. The recorder is among them so that
    // pressing the combination while a shortcut is being recorded does not open the popup as well.
    if (!ClipboardManager::isEnabled() || !ClipboardManager::isMenuShortcutEnabled() ||
        ShortcutRecorderSession::isActive() ||
        !MarletRuntimeSafety::allowsGlobalInput(MarletRuntimeSafety::isQuickActionsSmoke(),
                                                MarletRuntimeSafety::peerRuntimeActive())) {
        return;
    }
    auto front = platform::Desktop::current().workspace().frontmostApplication();
    // Stricter than rememberFrontAppBeforeMenu(), which would keep an older application: without
    // another application in front right now, the popup does not open.
    if (!front || front->pid == ::getpid()) {
        return;
    }
    QuickPanelController::shared().close("clipboard shortcut opened");
    // Stored before the popup is shown, and without a second check, since this process was ruled
    // out above.
    frontAppBeforeMenu_ = std::move(front);
    ClipboardPopup::shared().show();
}

} // namespace marlet
