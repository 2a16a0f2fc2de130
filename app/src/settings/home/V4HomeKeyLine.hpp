#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "settings/keys/V4Key.hpp"
#include "settings/keys/V4KeyRecorder.hpp"

#include <functional>
#include <optional>

namespace marlet {

// The line under a home stage that names the feature's shortcut and records a new one in place: at
// rest the key's name and "Change" (or "Not assigned" and "Assign"); a click, once `canRecord`
// allows, makes it the window's one listening recorder until a shortcut is taken, Escape, the window
// losing the keyboard, another recorder starting or the line going away. It judges no key itself: the
// capture behind it does, and the line shows the verdict.
struct V4HomeKeyLine {
    static constexpr std::string_view identifier = "settings-home-key";

    std::optional<V4Key> key;
    V4Palette p;
    V4KeyRecorder recorder;
    // Asked each time a recording is about to start; none means yes.
    std::function<bool()> canRecord;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
