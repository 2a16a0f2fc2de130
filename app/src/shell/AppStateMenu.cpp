// The status menu's rows, top to bottom, as the launch builds them once.
#include "accessibility/ScreenRecordingAccess.hpp"
#include "common/BuildStamp.hpp"
#include "common/Localization.hpp"
#include "common/V4Text.hpp"
#include "feedback/FeedbackAvailability.hpp"
#include "input/SecureInput.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "layout/LayoutSwitchSound.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/TypingFixLanguages.hpp"
#include "polish/PolishLanguages.hpp"
#include "polish/PolishSetting.hpp"
#include "quick/QuickActions.hpp"
#include "screenreply/ScreenReplyOCRPolicy.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/AppState.hpp"
#include "shell/StatusMenuActions.hpp"
#include "shell/TypingFeatureMenuVisibility.hpp"

#include <utility>

namespace marlet {

namespace {

using platform::Menu;
using platform::MenuItem;

// Makes the ordinary rows. One without an action serves as a warning or carries a submenu; the row
// is handed back so that the caller can set its state or keep it for later updates.
std::shared_ptr<MenuItem> addRow(Menu& menu, std::string title, std::string symbol,
                                 std::function<void(MenuItem&)> action = {}, std::string key = "") {
    auto row = MenuItem::make(std::move(title), std::move(action), std::move(key));
    row->setImage(std::move(symbol));
    menu.addItem(row);
    return row;
}

std::shared_ptr<MenuItem> addDisabled(Menu& menu, std::string title) {
    auto row = MenuItem::make(std::move(title));
    row->setEnabled(false);
    menu.addItem(row);
    return row;
}

// Starts hidden, so a row whose provider has nothing to say never shows. updateWarningItem() sets
// the title and the visibility together; the secure input row alone is titled here for good.
std::shared_ptr<MenuItem> addWarningRow(Menu& menu, std::string title, std::string symbol) {
    auto row = addRow(menu, std::move(title), std::move(symbol));
    row->setEnabled(false);
    row->setHidden(true);
    return row;
}

MenuItem::State checked(bool on) {
    return on ? MenuItem::State::on : MenuItem::State::off;
}

// A shortcut as the menu names it, in the interface language like the rest of the menu.
std::string menuKeyName(const HotkeyDef& hotkey) {
    // A hotkey without a binding has no keys to name, so the label for a switched-off hotkey takes
    // their place.
    return hotkey.binding ? hotkey.shownName() : hotkeyOffLabel();
}

std::string headerTitle() {
    // The numbered placeholders let a translation put the two keys in an order of its own.
    return Localization::format("menu.header", "Marlet — %1$@ диктовка · %2$@ команда",
                                {menuKeyName(dictationHotkeyBinding()), menuKeyName(commandHotkey())});
}

void addBuildRow(Menu& menu) {
    auto row =
        addRow(menu, Localization::format("menu.build", "Сборка: %@", {BuildStamp::statusLine()}), "hammer");
    auto commits = Menu::make();
    for (auto& commit : BuildStamp::recentCommits()) {
        addDisabled(*commits, commit);
    }
    // The root goes last, behind a separator, and both are left out when it is not known.
    if (auto root = BuildStamp::root()) {
        commits->addItem(MenuItem::separator());
        addDisabled(*commits, *root);
    }
    row->setSubmenu(commits);
}

std::string polishTitle() {
    // Without a key the row gets a sentence of its own, so menuKeyName() below is reached only
    // with a binding.
    if (!polishHotkey().binding) {
        return Localization::string("menu.polish.noKey", "Исправить ошибки — клавиша не назначена");
    }
    return Localization::format("menu.polish", "Исправить ошибки — %1$@", {menuKeyName(polishHotkey())});
}

std::string aiServiceTitle() {
    return Localization::format("menu.openaiKey", "AI-сервис и команды (%1$@)…",
                                {menuKeyName(commandHotkey())});
}

// The rows of the typing features; the polish and AI service rows, which name shortcuts, are handed
// back.
struct TypingRows {
    std::shared_ptr<MenuItem> polish;
    std::shared_ptr<MenuItem> aiService;
    std::shared_ptr<MenuItem> screenReply;
};

TypingRows addTypingRows(Menu& menu) {
    auto layout = addRow(menu, Localization::string("menu.autoLayout", "Смена раскладки"), "keyboard",
                         StatusMenuActions::toggleLayoutSwitch);
    // The check marks of these rows are read when the menu is made, so a rebuilt menu starts from
    // the settings of that moment.
    layout->setState(checked(LayoutSwitcher::shared().isEnabled()));
    // The visibility rules are given just the menu, and titles change with the language, so the
    // rows they deal with carry identifiers.
    layout->setIdentifier(std::string(TypingFeatureMenuVisibility::layoutIdentifier));
    auto sound = addRow(menu, Localization::string("menu.layoutSound", "└ звук при переключении"), "",
                        StatusMenuActions::toggleLayoutSound);
    sound->setState(checked(LayoutSwitchSound::isEnabled()));
    sound->setIdentifier(std::string(TypingFeatureMenuVisibility::layoutSoundIdentifier));
    auto polish = addRow(menu, polishTitle(), "wand.and.stars", StatusMenuActions::togglePolish);
    polish->setState(checked(PolishSetting::isEnabled()));
    polish->setIdentifier(std::string(TypingFeatureMenuVisibility::polishIdentifier));
    addRow(menu, Localization::string("menu.quickActions", "Быстрые действия при выделении"),
           "selection.pin.in.out", StatusMenuActions::toggleQuickActions)
        ->setState(checked(QuickActions::isEnabled()));
    auto aiService = addRow(menu, aiServiceTitle(), "arrowshape.turn.up.left",
                            [](MenuItem&) { StatusMenuActions::openQuickReplySettings(); });
    // Made without a title: updateScreenReplyItem() writes title and check mark once
    // buildStatusMenu() has stored the row.
    auto screenReply = addRow(menu, "", "text.viewfinder", StatusMenuActions::toggleScreenReplyOCR);
    return {polish, aiService, screenReply};
}

} // namespace

std::shared_ptr<platform::MenuItem> AppState::addSubmenuRow(Menu& menu, std::string title, std::string symbol,
                                                            std::shared_ptr<Menu>& stored) {
    auto row = addRow(menu, std::move(title), std::move(symbol));
    // Replaces whatever submenu was kept before. It has to be stored before the caller fills it
    // and before menuNeedsUpdate() can recognise it by its address.
    stored = Menu::make();
    stored->setDelegate({.needsUpdate = [](Menu& opened) { AppState::shared().menuNeedsUpdate(opened); }});
    row->setSubmenu(stored);
    return row;
}

// Makes a whole new menu and points the kept rows at it, so that later updates reach the new rows
// and no longer the old ones. It is called again for a change of language, and therefore reads
// each title and state afresh.
void AppState::buildStatusMenu(bool isSmoke) {
    // Kept for rebuildStatusMenu(), which has no other way to know which header to make.
    menuIsSmoke_ = isSmoke;
    auto menu = Menu::make();
    if (isSmoke) {
        addDisabled(*menu,
                    Localization::string("menu.header.smoke", "Marlet — безопасная проверка Quick Actions"));
    } else {
        headerItem_ = addDisabled(*menu, headerTitle());
    }
    // Only a placeholder; updateModelMenuItem() puts the selected model's name in.
    modelItem_ = addDisabled(*menu, Localization::string("menu.model.placeholder", "Модель: —"));
    secureInputItem_ = addWarningRow(*menu, SecureInput::statusText(), "lock.fill");
    tapFuseItem_ = addWarningRow(*menu, "", "exclamationmark.triangle");
    rivalItem_ = addWarningRow(*menu, "", "keyboard.badge.ellipsis");
    runtimePeerItem_ = addWarningRow(*menu, "", "rectangle.on.rectangle.badge.exclamationmark");
    keyMissingItem_ = addWarningRow(*menu, "", "keyboard.badge.exclamationmark");
    launchNoticeItem_ = addWarningRow(*menu, "", "exclamationmark.triangle");
    // The updates write into the kept rows and skip a null one, so they come after all the warning
    // rows have been made. The secure input row stays hidden until updateSecureInput() or the next
    // opening of the menu.
    updateTapFuseItem();
    updateRivalItem();
    updateRuntimePeerItem();
    updateKeyMissingItem();
    updateLaunchNoticeItem();
    if (BuildStamp::isDeveloperBuild()) {
        addBuildRow(*menu);
    }
    menu->addItem(MenuItem::separator());

    addSubmenuRow(*menu, Localization::string("menu.history", "Последние надиктовки"), "mic", historyMenu_);
    // Filled right away, and again through menuNeedsUpdate() when the submenu is about to show.
    rebuildHistoryMenu();
    addSubmenuRow(*menu, Localization::string("menu.clipboard", "Последние буферы"), "doc.on.clipboard",
                  clipboardMenu_);
    rebuildClipboardMenu();
    addRow(*menu, Localization::string("menu.fixLast", "Исправить последнюю диктовку…"),
           "character.cursor.ibeam", [](MenuItem&) { StatusMenuActions::openLastDictationCorrection(); });
    addRow(*menu, Localization::string("menu.learnedFixes", "Запомненные исправления…"),
           "text.badge.checkmark", [](MenuItem&) { StatusMenuActions::openLearnedCorrections(); });
    menu->addItem(MenuItem::separator());

    TypingRows typing = addTypingRows(*menu);
    polishItem_ = typing.polish;
    aiServiceItem_ = typing.aiService;
    screenReplyItem_ = typing.screenReply;
    // Has to follow the assignment above: with a null screenReplyItem_ it would return at once and
    // the new row would stay untitled.
    updateScreenReplyItem();
    menu->addItem(MenuItem::separator());

    addRow(*menu, Localization::string("meetings.menu", "Встречи…"), "person.wave.2",
           [](MenuItem&) { StatusMenuActions::openMeetings(); });
    menu->addItem(MenuItem::separator());

    if (FeedbackAvailability::isAvailable()) {
        addRow(*menu, V4Text("Send feedback…").resolved(), "bubble.left.and.text.bubble.right",
               [](MenuItem&) { StatusMenuActions::openFeedback(); });
    }
    addRow(
        *menu, Localization::string("menu.prefs", "Настройки…"), "gearshape",
        [](MenuItem&) { StatusMenuActions::openPrefs(); }, ",");
    menu->addItem(MenuItem::separator());
    // The application's own quit, as its terminate request goes.
    addRow(
        *menu, Localization::string("menu.quit", "Выход"), "power",
        [](MenuItem&) { AppDelegate::shared().requestTermination(); }, "q");

    // Applied when all the rows are in place, as it works on the finished menu, and repeated at
    // each opening in menuWillOpen().
    TypingFeatureMenuVisibility::apply(*menu, TypingFixLanguages::isAvailable(),
                                       PolishLanguages::isAvailable());
    // The top menu refreshes its rows in willOpen, so it needs no needsUpdate; only the two
    // submenus use that one.
    menu->setDelegate({
        .needsUpdate = {},
        .willOpen = [](Menu& opened) { AppState::shared().menuWillOpen(opened); },
        .didClose = [](Menu& opened) { AppState::shared().menuDidClose(opened); },
    });
    // Assigned last, so appMenu_ never refers to a half-made menu. menuWillOpen() and
    // menuDidClose() react only to the menu held here.
    appMenu_ = menu;
}

void AppState::rebuildStatusMenu() {
    // A language change before the first build needs nothing, since that build reads its titles in
    // the new language anyway.
    if (!appMenu_) {
        return;
    }
    // Tested before the full build: a stopped launch has an appMenu_ too, and would otherwise be
    // given the rows of features that were never started.
    if (stopped_) {
        return showStoppedLaunch();
    }
    buildStatusMenu(menuIsSmoke_);
    // The build leaves the placeholder in the model row, so the name is written again here.
    updateModelMenuItem();
}

void AppState::showStoppedLaunch() {
    // Set before anything is shown, because statusItemClicked() and menuWillOpen() choose their
    // short way by it.
    stopped_ = true;
    auto menu = Menu::make();
    // Hidden and untitled at first; menuWillOpen() writes the notice into it when the menu opens.
    launchNoticeItem_ = addWarningRow(*menu, "", "exclamationmark.triangle");
    menu->addItem(MenuItem::separator());
    addRow(
        *menu, Localization::string("menu.quit", "Выход"), "power",
        [](MenuItem&) { AppDelegate::shared().requestTermination(); }, "q");
    menu->setDelegate({
        .needsUpdate = {},
        .willOpen = [](Menu& opened) { AppState::shared().menuWillOpen(opened); },
        .didClose = [](Menu& opened) { AppState::shared().menuDidClose(opened); },
    });
    appMenu_ = menu;
    // Comes after the menu is stored, so that a click on the new item finds one to open. On a
    // rebuild the item is already there and this does nothing.
    installStatusItem();
}

void AppState::updateScreenReplyItem() {
    if (!screenReplyItem_) {
        return;
    }
    const bool on = ScreenReplyOCRPolicy::isEnabled();
    // The title asks for the permission only while the setting is on: on without permission passes
    // true, on with it false. When the setting is off the permission is not even looked up.
    screenReplyItem_->setTitle(
        StatusMenuActions::screenReplyTitle(on && !ScreenRecordingAccess::preflight()));
    // The check mark follows the setting alone, so the row stays checked while the permission is
    // still awaited.
    screenReplyItem_->setState(checked(on));
}

void AppState::updateShortcutItems() {
    // Each row is tested by itself, since a shortcut can change before the menu is built, and the
    // smoke menu and that of a stopped launch make fewer of these rows.
    if (headerItem_) {
        headerItem_->setTitle(headerTitle());
    }
    if (polishItem_) {
        polishItem_->setTitle(polishTitle());
    }
    if (aiServiceItem_) {
        aiServiceItem_->setTitle(aiServiceTitle());
    }
}

} // namespace marlet
