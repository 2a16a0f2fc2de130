#pragma once

#include "platform/desktop/Menu.hpp"
#include "platform/desktop/MenuItem.hpp"
#include "platform/desktop/RunningApplication.hpp"
#include "platform/desktop/StatusItem.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "presence/LadderPresence.hpp"
#include "presence/StatusItemPresenceAnchor.hpp"
#include "shell/OrbIconMode.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The status item, its menus and the indicator states. The areas below do not call it: they post
// what changed, and it reads what it shows from them. Main thread.
class AppState {
public:
    // The rows of the status menu that show a warning, each while its provider has a text.
    enum class WarningRow { secureInput, tapFuse, rival, keyMissing, runtimePeer, launchNotice };

    // Read when the person is listened to or recognised: the icon lights up in the app's blue.
    static constexpr std::string_view barIconLitKey = "barIconLit";
    static constexpr double flashDuration = 4.0;
    // How long a paste from a menu waits for the previous application to take the focus back.
    static constexpr double pasteAfterFocusDelay = 0.15;
    static constexpr std::size_t historyTitleLimit = 60;
    static constexpr std::size_t clipboardTitleLimit = 58;

    static AppState& shared();
    AppState();

    // Absent until installed.
    const std::shared_ptr<platform::StatusItem>& statusItem() const { return item_; }
    // Absent until built.
    const std::shared_ptr<platform::Menu>& statusMenu() const { return appMenu_; }
    std::shared_ptr<const platform::MenuItem> warningRow(WarningRow row) const;
    const std::shared_ptr<platform::MenuItem>& modelItem() const { return modelItem_; }
    const std::shared_ptr<platform::Menu>& historyMenu() const { return historyMenu_; }
    const std::shared_ptr<platform::Menu>& clipboardMenu() const { return clipboardMenu_; }
    const std::optional<platform::RunningApplication>& frontAppBeforeMenu() const {
        return frontAppBeforeMenu_;
    }
    const OrbIconMode& barMode() const { return lastBarMode_; }
    LadderPresence& ladder() { return ladder_; }

    // The status item on the status bar, with the icon of the current bar mode.
    void installStatusItem();
    void removeStatusItem();
    void setBarMode(const OrbIconMode& mode);
    // Where the drop attaches to the status icon: none unless the item and its button are shown on a
    // screen whose menu bar is in view. The drop presence asks through its anchor provider.
    std::optional<StatusItemPresenceAnchor> statusItemAnchor() const;
    // The status menu with every row, made at launch and again in a newly chosen interface language;
    // the rows that change later are kept here.
    void buildStatusMenu(bool isSmoke);
    // A launch that stopped before its runtime (LaunchNotice): the status item, whose every click
    // opens a menu of the notice and Quit.
    void showStoppedLaunch();
    void updateModelMenuItem();
    // The rows that name a shortcut (the header, polish and the AI service), named anew.
    void updateShortcutItems();
    void rememberFrontAppBeforeMenu();

    // The indicator states; each bumps the indicator generation that deferred indicator work compares.
    void showIdle();
    void showListening(const std::string& appName = {});
    void showCommandListening();
    void showRecognizing(bool forScreenReply);
    void showRecognizingReset();
    void showSucceeded(bool cloud);
    void flashBarWarning();
    void flashBarError();
    std::int64_t indicatorGeneration() const { return indGen_; }

    // The action of the status item's button: the menu on a right or Control click, else the quick panel.
    void statusItemClicked();
    // Delegate calls of the status menu and its submenus.
    void menuNeedsUpdate(platform::Menu& menu);
    void menuWillOpen(platform::Menu& menu);
    void menuDidClose(platform::Menu& menu);

    // The submenus of recent dictations and the clipboard history, refilled from their owners.
    void rebuildHistoryMenu();
    void rebuildClipboardMenu();
    void clearHistory();
    // Brings the application in front of the menu back and pastes the text into it 0.15 s later,
    // never into a field the secure-input verdict refuses, nor elsewhere once that application quit.
    // `source` names the menu in log lines.
    void pasteAfterFocusReturns(const std::string& text, std::string_view source);
    void pastePlainTextIntoPreviousApp();
    void openClipboardPopup();
    void openClipboardSettings();

private:
    enum class CardChange { unchanged, begun, ended };
    struct Surfaces;

    void observeLowerAreas();
    void updateSecureInput();
    void updateTapFuseItem();
    void updateRivalItem();
    void updateKeyMissingItem();
    // The screen reply row says what it stands for now: the snapshot's setting, and whether it still
    // waits for the screen-recording permission (granted or taken away in System Settings meanwhile).
    void updateScreenReplyItem();
    void updateRuntimePeerItem();
    void updateLaunchNoticeItem();
    void updateDictationIndicator();
    void apply(const Surfaces& surfaces);
    void flashBar(platform::ui::Color color);
    OrbIconMode litMode() const;
    // The whole menu made again, so that no row stays in the language it was made in.
    void rebuildStatusMenu();
    static void updateWarningItem(const std::shared_ptr<platform::MenuItem>& row,
                                  const std::optional<std::string>& text);
    std::shared_ptr<platform::MenuItem> addSubmenuRow(platform::Menu& menu, std::string title,
                                                      std::string symbol,
                                                      std::shared_ptr<platform::Menu>& stored);
    void pasteClip(const std::string& id);
    void finishPasteFromMenu(const std::string& text, std::string_view source,
                             const std::optional<platform::RunningApplication>& target);

    std::shared_ptr<platform::StatusItem> item_;
    std::shared_ptr<platform::Menu> appMenu_;
    bool menuIsSmoke_ = false;
    std::shared_ptr<platform::MenuItem> headerItem_; // none in the smoke mode, whose header names no key
    std::shared_ptr<platform::MenuItem> polishItem_;
    std::shared_ptr<platform::MenuItem> aiServiceItem_;
    std::shared_ptr<platform::MenuItem> screenReplyItem_;
    std::shared_ptr<platform::MenuItem> modelItem_;
    std::shared_ptr<platform::MenuItem> secureInputItem_;
    std::shared_ptr<platform::MenuItem> tapFuseItem_;
    std::shared_ptr<platform::MenuItem> rivalItem_;
    std::shared_ptr<platform::MenuItem> runtimePeerItem_;
    std::shared_ptr<platform::MenuItem> keyMissingItem_;
    std::shared_ptr<platform::MenuItem> launchNoticeItem_;
    bool stopped_ = false;
    std::shared_ptr<platform::Menu> historyMenu_;
    std::shared_ptr<platform::Menu> clipboardMenu_;
    std::int64_t indGen_ = 0;
    OrbIconMode lastBarMode_ = OrbIconMode::templateImage();
    std::optional<platform::RunningApplication> frontAppBeforeMenu_;
    std::vector<platform::NotificationCenter::Token> observers_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    LadderPresence ladder_;
};

} // namespace marlet
