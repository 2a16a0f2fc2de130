#pragma once

#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"

namespace marlet {

class PrefsWindow;
class V4Local;
class V4RootReactions;

// The view that fills the settings window, 900 by 640 points: the rail beside the scrolling page, the
// overlay in front of both (the columns blurred behind a sheet), the undo toast at the bottom and the
// notices sheet, on the page glow of the colour scheme. It owns the pages' local state and the
// reactions that keep the interface state in step with the model; without a window controller it
// still routes and shows overlays, and only the actions that need the controller do nothing.
struct V4Root {
    PrefsState* st = nullptr;
    V4State* v4 = nullptr;
    PrefsWindow* ctl = nullptr;
    // The pages' local state when the caller keeps it (a demonstration with a list open); none: the
    // root's own.
    V4Local* local = nullptr;
    // The reactions when the caller keeps them (a window whose views go while it is closed, so that
    // the interface state keeps in step meanwhile); none: the root's own.
    V4RootReactions* reactions = nullptr;

    static constexpr std::string_view coordinateSpace = "v4win";

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
