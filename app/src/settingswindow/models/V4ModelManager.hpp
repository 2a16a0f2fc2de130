#pragma once

#include "design/MarletDialogSpecification.hpp"
#include "design/V4Palette.hpp"
#include "platform/ui/Context.hpp"
#include "settingswindow/PrefsState.hpp"

#include <functional>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// The "Speech recognition models" sheet over the settings window: every model on disk or in the
// catalogue with its size, what it is used for, and select, download and delete. It owns nothing: it
// shows the settings model and hands every action, and the question before a deletion, to its
// creator's callbacks.
struct V4ModelManager {
    PrefsState* st = nullptr;
    V4Palette p;
    std::function<void(const std::string& modelID)> select;
    std::function<void(const std::string& itemID)> remove;
    std::function<void()> downloadBridge;
    std::function<void()> refresh;
    std::function<void()> close;
    // Asks a question over the settings window and answers the chosen action; a deletion goes ahead
    // only on "delete".
    std::function<std::string(const MarletDialogSpecification&)> ask;

    static constexpr double cardWidth = 620;
    static constexpr double cardHeight = 510;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
