#pragma once

#include "platform/desktop/Window.hpp"

namespace marlet {

// A small status-level panel that passes every click to what lies below it and never takes the
// keyboard: the pieces that fly or hint over other applications' windows.
inline platform::Window::Options clickThroughPanelOptions() {
    return {
        .panel = true,
        .nonactivating = true,
        .canBecomeKey = false,
        .canBecomeMain = false,
        .level = platform::WindowLevel::statusBar,
        .collectionBehavior = platform::CollectionBehavior::canJoinAllSpaces |
                              platform::CollectionBehavior::stationary |
                              platform::CollectionBehavior::fullScreenAuxiliary,
        .ignoresMouseEvents = true,
    };
}

} // namespace marlet
