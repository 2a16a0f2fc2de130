#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"
#include "settings/home/V4HomeSettings.hpp"
#include "settings/keys/V4Key.hpp"

#include <optional>

namespace marlet {

// The person's keys as the home page describes them.
struct V4HomeKeys {
    ShortcutBinding dictation;
    std::optional<ShortcutBinding> commands; // the key voice commands have or would have
    std::optional<ShortcutBinding> polish;   // none when no proofreading key is assigned
    bool toggleMode = false;                 // one press starts dictation and the next stops it
    bool manualFlip = false;                 // a double right Shift is free to fix a word's layout

    // The stored keys: voice commands show the key they had when they are off, else the right Option.
    static V4HomeKeys make(const V4HomeSettings& settings, bool toggleMode);
    // Whether a double press of the right Shift still reaches the layout switcher: not when the
    // dictation or the command key is the right Shift alone.
    static bool manualFlipAvailable(const ShortcutBinding& dictation,
                                    const std::optional<ShortcutBinding>& command);
    // The right Shift, drawn and named beside the lines about fixing a word by hand.
    static V4Key flipKey();

    bool operator==(const V4HomeKeys&) const = default;
};

} // namespace marlet
