#pragma once

#include <optional>
#include <string>

namespace marlet {

// The status item, its menus and the indicator states other subsystems set. Main thread.
class AppState {
public:
    // A row of the status menu that changes after launch.
    struct MenuRow {
        std::string title;
        bool hidden = true;
    };
    struct StatusItem {
        std::optional<std::string> toolTip;
    };

    static AppState& shared();

    // Absent until installed.
    std::optional<StatusItem> item;
    // Warning rows; absent until the status menu is built.
    std::optional<MenuRow> secureInputItem;
    std::optional<MenuRow> tapFuseItem;
    std::optional<MenuRow> rivalItem;
    std::optional<MenuRow> keyMissingItem;

    void installStatusItem();
    void showListening(const std::string& text);
    void updateModelMenuItem();

    // Each warning row shows its provider's text, or hides without one.
    void updateTapFuseItem();
    void updateRivalItem();
    void updateKeyMissingItem();

    // The status menu opens.
    void menuWillOpen();
    void openClipboardPopup();

private:
    static void updateWarningItem(std::optional<MenuRow>& row, const std::optional<std::string>& text);
};

} // namespace marlet
