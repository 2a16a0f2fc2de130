#pragma once

#include "platform/ui/Geometry.hpp"
#include "settings/V4Help.hpp"

#include <optional>

namespace marlet {

// What stands in front of the settings window's page, drawn inside the window: a help card anchored
// at the control that opened it (its frame in the window's coordinate space "v4win"), the sign-in
// sheet, the speech-model manager or the share sheet. Two help cards are the same overlay only with
// the same topic and anchor; the others are equal by case.
struct V4Overlay {
    enum class Kind { help, signin, models, share };

    Kind kind = Kind::help;
    std::optional<V4Help> topic; // for help only
    platform::ui::Rect anchor;   // for help only

    static V4Overlay help(V4Help topic, platform::ui::Rect anchor) { return {Kind::help, topic, anchor}; }
    static V4Overlay signin() { return {Kind::signin, std::nullopt, {}}; }
    static V4Overlay models() { return {Kind::models, std::nullopt, {}}; }
    static V4Overlay share() { return {Kind::share, std::nullopt, {}}; }
    // The payload counts only for help, so an overlay made by hand with a stray anchor is still itself.
    bool operator==(const V4Overlay& other) const {
        return kind == other.kind && (kind != Kind::help || (topic == other.topic && anchor == other.anchor));
    }
};

} // namespace marlet
