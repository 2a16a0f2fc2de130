#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/V4Local.hpp"

namespace marlet {

class PrefsWindow;

// The settings window's router: the view of the state's page, built afresh and alone (no other page
// stays alive). A page this Mac cannot offer shows the home page in its place.
namespace V4PageRouter {

ui::View pageView(PrefsState& st, V4State& v4, V4Local& local, PrefsWindow* ctl, const V4Palette& p);

} // namespace V4PageRouter
} // namespace marlet
