#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/V4Local.hpp"

namespace marlet {

class PrefsWindow;

// What every settings page is built from, made afresh by the router for each drawing: the model, the
// window's interface state, the root's local state, the window controller (absent: the page's
// actions do nothing) and the palette. One builder per page, each in its own file.
struct V4Pages {
    PrefsState* st = nullptr;
    V4State* v4 = nullptr;
    V4Local* local = nullptr;
    PrefsWindow* ctl = nullptr;
    V4Palette p;

    ui::View general() const;
    ui::View keys() const;
    ui::View dictation() const;
    ui::View commands() const;
    ui::View improve() const;
    ui::View layout() const;
    ui::View meetings() const;
    ui::View awake() const;
    ui::View words() const;
    ui::View exclusions() const;
    ui::View history() const;
    ui::View privacy() const;
    ui::View appearance() const;
    ui::View account() const;

    // The page frame with its title in the interface language and the window's compact spacing.
    ui::View frame(std::string_view title, std::vector<ui::View> groups) const;
};

} // namespace marlet
